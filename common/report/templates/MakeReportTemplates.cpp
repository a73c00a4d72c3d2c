// Writes the report templates at build time: each template's main text from
// the report layout's keys, packed with the shared parts into a .docx for
// each template id and brand.
//
//   make_report_templates <folder of the shared parts> <output folder>

#include "AtomicFile.h"
#include "DocxPackage.h"
#include "ReportTemplates.h"
#include "TemplateBody.h"
#include "WholeFile.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;
using namespace harlo;
using namespace harlo::report;

namespace {

constexpr std::string_view BodyMark = "<!--BODY-->";
constexpr std::string_view MainPart = "word/document.xml";

// The shared parts in a fixed order, so that the same sources give the same
// bytes.
std::optional<docx::DocxPackage> sharedParts(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    docx::DocxPackage package;
    for (const fs::path& file : files) {
        const std::optional<std::string> bytes = readWholeFile(file);
        if (!bytes)
            return std::nullopt;
        package.put(fs::relative(file, folder).generic_string(), *bytes);
    }
    // The content types come first, as readers of the format expect.
    docx::DocxPackage ordered;
    ordered.put("[Content_Types].xml", *package.part("[Content_Types].xml"));
    for (const auto& [name, content] : package.parts())
        ordered.put(name, content);
    return ordered;
}

bool writeTemplate(docx::DocxPackage package, const ReportTemplate& description, bool oem, const fs::path& output)
{
    std::string main = *package.part(MainPart);
    const std::size_t mark = main.find(BodyMark);
    if (mark == std::string::npos)
        return false;
    const TemplateBody body(description, oem ? ReportTemplates::OemBrand : ReportTemplates::OwnBrand);
    main.replace(mark, BodyMark.size(), body.xml());
    package.put(MainPart, main);
    const fs::path file = output / ReportTemplates::fileName(oem, description.id);
    const std::string error = AtomicFile::write(file, package.bytes());
    if (!error.empty())
        std::cerr << error << '\n';
    return error.empty();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_report_templates <shared parts folder> <output folder>\n";
        return 2;
    }
    const std::optional<docx::DocxPackage> parts = sharedParts(argv[1]);
    if (!parts || !parts->has(MainPart) || !parts->has("[Content_Types].xml")) {
        std::cerr << "The shared parts in " << argv[1] << " cannot be read.\n";
        return 1;
    }
    fs::create_directories(argv[2]);
    for (const ReportTemplate& description : ReportTemplates::all())
        for (bool oem : {false, true})
            if (!writeTemplate(*parts, description, oem, argv[2]))
                return 1;
    return 0;
}
