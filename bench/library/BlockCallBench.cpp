// The cost of one call of harlo_harm0 and harlo_flicker through the
// library's C interface, as the main program calls them during a live test:
// analysis, copies of the result records, the record ring and the data
// file (every block kept). Each call must end well inside its window.

#include "AnalysisBench.h"
#include "BenchFolder.h"
#include "BenchSignals.h"
#include "CallerRecords.h"
#include "Clock.h"
#include "TransformTimer.h"
#include "harlo_zarnl_api.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace harlo::bench {
namespace {

// Times each call on its own, so that the figures leave out the benchmark's
// own work between calls (stamping the block, refilling the card buffer).
class CallTimer {
public:
    template <typename Call>
    int32_t time(benchmark::State& state, Call call)
    {
        const auto started = std::chrono::steady_clock::now();
        const int32_t result = call();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        state.SetIterationTime(seconds);
        total_ += seconds;
        longest_ = std::max(longest_, seconds);
        calls_ += 1;
        late_ += result == 0 ? 1 : 0;
        return result;
    }

    double mean() const { return calls_ > 0 ? total_ / static_cast<double>(calls_) : 0.0; }

    // The mean and longest call and the mean's share of the window.
    void report(benchmark::State& state, double windowSeconds) const
    {
        if (calls_ == 0)
            return;
        const double mean = this->mean();
        state.counters["window_ms"] = 1000.0 * windowSeconds;
        state.counters["max_call_ms"] = 1000.0 * longest_;
        state.counters["window_pct"] = 100.0 * mean / windowSeconds;
        state.counters["late"] = static_cast<double>(late_);
    }

private:
    double total_ = 0.0;
    double longest_ = 0.0;
    int64_t calls_ = 0;
    int64_t late_ = 0;
};

std::string callFile(const std::string& name)
{
    std::string file = name;
    std::replace(file.begin(), file.end(), '/', '-');
    return (BenchFolder::current().path() / ("call-" + file + ".harlo_data")).string();
}

// Opens a live session through the library's interface, its data file
// named after the benchmark.
template <typename Records>
bool openSession(benchmark::State& state, FileHeader& header, const std::string& file, Records& r)
{
    const harlo_fn fn{file.c_str(), ""};
    const int32_t result = harlo_initialization(&header.version, &header.setup, &header.ini, &fn, &r.oh, &r.of);
    if (result == 0)
        return true;
    state.SkipWithError(("the session did not open: " + resultText(result)).c_str());
    return false;
}

void harm0Calls(benchmark::State& state, const HarmonicsCase& c)
{
    FileHeader header = harmonicsHeader(c);
    const BlockPool pool = harmonicsPool(header, c);
    const std::string file = callFile(nameOf(c));
    auto r = std::make_unique<HarmonicsRecords>();
    if (!openSession(state, header, file, *r))
        return;
    SystemClock clock;
    CallTimer timer;
    // A window that misses its cycles is read by a chirp transform, not by
    // one FFT of the window.
    std::optional<TransformTimer> transforms;
    if (!c.dataqWindow)
        transforms.emplace(pool, c.phases);
    int64_t block = 0;
    for (auto _ : state) {
        const auto acquired = static_cast<int32_t>(clock.tickCount());
        r->input.samples = pool.samples();
        r->input.time_stamp = acquired;
        // The harmonics analysis only reads the block.
        auto* data = const_cast<int16_t*>(pool.block(block++).data());
        const int32_t result = timer.time(state, [&] {
            return harlo_harm0(data, &r->input, &r->output, &r->stats, &r->waves, nullptr, acquired, &r->oh, &r->of);
        });
        if (result < 0) {
            state.SkipWithError(("harlo_harm0 failed: " + resultText(result)).c_str());
            break;
        }
        if (transforms)
            transforms->time();
    }
    harlo_termination();
    std::filesystem::remove(file);
    timer.report(state, pool.windowSeconds());
    if (transforms && transforms->mean() > 0.0) {
        state.counters["fft_us"] = 1.0e6 * transforms->mean();
        state.counters["call_over_fft"] = timer.mean() / transforms->mean();
    }
    // Shows that the compensation was really worked out (its flag per phase).
    if (c.variant == HarmonicsVariant::Compensation)
        state.counters["compensated_phases"] = r->oh.comp_flag_a + r->oh.comp_flag_b + r->oh.comp_flag_c;
}

void flickerCalls(benchmark::State& state, const FlickerCase& c)
{
    FileHeader header = flickerHeader(c);
    const BlockPool pool = flickerPool(header, c);
    const std::string file = callFile(nameOf(c));
    auto r = std::make_unique<FlickerRecords>();
    if (!openSession(state, header, file, *r))
        return;
    SystemClock clock;
    std::vector<int16_t> buffer(pool.values());
    int64_t block = 0;
    int32_t acquired = 0;
    // The next block, acquired now, into the card's buffer: the analysis
    // works on the buffer in place.
    auto acquire = [&] {
        acquired = static_cast<int32_t>(clock.tickCount());
        r->input.samples = pool.samples();
        r->input.time_stamp = acquired;
        std::memcpy(buffer.data(), pool.block(block++).data(), buffer.size() * sizeof(int16_t));
    };
    auto call = [&] {
        return harlo_flicker(buffer.data(), &r->input, &r->output, &r->stats, acquired, &r->oh, &r->of);
    };
    // The blocks that settle the flickermeter are not what a test is made of.
    const auto settling = static_cast<int32_t>(header.ini.misc[HARLO_MISC_SETTLE_BLOCKS]);
    for (int32_t b = 0; b <= settling; ++b) {
        acquire();
        call();
    }

    CallTimer timer;
    for (auto _ : state) {
        acquire();
        const int32_t result = timer.time(state, call);
        if (result < 0) {
            state.SkipWithError(("harlo_flicker failed: " + resultText(result)).c_str());
            break;
        }
    }
    harlo_termination();
    std::filesystem::remove(file);
    timer.report(state, pool.windowSeconds());
}

} // namespace

