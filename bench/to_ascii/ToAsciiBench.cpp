// The converter on whole tests: a 2-hour harmonics test (36000 windows) and
// a 2-hour flicker test (7200 blocks and the settling ones), single phase
// at 50 Hz, every window kept in the data file. The data file is written
// once by the live path in virtual time; each iteration converts it.

#include "AsciiOutputPaths.h"
#include "BenchFolder.h"
#include "BenchSignals.h"
#include "DataFileConverter.h"
#include "LiveTest.h"
#include "Paths.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace harlo::bench {
namespace {

namespace fs = std::filesystem;

constexpr float TestMinutes = 120.0f;

fs::path writtenTest(bool flicker)
{
    const fs::path file = Paths::inProgram(Paths::DataFilesFolder) /
                          (flicker ? "HARLOL_F-000001.harlo_data" : "HARLOL_H-000001.harlo_data");
    if (fs::exists(file))
        return file;
    if (flicker) {
        const FlickerCase c{1, 50, TestMinutes};
        const FileHeader header = flickerHeader(c);
        runLiveTest(header, flickerPool(header, c), file);
    } else {
        const HarmonicsCase c{1, 50, false, HarmonicsVariant::Plain, TestMinutes};
        const FileHeader header = harmonicsHeader(c);
        runLiveTest(header, harmonicsPool(header, c), file);
    }
    return file;
}

// The bytes of every text file the conversion wrote.
double outputBytes()
{
    double bytes = 0.0;
    for (const auto& entry : fs::recursive_directory_iterator(Paths::inProgram(Paths::AsciiFolder)))
        if (entry.is_regular_file())
            bytes += static_cast<double>(entry.file_size());
    return bytes;
}

void convertWholeTest(benchmark::State& state, bool flicker)
{
    const fs::path file = writtenTest(flicker);
    const AsciiOutputPaths paths = *AsciiOutputPaths::forDataFile(file.string());
    ZarnlReplay library;
    int32_t windows = 0;
    double seconds = 0.0;
    double memoryAtFirstThousand = 0.0;
    for (auto _ : state) {
        DataFileConverter converter(library, [&](const std::string& text) {
            if (text.starts_with("Converting Win#1000:"))
                memoryAtFirstThousand = residentMiB();
        });
        const auto started = std::chrono::steady_clock::now();
        windows = converter.convert(file.string(), paths, false);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
    }
    const double perIteration = seconds / static_cast<double>(state.iterations());
    state.counters["windows"] = windows;
    state.counters["windows_per_s"] = windows / perIteration;
    state.counters["output_MB"] = outputBytes() / 1.0e6;
    state.counters["output_MB_per_s"] = outputBytes() / 1.0e6 / perIteration;
    state.counters["data_file_MB"] = static_cast<double>(fs::file_size(file)) / 1.0e6;
    state.counters["resident_MiB"] = residentMiB();
    // What the conversion holds that grows with the test's length: the
    // resident memory at its end less that after its first thousand windows.
    state.counters["memory_growth_MiB"] = residentMiB() - memoryAtFirstThousand;
}

} // namespace
} // namespace harlo::bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const harlo::bench::BenchFolder folder;
    harlo::Paths::prepareProgramFolder();
    benchmark::RegisterBenchmark("to_ascii/harmonics-2h", harlo::bench::convertWholeTest, false)
        ->UseManualTime()->Iterations(2)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("to_ascii/flicker-2h", harlo::bench::convertWholeTest, true)
        ->UseManualTime()->Iterations(2)->Unit(benchmark::kSecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
