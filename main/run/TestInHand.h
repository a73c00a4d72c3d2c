#pragma once

#include "AnalysisRecords.h"
#include "TestWindowServices.h"
#include "harlo_zarnl.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace harlo {

struct AppState;
struct RunState;

// The latest test or replay whose results are there to report, as its
// ending left what its report reads of the run beside the setup, the test's
// number and its start. A run that measures the fixed reference values
// changes all of that and is no test: as its session opens it sets the
// test's analysis records aside here and analyses into a copy of them, so
// that the report stays the test's.
struct TestInHand {
    harlo_ini ini{};
    harlo_harmonic_var harmonicVar{};
    std::string DataFileName;
    int32_t TestStatus = 0;
    std::chrono::year_month_day TestDate{};
    std::chrono::seconds TestEndTime{0};
    int32_t OverallResult = 0;
    int16_t SourceQual = 0;
    // The test's analysis records once a measuring run has taken the run's
    // over; empty until then.
    std::unique_ptr<AnalysisRecords> records;

    // The run's values as they stand, without records.
    static TestInHand of(const AppState& app, const RunState& run);

    // Whether the run's records are a live measuring run's, from its
    // session's opening to the next session's.
    static bool measuringRunInHand(const AppState& app);

    // The measuring run's session has opened: the test in hand, if any,
    // keeps its records, and the run goes on in a copy of them. A second
    // measuring run leaves the test's where they are.
    static void setRecordsAside(RunState& run);

    // The test kept beside a measuring run's records, whose report the run
    // offers while they are the run's: nullptr when no test was kept before
    // that run.
    static const TestInHand* keptBeside(const RunState& run);

    // The test whose report the run's Report makes, as it ended: while a
    // measuring run's records are in hand the test kept beside them (none
    // where no test was kept), otherwise the run's own, which has results
    // where `runHasResults` says so.
    static std::optional<ReportedTest> reported(const AppState& app, const RunState& run, bool runHasResults);
};

} // namespace harlo
