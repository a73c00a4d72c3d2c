// A report input file (.rpt_runtime) made into its document by the report
// engine with the shipped templates, as the main program's builder and as
// the Word report program build it. A build either writes a document that
// reads back without faults, or says why there is none.

#include "DocxReadBack.h"
#include "FuzzSupport.h"
#include "ReportBuilder.h"
#include "ReportInputFile.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using harlo::docx::DocxReadBack;
using harlo::fuzz::fail;
using namespace harlo::report;

const std::array<ReportProfile, 3> Profiles = {
    ReportProfile::inProcess(),
    ReportProfile::wordProgram(true),
    ReportProfile::wordProgram(false),
};

void build(const fs::path& input, const ReportProfile& profile)
{
    const std::chrono::system_clock::time_point now {std::chrono::seconds(1797000000)};
    std::int16_t flickerChartCount = 0; // as at a program's start
    const ReportOutcome outcome =
        ReportBuilder::build(input, HARLO_REPORT_TEMPLATES_DIR, profile, now, flickerChartCount);
    if (!outcome.ok) {
        if (outcome.text.empty())
            fail("a build that made no document does not say why");
        if (fs::exists(outcome.document))
            fail("a build that failed left a document");
        return;
    }
    const std::optional<DocxReadBack> document = DocxReadBack::fromFile(outcome.document);
    if (!document)
        fail("the document of a report input file does not read back");
    if (const std::vector<std::string> faults = document->faults(); !faults.empty())
        fail("the document of a report input file has a fault: " + faults.front());
    fs::remove(outcome.document);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace harlo::fuzz;
    const std::string_view bytes = bytesOf(data, size);
    // The reader of the file and the reader of its bytes read alike.
    const fs::path input = homeFolder() / "HARLOL_H-000001.rpt_runtime";
    writeFile(input, bytes);
    const ReportInputFile parsed = ReportInputFile::parse(bytes);
    const ReportInputFile read = ReportInputFile::read(input);
    if (parsed.ok() != read.ok() || parsed.error() != read.error() || parsed.blocks().size() != read.blocks().size())
        fail("the report input file reads otherwise from its bytes than from the file");
    for (const ReportProfile& profile : Profiles)
        build(input, profile);
    return 0;
}