void registerBlockCalls()
{
    for (int phases : {1, 3}) {
        for (int hz : {50, 60}) {
            for (auto variant : {HarmonicsVariant::Plain, HarmonicsVariant::Interharmonics,
                                 HarmonicsVariant::Compensation}) {
                const HarmonicsCase c{phases, hz, false, variant};
                benchmark::RegisterBenchmark(("harlo_harm0/" + nameOf(c)).c_str(), harm0Calls, c)
                    ->UseManualTime()
                    ->Unit(benchmark::kMicrosecond);
            }
        }
    }
    // A card whose clock does not divide the mains period: DATAQ's 10-cycle
    // window, whose orders lie between the transform's whole lines.
    for (auto variant : {HarmonicsVariant::Plain, HarmonicsVariant::Interharmonics}) {
        HarmonicsCase c{3, 50, false, variant};
        c.dataqWindow = true;
        benchmark::RegisterBenchmark(("harlo_harm0/" + nameOf(c)).c_str(), harm0Calls, c)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    // Fluctuating harmonics: 16-cycle windows.
    for (int phases : {1, 3}) {
        const HarmonicsCase c{phases, 50, true, HarmonicsVariant::Plain};
        benchmark::RegisterBenchmark(("harlo_harm0/" + nameOf(c)).c_str(), harm0Calls, c)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    // The last: the Exacq's 10000 S/s at 60 Hz, whose half-cycles hold a
    // fraction of a sample.
    for (const FlickerCase& c : {FlickerCase{1, 50}, FlickerCase{1, 60}, FlickerCase{3, 50}, FlickerCase{3, 60},
                                 FlickerCase{1, 60, 1000.0f, 10000.0f}}) {
        benchmark::RegisterBenchmark(("harlo_flicker/" + nameOf(c)).c_str(), flickerCalls, c)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
}

} // namespace harlo::bench
