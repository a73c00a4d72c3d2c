/*
 * Samples with an NI-DAQ card into a ring held here, which the driver fills while the scan runs.
 * The card is either an interval-scanning one or not, and that choice picks the start call, the
 * check call and the way samples are copied out. The first block is awaited and copied from
 * position 0; later ones are copied from the position the caller requests.
 */
#include "NiDaqSampler.h"

#include "AcquisitionMessages.h"

#include <array>

namespace harlo {
namespace {

constexpr int16_t Timebase20MHz = -3;
constexpr uint16_t ChannelSpacingTicks = 100; // 5 microseconds between the channels of a scan

} // namespace

int32_t NiDaqSampler::start()
{
    const AcquisitionParameters& p = c_.parameters;
    NiDaq& nidaq = *c_.drivers.nidaq;
    // The driver writes into this vector until stop, so it must not be resized or freed while the
    // scan runs.
    NiRingBuffer.assign(std::size_t(p.RingSize), 0);
    const auto interval = static_cast<uint16_t>(p.ScanInterval);
    if (intervalScanning())
        return nidaq.Lab_ISCAN_Start(c_.card.NiDevice, p.ChannelCount, 1, NiRingBuffer, p.RingSize, 1, interval, 0);
    return nidaq.SCAN_Start(c_.card.NiDevice, NiRingBuffer, p.RingSize, Timebase20MHz, ChannelSpacingTicks,
                            Timebase20MHz, interval);
}

// Gives the driver's status and, through `retrieved`, its sample count, so that callers need not
// know which kind of card is sampling.
int16_t NiDaqSampler::check(int32_t& retrieved)
{
    NiDaq& nidaq = *c_.drivers.nidaq;
    if (!intervalScanning())
        return nidaq.DAQ_Check(c_.card.NiDevice, NiStopped, retrieved);
    std::array<int16_t, 14> scanOrder {};
    return nidaq.Lab_ISCAN_Check(c_.card.NiDevice, NiStopped, retrieved, scanOrder);
}

void NiDaqSampler::copy(int32_t start, std::span<int16_t> destination, int32_t destinationStart, int32_t count)
{
    const ScanSource ring {NiRingBuffer, c_.parameters.RingSize, c_.card.SignScale};
    // A channel count of 0 marks the cards that do not scan by interval.
    CopyScanBlock(ring, start, destination, destinationStart, count,
                  intervalScanning() ? c_.parameters.ChannelCount : int16_t(0), c_.parameters.ScanInputs);
}

std::optional<int32_t> NiDaqSampler::firstBlock(std::span<int16_t> block, int32_t, int32_t count, uint32_t timeoutMs)
{
    const bool there = waitOnClock(c_.clock, timeoutMs, [&] {
        int32_t retrieved = 0;
        const int16_t status = check(retrieved);
        // The interval-scanning card may report a passing fault while it
        // starts; the operator sees it and the wait goes on.
        if (intervalScanning() && status < 0)
            showAcquisitionMessage(std::to_string(status));
        return retrieved > count;
    });
    if (!there)
        return std::nullopt;
    copy(0, block, 0, count);
    return count;
}

CardPoll NiDaqSampler::poll()
{
    int32_t retrieved = 0;
    // Stricter than the wait for the first block: here a status other than 0, positive ones
    // included, goes to endOnCardError.
    if (const int16_t status = check(retrieved))
        endOnCardError(status);
    return {retrieved, false};
}

int32_t NiDaqSampler::copyBlock(std::span<int16_t> data, const BlockRequest& request)
{
    // `offset` counts samples already placed in the block, so pieces from different ring positions
    // join without a gap.
    CopyInPieces(request.readPosition, request.blockLength, c_.parameters.RingSize, c_.parameters.ChannelCount,
                 [&](int32_t position, int32_t offset, int32_t count) {
                     copy(ToSigned16(position), data, offset, ToSigned16(count));
                 });
    return request.blockLength;
}

int16_t NiDaqSampler::stop()
{
    c_.drivers.nidaq->DAQ_Clear(c_.card.NiDevice);
    return 0;
}

} // namespace harlo
