#include "WordReportSteps.h"

#include "ReportSources.h"
#include "modCreatRpt.h"

#include <iostream>

namespace harlo {

WordReportSteps::WordReportSteps(const AppState& app, RunState& run, db::Database* database)
    : app_(app), run_(run), database_(database)
{
}

// The window's test is the test in hand, whose state the sources read.
ReportResult WordReportSteps::prepare(int32_t, ReportTestWindow& window)
{
    return ReportSources::prepare(app_, run_, database_, window);
}

BuildOutcome WordReportSteps::build(const std::filesystem::path& inputFile)
{
    const report::ReportOutcome outcome = create_word_report(inputFile);
    // What the input file or the template lacked goes to the debug output,
    // not into a message: the report is made all the same.
    report::writeNotes(outcome, std::cerr);
    if (outcome.ok)
        return {true, {}};
    return {false, outcome.title.empty() ? outcome.text : outcome.title + ": " + outcome.text};
}

} // namespace harlo
