/*
 * Hands a report input file to the report builder. The short form fills in the program's own
 * templates folder and the current time, then calls the full one.
 */
#include "modCreatRpt.h"

#include "Paths.h"
#include "ReportBuilder.h"

namespace harlo {

std::int16_t FlickerChartCount = 0;

report::ReportOutcome create_word_report(const std::filesystem::path& reportFile)
{
    return create_word_report(reportFile, Paths::inProgram(Paths::ReportTemplatesFolder),
                              std::chrono::system_clock::now());
}

report::ReportOutcome create_word_report(const std::filesystem::path& reportFile,
                                         const std::filesystem::path& templatesFolder,
                                         std::chrono::system_clock::time_point now)
{
    // An empty path comes back as a failed outcome with a title and a text, and the builder is not
    // called.
    if (reportFile.empty())
        return {false, {}, "Report Generation Failure", "No report input file was named.", {}};
    return report::ReportBuilder::build(reportFile, templatesFolder, report::ReportProfile::inProcess(), now,
                                        FlickerChartCount);
}

} // namespace harlo
