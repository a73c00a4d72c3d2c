/*
 * Looks up an office program and either opens a document in it or prints the document by way of a
 * PDF. Both actions search for the program afresh on every call and return an empty optional on
 * success, else the message to show. Printing runs two steps with time limits, and the second
 * needs the PDF left by the first.
 */
#include "OfficeViewer.h"

#include <QTemporaryDir>
#include <QUrl>
#include <array>

namespace harlo {
namespace {

using namespace std::chrono_literals;

constexpr std::array<const char*, 2> OfficeNames = {"soffice", "libreoffice"};
constexpr const char* PrintCommand = "lp";
constexpr auto ConversionLimit = 120s;
constexpr auto PrintLimit = 60s;

} // namespace

std::filesystem::path OfficeViewer::office() const
{
    // The array's order is the preference: a later name is tried only when the earlier one is not
    // found.
    for (const char* name : OfficeNames)
        if (std::filesystem::path found = launcher_.find(name); !found.empty())
            return found;
    return {};
}

std::optional<std::string> OfficeViewer::view(const std::filesystem::path& document) const
{
    const std::filesystem::path program = office();
    // A missing program and a failed start give the same message. The path is made absolute so
    // that it does not depend on the started program's working folder.
    if (program.empty() || !launcher_.startDetached(program, {std::filesystem::absolute(document).string()}))
        return NotWorking;
    return std::nullopt;
}

std::optional<std::string> OfficeViewer::print(const std::filesystem::path& document) const
{
    const std::filesystem::path program = office();
    if (program.empty())
        return "LibreOffice is not installed: the report cannot be printed.";
    const std::filesystem::path lp = launcher_.find(PrintCommand);
    if (lp.empty())
        return "The print command lp is not installed: the report cannot be printed.";

    // QTemporaryDir deletes the folder, PDF and profile included, when this object goes out of
    // scope, so it has to outlive both runs below.
    QTemporaryDir work;
    if (!work.isValid())
        return "No temporary folder can be made: the report cannot be printed.";
    const std::filesystem::path folder = work.path().toStdString();
    const std::string profile = QUrl::fromLocalFile(QString::fromStdString((folder / "profile").string()))
                                    .toString(QUrl::FullyEncoded)
                                    .toStdString();
    const std::filesystem::path source = std::filesystem::absolute(document);
    // The converter names its output after the source, so "x.docx" is looked for as "x.pdf" in the
    // folder.
    const std::filesystem::path pdf = folder / source.filename().replace_extension(".pdf");
    if (!launcher_.run(program,
                       {"--headless", "--norestore", "-env:UserInstallation=" + profile, "--convert-to", "pdf",
                        "--outdir", folder.string(), source.string()},
                       ConversionLimit) ||
        !std::filesystem::exists(pdf))
        return "LibreOffice could not convert " + source.filename().string() + " for printing.";
    if (!launcher_.run(lp, {pdf.string()}, PrintLimit))
        return "lp could not print " + source.filename().string() + ".";
    return std::nullopt;
}

} // namespace harlo
