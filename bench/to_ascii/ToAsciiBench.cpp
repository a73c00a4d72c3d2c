// The converter on whole tests: 2-hour tests, every window kept in the data
// file, written once by the live path in virtual time; each iteration
// converts the data file through the converter's window, off screen, as the
// program does. In the same iterations the same conversion runs with its
// label laid out after every replay call, as the converter did before its
// progress was paced by time. Beside them, the printing of one number the
// fast way and the exact way, on the two-cycle samples of a data file.

#include "AsciiOutputPaths.h"
#include "BenchDataFiles.h"
#include "DataFileConverter.h"
#include "Form1.h"
#include "LiveTest.h"
#include "NumberText.h"
#include "Paths.h"
#include "ProgressClocks.h"
#include "ReplayLibrary.h"
#include "ToolWindowBench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace harlo::bench {
namespace {

namespace fs = std::filesystem;
using WallClock = std::chrono::steady_clock;

double secondsSince(WallClock::time_point start)
{
    return std::chrono::duration<double>(WallClock::now() - start).count();
}

// The bytes of every text file the conversion of the data file wrote: the
// files named after it.
double outputBytes(const fs::path& dataFile)
{
    const std::string base = dataFile.stem().string() + ".";
    double bytes = 0.0;
    for (const auto& entry : fs::recursive_directory_iterator(Paths::inProgram(Paths::AsciiFolder)))
        if (entry.is_regular_file() && entry.path().filename().string().starts_with(base))
            bytes += static_cast<double>(entry.file_size());
    return bytes;
}

double convertedThroughWindow(Form1& window, const fs::path& file)
{
    const auto start = WallClock::now();
    if (window.model().start(file.string()) != ConverterModel::Outcome::Converted)
        throw std::runtime_error("the conversion of " + file.string() + " did not end well");
    return secondsSince(start);
}

// What the conversion holds that grows with the test's length: the resident
// memory at its end less that after its first thousand windows.
struct Growth {
    double mebibytes = 0.0;
    int64_t windows = 0;
};

Growth memoryGrowth(ReplayLibrary& library, const fs::path& file)
{
    testing::JumpingClock everyCall;
    const testing::InstalledClock installed(everyCall);
    double atFirstThousand = 0.0;
    DataFileConverter converter(library, [&](const std::string& text) {
        if (text.starts_with("Converting Win#1000:"))
            atFirstThousand = residentMiB();
    });
    const auto result = converter.convert(file.string(), *AsciiOutputPaths::forDataFile(file.string()), false);
    return {residentMiB() - atFirstThousand, static_cast<int64_t>(result.windows)};
}

void convertWholeTest(benchmark::State& state, const BenchDataFile& test)
{
    const fs::path file = test.written();
    ZarnlReplay library;
    Form1 window(library);
    window.show();
    double seconds = 0.0;
    double everyCallSeconds = 0.0;
    for (auto _ : state) {
        const double paced = convertedThroughWindow(window, file);
        {
            testing::JumpingClock everyCall;
            const testing::InstalledClock installed(everyCall);
            everyCallSeconds += convertedThroughWindow(window, file);
        }
        state.SetIterationTime(paced);
        seconds += paced;
    }
    const double perIteration = seconds / static_cast<double>(state.iterations());
    const Growth growth = memoryGrowth(library, file);
    const double windows = static_cast<double>(growth.windows);
    const double outputMB = outputBytes(file) / 1.0e6;
    state.counters["windows"] = windows;
    state.counters["windows_per_s"] = windows / perIteration;
    state.counters["output_MB"] = outputMB;
    state.counters["output_MB_per_s"] = outputMB / perIteration;
    state.counters["data_file_MB"] = static_cast<double>(fs::file_size(file)) / 1.0e6;
    state.counters["label_every_call_s"] = everyCallSeconds / static_cast<double>(state.iterations());
    state.counters["over_label_every_call"] = everyCallSeconds / seconds;
    state.counters["memory_growth_MiB"] = growth.mebibytes;
    state.counters["resident_MiB"] = residentMiB();
}

// Two-cycle samples as the text files print them: 16-bit counts times a
// channel's scale.
std::vector<float> twoCycleValues()
{
    std::mt19937 generator(3);
    std::uniform_int_distribution<int> counts(-32768, 32767);
    const float scales[] = {0.0106f, 0.02f, 0.00153f, 0.3075f};
    std::vector<float> values;
    for (int k = 0; k < 1 << 20; ++k)
        values.push_back(static_cast<float>(counts(generator)) * scales[k % 4]);
    return values;
}

void printNumbers(benchmark::State& state)
{
    const std::vector<float> values = twoCycleValues();
    char text[GeneralSingleChars];
    double fast = 0.0;
    double exact = 0.0;
    for (auto _ : state) {
        auto start = WallClock::now();
        for (float value : values)
            benchmark::DoNotOptimize(writeGeneral(text, value));
        const double fastSeconds = secondsSince(start);
        start = WallClock::now();
        for (float value : values)
            benchmark::DoNotOptimize(writeGeneralExactly(text, value));
        exact += secondsSince(start);
        fast += fastSeconds;
        state.SetIterationTime(fastSeconds);
    }
    const double numbers = static_cast<double>(values.size() * state.iterations());
    state.counters["ns_per_number"] = fast / numbers * 1e9;
    state.counters["exact_ns_per_number"] = exact / numbers * 1e9;
    state.counters["exact_over_fast"] = exact / fast;
}

} // namespace
} // namespace harlo::bench

int main(int argc, char** argv)
{
    return harlo::bench::runToolWindowBenchmarks(argc, argv, [](const harlo::bench::BenchFolder&) {
        for (const harlo::bench::BenchDataFile& test : harlo::bench::benchDataFiles())
            benchmark::RegisterBenchmark(("to_ascii/" + test.name).c_str(), harlo::bench::convertWholeTest, test)
                ->UseManualTime()->Iterations(2)->Unit(benchmark::kSecond);
        benchmark::RegisterBenchmark("print_number/two-cycle-samples", harlo::bench::printNumbers)
            ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
    });
}
