// How long the flicker analysis takes for one block: a live block must be
// done within one and a half seconds of its acquisition, with the display
// and the data file still to come.

#include "FlickerSession.h"
#include "SampleGenerator.h"
#include "ScanLayout.h"
#include "SyntheticTest.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace harlo {
namespace {

// One-second blocks after settling, of a fluctuating supply: the whole chain
// runs, classification and statistics included. Arguments: frequency choice
// (0 50 Hz, 1 60 Hz) and phases.
void FlickerBlockAfterSettling(benchmark::State& state)
{
    sim::SyntheticTest test;
    test.testCategory = HARLO_TEST_FLICKER;
    test.frequencyChoice = static_cast<int>(state.range(0));
    test.threePhase = state.range(1) == 3;
    FileHeader header = sim::makeHeader(test);
    header.ini.misc[HARLO_MISC_THRESH_DC] = 0.2f;

    sim::SignalSpec signal;
    signal.frequencyHz = test.frequencyChoice == 0 ? 50.0 : 60.0;
    for (int p = 0; p < state.range(1); ++p)
        signal.phases.push_back(sim::PhaseSignal{sim::Waveform{230.0, -120.0 * p, {}}, {}});
    signal.modulation = {sim::ModulationShape::Rectangular, 110.0 / 120.0, 0.722};
    const sim::SignalSynthesiser synthesiser(signal, header.ini.sample_rate);
    const sim::SampleGenerator generator(synthesiser, sim::flickerScanLayout(header.ini, test.currentRanges));

    const auto n = static_cast<std::int32_t>(header.ini.sample_rate);
    constexpr int kBlocks = 8;
    std::vector<std::vector<int16_t>> blocks(kBlocks, std::vector<int16_t>(static_cast<std::size_t>(n) * generator.channels()));
    for (int b = 0; b < kBlocks; ++b)
        generator.fill(blocks[static_cast<std::size_t>(b)], static_cast<std::int64_t>(b) * n);

    FlickerSession session;
    if (!session.start(header.ini, header.setup)) {
        state.SkipWithError("the session refused its settings");
        return;
    }
    auto output = std::make_unique<harlo_output_f>();
    auto stats = std::make_unique<harlo_stats_f>();
    event_wave_block eventWave{};
    std::int32_t number = 0;
    auto analyse = [&] {
        ++number;
        std::vector<int16_t>& block = blocks[static_cast<std::size_t>(number % kBlocks)];
        session.analyseBlock(block, n, FlickerBlock{number, {10, 0, 0}}, *output, *stats, eventWave);
    };
    while (number <= session.settings().settleBlocks)
        analyse();
    for (auto _ : state) {
        analyse();
        benchmark::DoNotOptimize(output->phase[0].pst_running);
    }
    state.counters["blocks_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
}
BENCHMARK(FlickerBlockAfterSettling)
    ->ArgNames({"frequency", "phases"})
    ->Args({0, 1})
    ->Args({0, 3})
    ->Args({1, 1})
    ->Args({1, 3})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace harlo
