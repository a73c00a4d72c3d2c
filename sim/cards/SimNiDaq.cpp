/*
 * Plays a traditional NI-DAQ card whose two scan calls differ only in how they build the schedule;
 * startScan then checks it and starts the stream on the caller's buffer. SCAN_Start needs a list
 * from SCAN_Setup first, while Lab_ISCAN_Start derives its channels from their count. Both check
 * calls share check(), which reports a position in the ring. The relay line follows two stored
 * values, its direction and its latch, and is high only when it is an output and the latch is set.
 */
#include "SimNiDaq.h"

#include <algorithm>
#include <array>

namespace harlo {
namespace {

constexpr int16_t Device = 1;

} // namespace

bool SimNiDaq::twelveBit() const
{
    static constexpr std::array types = {31, 36, 53, 267, 269, 271};
    return std::find(types.begin(), types.end(), config().deviceType) != types.end();
}

int16_t SimNiDaq::Init_DA_Brds(int16_t device, int16_t& deviceTypeCode)
{
    log("Init_DA_Brds", device);
    // An injected status returns before anything is stopped or reset, and deviceTypeCode stays
    // untouched.
    if (const auto status = injected("Init_DA_Brds"))
        return static_cast<int16_t>(*status);
    if (device != Device)
        return NoSuchDevice;
    stream().stop();
    // The latch is kept: if it was 1, configuring the line as an output again raises the relay
    // without a new DIG_Out_Line.
    relayIsOutput_ = false;
    setRelayLine(false);
    deviceTypeCode = static_cast<int16_t>(config().deviceType);
    return 0;
}

int16_t SimNiDaq::Get_DAQ_Device_Info(int16_t device, int32_t infoType, int32_t& value)
{
    log("Get_DAQ_Device_Info", device, infoType);
    if (device != Device)
        return NoSuchDevice;
    if (infoType != SerialNumberInfo)
        return BadInfoType;
    value = config().serial;
    return 0;
}

int16_t SimNiDaq::DIG_Line_Config(int16_t device, int16_t port, int16_t line, int16_t direction)
{
    log("DIG_Line_Config", device, port, line, direction);
    if (const auto status = injected("DIG_Line_Config"))
        return static_cast<int16_t>(*status);
    if (device != Device)
        return NoSuchDevice;
    if (port == RelayPort && line == RelayLine) {
        // Direction 1 means output; any other value makes the line an input and lowers the relay.
        relayIsOutput_ = direction == 1;
        setRelayLine(relayIsOutput_ && relayLatch_);
    }
    return 0;
}

int16_t SimNiDaq::DIG_Out_Line(int16_t device, int16_t port, int16_t line, int16_t state)
{
    log("DIG_Out_Line", device, port, line, state);
    if (device != Device)
        return NoSuchDevice;
    if (port != RelayPort || line != RelayLine)
        return 0;
    // The state is latched before the direction is checked. Writing 1 to an input returns
    // LineNotOutput, but a later DIG_Line_Config with direction 1 raises the line.
    relayLatch_ = state ? 1 : 0;
    if (!relayIsOutput_)
        return LineNotOutput;
    setRelayLine(relayLatch_);
    return 0;
}

int16_t SimNiDaq::DAQ_Clear(int16_t device)
{
    log("DAQ_Clear", device);
    // This happens for a wrong device number too; only the status differs. It also clears the way
    // for a new scan, which startScan refuses while one is running.
    stream().stop();
    return device == Device ? 0 : NoSuchDevice;
}

int16_t SimNiDaq::AI_Configure(int16_t device, int16_t channel, int16_t inputMode, int16_t inputRange,
                               int16_t polarity, int16_t driveAisSense)
{
    log("AI_Configure", device, channel, inputMode, inputRange, polarity, driveAisSense);
    return device == Device ? 0 : NoSuchDevice;
}

int16_t SimNiDaq::DAQ_DB_Config(int16_t device, int16_t doubleBuffered)
{
    log("DAQ_DB_Config", device, doubleBuffered);
    return device == Device ? 0 : NoSuchDevice;
}

int16_t SimNiDaq::SCAN_Setup(int16_t device, int16_t channelCount, std::span<const int16_t> channels,
                             std::span<const int16_t> gains)
{
    log("SCAN_Setup", device, channelCount, listed(channels), listed(gains));
    if (device != Device)
        return NoSuchDevice;
    // Raising a negative count to 0 before the conversion keeps it from becoming a huge unsigned
    // number. A count above the list's size is cut to that size; the gains are only logged.
    const std::size_t n = std::min<std::size_t>(std::max<int16_t>(channelCount, 0), channels.size());
    scanList_.assign(channels.begin(), channels.begin() + n);
    return 0;
}

int16_t SimNiDaq::startScan(std::span<int16_t> buffer, int32_t count, const ScanTiming& timing)
{
    // A running scan is left alone and keeps its buffer; the caller must end it with DAQ_Clear or
    // Init_DA_Brds first.
    if (stream().running())
        return TransferInProgress;
    // The count is in samples, not scans. An empty schedule, as from SCAN_Start without a
    // SCAN_Setup, ends here as well.
    if (count <= 0 || static_cast<std::size_t>(count) > buffer.size() || timing.entries.empty())
        return BadBuffer;
    // The stream works on the first count samples of the caller's own memory, so the buffer must
    // stay valid while the scan runs.
    stream().start(timing, buffer.first(count), clock().tickCount(), twelveBit());
    return 0;
}

int16_t SimNiDaq::SCAN_Start(int16_t device, std::span<int16_t> buffer, int32_t count, int16_t sampleTimebase,
                             uint16_t sampleInterval, int16_t scanTimebase, uint16_t scanInterval)
{
    log("SCAN_Start", device, buffer, count, sampleTimebase, sampleInterval, scanTimebase, scanInterval);
    if (const auto status = injected("SCAN_Start"))
        return static_cast<int16_t>(*status);
    if (device != Device)
        return NoSuchDevice;
    // The scan lasts scanInterval ticks, say 1000. With 0 it lasts as long as its conversions: 12
    // channels at 20 ticks make 240.
    ScanTiming timing;
    for (std::size_t j = 0; j < scanList_.size(); ++j)
        timing.entries.push_back({scanList_[j], 1, int(j)});
    // A scan interval of 0 starts each scan as soon as the last one ends.
    timing.scanSeconds = (scanInterval ? scanInterval : scanList_.size() * sampleInterval) * tickSeconds();
    return startScan(buffer, count, timing);
}

int16_t SimNiDaq::Lab_ISCAN_Start(int16_t device, int16_t channelCount, int16_t gain, std::span<int16_t> buffer,
                                  int32_t count, int16_t timebase, uint16_t sampleInterval, uint16_t scanInterval)
{
    log("Lab_ISCAN_Start", device, channelCount, gain, buffer, count, timebase, sampleInterval, scanInterval);
    if (const auto status = injected("Lab_ISCAN_Start"))
        return static_cast<int16_t>(*status);
    if (device != Device)
        return NoSuchDevice;
    ScanTiming timing;
    // From the last channel down; the acquisition puts each channel back at
    // the position of its input in the session's scan.
    for (int j = 0; j < channelCount; ++j) {
        // With 3 channels the order is 2, 1, 0. A count of zero or less leaves the schedule empty,
        // which startScan answers with BadBuffer.
        const int channel = channelCount - 1 - j;
        timing.entries.push_back({channel, 1, programPosition(channel, channelCount)});
    }
    // Here scanInterval is added to the conversions instead of replacing them as in SCAN_Start: 4
    // channels at 10 ticks and an interval of 60 make a scan of 100 ticks.
    timing.scanSeconds = (channelCount * sampleInterval + scanInterval) * tickSeconds();
    return startScan(buffer, count, timing);
}

int16_t SimNiDaq::check(int32_t& retrieved)
{
    // An injected poll fault returns before the stream catches up and leaves retrieved unchanged.
    if (const auto status = pollFault())
        return static_cast<int16_t>(*status);
    const uint64_t delivered = catchUp();
    // This is the position in the ring, not a total: 15000 samples in a ring of 6000 give 3000.
    // Without a ring it is 0, which also avoids dividing by zero.
    retrieved = stream().ringSize() ? static_cast<int32_t>(delivered % stream().ringSize()) : 0;
    return 0;
}

int16_t SimNiDaq::DAQ_Check(int16_t device, int16_t& stopped, int32_t& retrieved)
{
    log("DAQ_Check", device);
    // The state is taken before check() catches up, and it is filled in for a wrong device too.
    stopped = stream().running() ? 0 : 1;
    return device == Device ? check(retrieved) : NoSuchDevice;
}

int16_t SimNiDaq::Lab_ISCAN_Check(int16_t device, int16_t& stopped, int32_t& retrieved,
                                  std::span<int16_t> finalScanOrder)
{
    log("Lab_ISCAN_Check", device, finalScanOrder);
    stopped = stream().running() ? 0 : 1;
    // The shorter of the two lengths ends the loop, so surplus elements of finalScanOrder keep
    // their values.
    for (std::size_t j = 0; j < finalScanOrder.size() && j < stream().channelCount(); ++j)
        finalScanOrder[j] = static_cast<int16_t>(stream().channelAt(j));
    return device == Device ? check(retrieved) : NoSuchDevice;
}

} // namespace harlo
