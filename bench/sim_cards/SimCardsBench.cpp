// How fast the simulated cards produce samples: the demonstration and the
// tests of whole acquisitions read every sample the card delivers, so this
// bounds how long a simulated test of a given length takes.

#include "ChannelCoding.h"
#include "Clock.h"
#include "SimDaqmx.h"
#include "SimulatedCards.h"

#include <benchmark/benchmark.h>

namespace harlo {
namespace {

// One-second reads of an NI-DAQmx harmonics scan of `channels` inputs at
// 30 720 samples a second each, on a virtual clock.
void DaqmxOneSecondReads(benchmark::State& state)
{
    const int channels = static_cast<int>(state.range(0));
    VirtualClock clock;
    SimCardConfig config;
    config.family = SimFamily::Daqmx;
    config.maxRate = Daqmx::Family7MaxRate;
    config.signal.currentHarmonics = {{3, 1.0, 0.0}, {5, 0.5, 0.0}};
    SimulatedCards cards = SimulatedCards::make(config, ChannelCoding(), clock);
    Daqmx& daqmx = *cards.drivers.daqmx;
    std::string list = "Dev1/ai0";
    for (int n = 1; n < channels; ++n)
        list += ",Dev1/ai" + std::to_string(n);
    DaqmxTaskHandle task = 0;
    daqmx.DAQmxCreateTask("", task);
    daqmx.DAQmxCreateAIVoltageChan(task, list, "", Daqmx::TerminalReferencedSingleEnded, -5, 5, Daqmx::UnitsVolts, "");
    daqmx.DAQmxCfgSampClkTiming(task, "OnboardClock", 30720.0, Daqmx::EdgeRising, Daqmx::ContinuousSamples, 30720);
    daqmx.DAQmxSetBufInputBufSize(task, 2 * 30720);
    daqmx.DAQmxStartTask(task);
    std::vector<int16_t> block(30720 * channels);
    int32_t read = 0;
    for (auto _ : state) {
        daqmx.DAQmxReadBinaryI16(task, 30720, 10.0, Daqmx::GroupByScanNumber, block, read);
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(block.size()));
}
BENCHMARK(DaqmxOneSecondReads)->Arg(1)->Arg(4)->Arg(12)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace harlo
