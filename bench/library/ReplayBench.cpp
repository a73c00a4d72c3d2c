// Replay throughput: the whole tests' data files replayed through the
// library's replay functions with a trend history of 5000 entries.

#include "AnalysisBench.h"
#include "Replay.h"

#include <benchmark/benchmark.h>

namespace harlo::bench {
namespace {

constexpr int32_t kHistorySize = 5000;

void replay(benchmark::State& state, SoakTest test)
{
    // Runs the whole test first if no file of it is kept yet; that time stays outside the measured
    // loop.
    const std::filesystem::path file = soakFile(test);
    if (file.empty()) {
        state.SkipWithError("the test to replay could not be run");
        return;
    }
    int64_t records = 0;
    double seconds = 0.0;
    double startSeconds = 0.0;
    for (auto _ : state) {
        const ReplayResult result = replayDataFile(file, kHistorySize);
        if (result.result != 0) {
            state.SkipWithError(("the replay stopped: " + resultText(result.result)).c_str());
            return;
        }
        // Reports the replay's own span, from before harlo_ini_replay to after harlo_termination,
        // in place of the loop's time.
        state.SetIterationTime(result.wallSeconds);
        records = result.records;
        seconds += result.wallSeconds;
        startSeconds += result.startSeconds;
    }
    state.counters["records"] = static_cast<double>(records);
    state.counters["start_ms"] = 1000.0 * startSeconds / static_cast<double>(state.iterations());
    // records is the count of the last replay, the same file being read each time, while seconds
    // adds up all of them: 9000 records replayed 3 times in 13.5 s give 2000 a second.
    state.counters["records_per_s"] = static_cast<double>(records) * static_cast<double>(state.iterations()) / seconds;
}

} // namespace

void registerReplays()
{
    // UseManualTime goes with the SetIterationTime call in replay; without it the times set there
    // would not be the ones reported.
    benchmark::RegisterBenchmark("replay/harmonics/30min/history5000", replay, SoakTest::Harmonics30Minutes)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("replay/flicker/2h/history5000", replay, SoakTest::Flicker2Hours)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace harlo::bench
