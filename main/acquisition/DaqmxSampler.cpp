/*
 * Samples through one continuous NI-DAQmx task whose handle lives in CardState. start() configures
 * the task and sizes DaqmxBuffer, so it must run before the other calls. Each read lands in
 * DaqmxBuffer, and CheckSignalFrequency of the flicker ring then builds the caller's block from
 * it; the count it returns is the one passed on. poll() tells the pump how much is waiting, which
 * decides the size of the next read.
 */
#include "DaqmxSampler.h"

#include "AcquisitionMessages.h"
#include "DaqmxCheck.h"
#include "FlickerRing.h"

#include <cmath>

namespace harlo {
namespace {

constexpr double ReadTimeoutSeconds = 10.0;

} // namespace

int32_t DaqmxSampler::start()
{
    const AcquisitionParameters& p = c_.parameters;
    Daqmx& daqmx = *c_.drivers.daqmx;
    DaqmxTaskHandle& task = c_.card.DaqmxTask;
    DaqmxBuffer.assign(std::size_t(p.RingSize) + 1, 0);
    daqmx_check(daqmx, daqmx.DAQmxCreateTask("", task));
    daqmx_check(daqmx, daqmx.DAQmxCreateAIVoltageChan(task, p.DaqmxAIChannels, "", Daqmx::TerminalReferencedSingleEnded,
                                                      -5.0, 5.0, Daqmx::UnitsVolts, ""));
    // Ten thousand times the rate: 1000 samples per second give 10000000. In continuous mode this
    // count only guides the driver's choice of buffer, and the explicit size set next replaces it,
    // so that call has to come after the timing.
    const auto samples = static_cast<uint64_t>(std::nearbyint(double(p.SampleRate) * 10000.0));
    daqmx_check(daqmx, daqmx.DAQmxCfgSampClkTiming(task, "OnboardClock", p.SampleRate, Daqmx::EdgeRising,
                                                   Daqmx::ContinuousSamples, samples));
    daqmx_check(daqmx, daqmx.DAQmxSetBufInputBufSize(task, uint32_t(p.RingSize)));
    double rate = 0.0;
    daqmx_check(daqmx, daqmx.DAQmxGetSampClkRate(task, rate));
    daqmx_check(daqmx, daqmx.DAQmxStartTask(task));
    return 0;
}

std::optional<int32_t> DaqmxSampler::firstBlock(std::span<int16_t> block, int32_t scans, int32_t count,
                                                uint32_t timeoutMs)
{
    Daqmx& daqmx = *c_.drivers.daqmx;
    const DaqmxTaskHandle task = c_.card.DaqmxTask;
    // The count per channel is compared with the samples of all channels,
    // so the wait lasts the channel count times the block.
    const bool there = waitOnClock(c_.clock, timeoutMs, [&] {
        daqmx_check(daqmx, daqmx.DAQmxGetReadAvailSampPerChan(task, DaqmxAvailable));
        return int64_t(DaqmxAvailable) > count;
    });
    if (!there)
        return std::nullopt;
    int32_t read = 0;
    // Scans count per channel, while the span covers all channels: 200 scans of 3 channels need
    // 600 elements. The buffer must hold at least that many.
    const int32_t status = daqmx.DAQmxReadBinaryI16(task, scans, ReadTimeoutSeconds, Daqmx::GroupByScanNumber,
                                                    std::span(DaqmxBuffer).first(std::size_t(count)), read);
    if (status != 0) {
        endProgramAfter("NI M-Series A/D error code (initial) = " + std::to_string(status) + "  Program will exit.");
    }
    // Asks again, because the read has just taken samples away and the earlier figure no longer
    // holds.
    daqmx_check(daqmx, daqmx.DAQmxGetReadAvailSampPerChan(task, DaqmxAvailable));
    const int32_t built = flickerRing_.CheckSignalFrequency(DaqmxBuffer, count, block);
    // The pump's first block starts the rings afresh and checks the
    // frequency again.
    flickerRing_.FlickerRingReset = -1;
    return built;
}

CardPoll DaqmxSampler::poll()
{
    Daqmx& daqmx = *c_.drivers.daqmx;
    // daqmx_check sees the error first; should it return, the program still ends here, so the pump
    // never gets a position from a failed call.
    if (const int32_t status = daqmx.DAQmxGetReadAvailSampPerChan(c_.card.DaqmxTask, DaqmxAvailable)) {
        daqmx_check(daqmx, status);
        endProgramAfter("NI M-Series A/D card error code (loop) = " + std::to_string(status)
                        + "  Program will exit.");
    }
    return {DaqmxAvailable, false};
}

int32_t DaqmxSampler::copyBlock(std::span<int16_t> data, const BlockRequest& request)
{
    int32_t read = 0;
    c_.drivers.daqmx->DAQmxReadBinaryI16(c_.card.DaqmxTask, request.perChannel, ReadTimeoutSeconds,
                                         Daqmx::GroupByScanNumber,
                                         std::span(DaqmxBuffer).first(std::size_t(c_.parameters.RingSize)), read);
    // The driver reports samples per channel, but the flicker ring wants the total: 512 read on 6
    // channels make 3072. The number actually read counts here, not the number requested.
    return flickerRing_.CheckSignalFrequency(DaqmxBuffer, c_.parameters.ChannelCount * read, data);
}

} // namespace harlo
