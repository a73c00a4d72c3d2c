// The cost of the channel separation alone: a window's voltages and
// currents read from its scans, with their sums and the currents' peaks, as
// the harmonics analysis reads every window. Three phases read from all
// three current ranges (12 channels a scan) or from one (each phase's
// voltage and current side by side at the scan's start), and one phase from
// all three ranges (4 channels).

#include "BenchSignals.h"
#include "ChannelSeparation.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace harlo::bench {
namespace {

// A current's peak below which it is too weak; the signal's currents are
// far above it, and below the low range's maximum, so that a window of all
// three ranges reads its low range alone.
constexpr int16_t kMinPeak = 10;

void separateChannels(benchmark::State& state)
{
    const HarmonicsCase c{static_cast<int>(state.range(0)), 50, false, HarmonicsVariant::Plain};
    FileHeader header = harmonicsHeader(c);
    header.setup.cur_chan = static_cast<int16_t>(state.range(1));
    const BlockPool pool = harmonicsPool(header, c);
    const scan_settings settings =
        makeScanSettings(header.ini, header.setup.cur_chan, header.setup.window_cycles, kMinPeak);
    const int32_t n = pool.samples();
    std::array<std::vector<int16_t>, 6> buffers;
    for (auto& buffer : buffers)
        buffer.resize(static_cast<std::size_t>(n));
    std::vector<phase_channels> phases(static_cast<std::size_t>(c.phases));
    for (int p = 0; p < c.phases; ++p) {
        phases[p].phase = p;
        phases[p].v = buffers[2 * p];
        phases[p].i = buffers[2 * p + 1];
    }
    extract_block_channels(pool.block(0), n, settings, phases);
    for (const phase_channels& phase : phases)
        if (phase.result != EXTRACT_NORMAL || (header.setup.cur_chan == 0 && phase.info.range != 1)) {
            state.SkipWithError("the signal's current does not lie in the range measured");
            return;
        }
    int64_t block = 0;
    for (auto _ : state) {
        extract_block_channels(pool.block(block++), n, settings, phases);
        benchmark::DoNotOptimize(phases.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(separateChannels)
    ->ArgNames({"phases", "cur_chan"})
    ->Args({3, 0})
    ->Args({3, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace harlo::bench

BENCHMARK_MAIN();
