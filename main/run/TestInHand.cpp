/*
 * Keeps a finished test reportable while a measuring run uses the same run state. The presence of
 * records in LastTest marks that a measuring run has taken over, and both keptBeside and reported
 * depend on that mark.
 */
#include "TestInHand.h"

#include "AD_Process.h"
#include "AppState.h"
#include "RunState.h"

namespace harlo {

TestInHand TestInHand::of(const AppState& app, const RunState& run)
{
    TestInHand test;
    test.ini = app.ini;
    test.harmonicVar = app.harmonicVar;
    test.DataFileName = app.DataFileName;
    test.TestStatus = app.TestStatus;
    test.TestDate = run.TestDate;
    test.TestEndTime = run.TestEndTime;
    test.OverallResult = run.OverallResult;
    test.SourceQual = run.SourceQual;
    return test;
}

bool TestInHand::measuringRunInHand(const AppState& app)
{
    return app.TestMode == 2 && AD_Process::measuresFixedValues(app.ini.class_code);
}

void TestInHand::setRecordsAside(RunState& run)
{
    if (!run.LastTest || run.LastTest->records)
        return;
    // The move must come first: the test keeps the original records, and the run's new ones are
    // copied from them there.
    run.LastTest->records = std::move(run.records);
    run.records = std::make_unique<AnalysisRecords>(*run.LastTest->records);
}

const TestInHand* TestInHand::keptBeside(const RunState& run)
{
    // The pointer refers into run.LastTest, so it must not outlive a reset of it.
    return run.LastTest && run.LastTest->records ? &*run.LastTest : nullptr;
}

std::optional<ReportedTest> TestInHand::reported(const AppState& app, const RunState& run, bool runHasResults)
{
    if (!measuringRunInHand(app))
        return ReportedTest{app.TestStatus, runHasResults};
    // Only a test with results is kept.
    if (const TestInHand* kept = keptBeside(run))
        return ReportedTest{kept->TestStatus, true};
    return std::nullopt;
}

} // namespace harlo
