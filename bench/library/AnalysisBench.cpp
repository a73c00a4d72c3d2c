// The analysis library's benchmarks: per-call cost against the window,
// whole tests in virtual time, and replay throughput. How to run them and
// what the figures mean: bench/README.md.

#include "AnalysisBench.h"

#include "BenchFolder.h"
#include "harlo_zarnl_api.h"

#include <benchmark/benchmark.h>

namespace harlo::bench {

std::string resultText(int32_t result)
{
    switch (result) {
    case HARLO_E_NOT_BUILT: return "the analysis is not part of this build";
    case HARLO_E_CANNOT_OPEN: return "a file could not be opened";
    case HARLO_E_BAD_FILE: return "a file is cut short or holds values out of range";
    case HARLO_E_BAD_SETTINGS: return "the settings were refused";
    case HARLO_E_WRITE_FAILED: return "a file could not be written";
    case HARLO_E_NO_SESSION: return "no session is open";
    case HARLO_E_BAD_BLOCK: return "the block does not fit the session";
    case HARLO_E_BAD_ARGUMENT: return "a record is missing";
    case HARLO_E_NO_MEMORY: return "out of memory";
    default: return "result " + std::to_string(result);
    }
}

} // namespace harlo::bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const harlo::bench::BenchFolder folder;
    harlo::bench::registerBlockCalls();
    harlo::bench::registerWholeTests();
    harlo::bench::registerReplays();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
