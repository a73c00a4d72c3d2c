// The cost of one harmonics block against its window: the analysis of one
// or three phases of 10- and 16-cycle windows, from the session's block call
// to its copies of the statistics (no data file).

#include "Clock.h"
#include "SampleGenerator.h"
#include "ScanLayout.h"
#include "Session.h"
#include "SignalSynthesiser.h"
#include "SyntheticTest.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace harlo {
namespace {

void harmonicsBlock(benchmark::State& bench)
{
    sim::SyntheticTest test;
    test.threePhase = bench.range(0) == 3;
    test.analysisCode = static_cast<int>(bench.range(1));
    test.saveCode = 0;
    test.durationMinutes = 1000.0f;
    const FileHeader header = sim::makeHeader(test);

    sim::SignalSpec spec;
    spec.frequencyHz = header.ini.f_nominal;
    for (int p = 0; p < (test.threePhase ? 3 : 1); ++p) {
        sim::PhaseSignal phase;
        phase.voltage = {230.0, -120.0 * p, {{3, 1.5, 0.0}}};
        phase.current = {4.0, -120.0 * p - 20.0, {{3, 2.0, 180.0}, {5, 1.0, 30.0}, {7, 0.5, 0.0}}};
        spec.phases.push_back(phase);
    }
    const sim::SignalSynthesiser synthesiser(spec, header.ini.sample_rate);
    const sim::SampleGenerator generator(synthesiser,
                                         sim::harmonicsScanLayout(header.ini, 0, header.setup.window_cycles));
    const auto n = static_cast<int32_t>(header.ini.window_samples);
    std::vector<int16_t> block(static_cast<std::size_t>(n) * generator.channels());
    generator.fill(block, 0);

    VirtualClock clock(1000);
    Session session(&clock);
    const harlo_fn fn{"", ""};
    harlo_harmonic_var oh{};
    harlo_flicker_var of{};
    if (session.initialise(header.version, header.setup, header.ini, &fn, oh) != 0) {
        bench.SkipWithError("the session refused its settings");
        return;
    }
    auto output = std::make_unique<harlo_output>();
    auto stats = std::make_unique<harlo_stats>();
    auto waves = std::make_unique<harlo_waves>();
    harlo_input input{};
    for (auto _ : bench) {
        input.samples = n;
        const int32_t result = session.harmonicsBlock(block.data(), input, *output, *stats, *waves, nullptr,
                                                      static_cast<int32_t>(clock.tickCount()), oh, of);
        benchmark::DoNotOptimize(result);
    }
    // The share of the window's own duration that its analysis takes.
    bench.counters["window_ms"] = 1000.0 * n / header.ini.sample_rate;
}

BENCHMARK(harmonicsBlock)->ArgsProduct({{1, 3}, {10, 16}})->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace harlo
