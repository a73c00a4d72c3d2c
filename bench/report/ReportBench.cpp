// The time to write a report input file and to build its document, for a
// three-phase harmonics report with six chart pictures and a three-phase
// 24 x dmax report.

#include "PrepareReport.h"
#include "ReportFixture.h"
#include "SolidPng.h"
#include "TempFolder.h"
#include "modCreatRpt.h"

#include <benchmark/benchmark.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace harlo;

// Category 2 also sets dmax24Test, which makes it the 24 x dmax case; any other category clears
// the flag.
std::unique_ptr<ReportContext> threePhaseContext(int16_t category)
{
    auto context = testing::reportContext(category, 2);
    context->dmax24Test = category == 2;
    return context;
}

void writePictures(const fs::path& folder)
{
    for (const char* suffix : {"_a", "_b", "_c"})
        for (const char* word : {"wmf_top", "wmf_bot"}) {
            const std::string name = std::string(word) + suffix;
            // The stream is a temporary, so each file, such as R-000123.wmf_top_a, is flushed and
            // closed when its statement ends, before a report is built.
            std::ofstream(folder / ("R-000123." + name), std::ios::binary) << testing::solidPng(name, 1800, 900);
        }
}

// The folder, the pictures and the context are made once, before the loop, so their cost stays out
// of the figures. Each pass times the writing and the building together, in the same folder.
void writeAndBuild(benchmark::State& state, int16_t category)
{
    const testing::TempFolder folder;
    writePictures(folder.path());
    const auto context = threePhaseContext(category);
    for (auto _ : state) {
        const ReportResult written = PrepareReport::write(*context, folder.path());
        // The build takes the path that the write has just returned, so the two steps must keep
        // this order.
        const report::ReportOutcome built =
            create_word_report(written.file, HARLO_REPORT_TEMPLATES_DIR, std::chrono::system_clock::now());
        // Either step can fail, so both texts are joined and the message carries the words of
        // whichever did.
        if (!written.ok || !built.ok)
            state.SkipWithError((written.error + built.text).c_str());
        benchmark::DoNotOptimize(built.document);
    }
}

void ThreePhaseHarmonicsWithSixPictures(benchmark::State& state) { writeAndBuild(state, 1); }
void ThreePhaseDmax24(benchmark::State& state) { writeAndBuild(state, 2); }

} // namespace

BENCHMARK(ThreePhaseHarmonicsWithSixPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(ThreePhaseDmax24)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
