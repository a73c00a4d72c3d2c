// Whole tests through the live path in virtual time: a 30-minute harmonics
// test (9000 windows) and a 2-hour flicker test, three phases at 50 Hz,
// each writing its data file with every block kept. Each test runs twice;
// the two data files must hold the same bytes. After each harmonics run its
// windows' transforms run alone, so that the test's time can be read
// against the machine's speed at that moment.

#include "AnalysisBench.h"
#include "BenchFolder.h"
#include "BenchSignals.h"
#include "LiveTest.h"
#include "TransformTimer.h"

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <vector>

namespace harlo::bench {
namespace {

// A test's header and the pool of blocks made from that header, kept together because runLiveTest
// needs the two to match.
struct SoakSettings {
    const char* name;
    FileHeader header;
    BlockPool pool;
    int harmonicsPhases = 0; // 0 for a flicker test
};

SoakSettings soakSettings(SoakTest test)
{
    if (test == SoakTest::Harmonics30Minutes) {
        const HarmonicsCase c{3, 50, false, HarmonicsVariant::Plain, 30.0f};
        FileHeader header = harmonicsHeader(c);
        return {"harmonics-30min", header, harmonicsPool(header, c), c.phases};
    }
    const FlickerCase c{3, 50, 120.0f};
    FileHeader header = flickerHeader(c);
    // harmonicsPhases keeps its default of 0, which makes wholeTest leave out the transforms.
    return {"flicker-2h", header, flickerPool(header, c)};
}

// The data files kept for replay, by test. wholeTest and soakFile both enter theirs here, so a
// replay after the live benchmark need not run the test again.
std::map<SoakTest, std::filesystem::path>& soakFiles()
{
    static std::map<SoakTest, std::filesystem::path> files;
    return files;
}

std::filesystem::path runPath(const char* name, int run)
{
    // Gives, for example, harmonics-30min-run1.harlo_data in the benchmark folder.
    return BenchFolder::current().path() / (std::string(name) + "-run" + std::to_string(run) + ".harlo_data");
}

void wholeTest(benchmark::State& state, SoakTest test)
{
    const SoakSettings soak = soakSettings(test);
    std::vector<std::filesystem::path> files;
    LiveTestResult last;
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;
    std::optional<TransformTimer> transforms;
    if (soak.harmonicsPhases > 0)
        transforms.emplace(soak.pool, soak.harmonicsPhases);
    for (auto _ : state) {
        // The size is read before the new path is added, so the runs are numbered from 1.
        files.push_back(runPath(soak.name, static_cast<int>(files.size()) + 1));
        last = runLiveTest(soak.header, soak.pool, files.back());
        if (last.result != 0) {
            state.SkipWithError(("the test stopped: " + resultText(last.result)).c_str());
            return;
        }
        // Only the live test's own time is reported, so the transforms timed below in the same
        // pass do not add to it.
        state.SetIterationTime(last.wallSeconds);
        wallSeconds += last.wallSeconds;
        cpuSeconds += last.cpuSeconds;
        // One set of transforms for each block of the run just ended; an empty optional, as for
        // flicker, skips the loop.
        for (int32_t b = 0; transforms && b < last.blocks; ++b)
            transforms->time();
    }
    bool identical = true;
    for (std::size_t k = 1; k < files.size(); ++k) {
        // Once two files differ the comparison is skipped for the rest, but each later file is
        // still removed. The first stays for the replays.
        identical = identical && sameBytes(files[0], files[k]);
        std::filesystem::remove(files[k]);
    }
    const double meanWall = wallSeconds / static_cast<double>(files.size());
    state.counters["test_s"] = last.testSeconds;
    state.counters["blocks"] = last.blocks;
    state.counters["late"] = last.late;
    // The share of real time the analysis needs: 18 s of wall time for a test of 1800 s gives 1.
    state.counters["real_time_pct"] = 100.0 * meanWall / last.testSeconds;
    state.counters["cpu_s"] = cpuSeconds / static_cast<double>(files.size());
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(files[0])) / 1.0e6;
    state.counters["memory_growth_MiB"] = last.memoryGrowthMiB;
    state.counters["resident_MiB"] = residentMiB();
    state.counters["identical_files"] = identical ? 1.0 : 0.0;
    if (transforms && transforms->mean() > 0.0) {
        // The mean for a window scaled to a whole run: 1 ms over 9000 blocks is 9 s, and a test
        // that took 18 s then has a test_over_fft of 2.
        const double fftSeconds = transforms->mean() * last.blocks;
        state.counters["fft_s"] = fftSeconds;
        state.counters["test_over_fft"] = meanWall / fftSeconds;
    }
    // Kept before the difference is reported, so that a replay still finds a file when the runs do
    // not match.
    keepSoakFile(test, files[0]);
    if (!identical)
        state.SkipWithError("the data files of the two runs differ");
}

} // namespace

// Returns the kept file of a test, or runs the test now to make one. A failed run gives an empty
// path, which the caller must check, and keeps nothing, so the next call tries again.
std::filesystem::path soakFile(SoakTest test)
{
    if (const auto found = soakFiles().find(test); found != soakFiles().end())
        return found->second;
    const SoakSettings soak = soakSettings(test);
    const std::filesystem::path file = runPath(soak.name, 1);
    if (runLiveTest(soak.header, soak.pool, file).result != 0)
        return {};
    keepSoakFile(test, file);
    return file;
}

// A later file for the same test replaces the entry but does not delete the earlier file.
void keepSoakFile(SoakTest test, const std::filesystem::path& file) { soakFiles()[test] = file; }

void registerWholeTests()
{
    for (SoakTest test : {SoakTest::Harmonics30Minutes, SoakTest::Flicker2Hours}) {
        const char* name = test == SoakTest::Harmonics30Minutes ? "live_test/harmonics/3phase/50Hz/30min"
                                                                 : "live_test/flicker/3phase/50Hz/2h";
        // The count is fixed because each iteration is a whole test, and two is the fewest that
        // leave a pair of files to compare.
        benchmark::RegisterBenchmark(name, wholeTest, test)
            ->Iterations(2)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    }
}

} // namespace harlo::bench
