/*
 * Answers DAQmx calls from tasks held in memory and one shared sample stream, with no hardware
 * behind them. A call is logged first, may then end with a status injected by the configuration,
 * and only after that touches its task. An input task gets its channels and rate before it is
 * started; starting allocates its ring buffer and hands it to the stream, and runningInput_ holds
 * the handle of the one task that owns the stream. Reads copy scans out of the ring and advance
 * scansRead; the gap to what the stream has produced decides between success, waiting and the
 * overwrite error.
 */
#include "SimDaqmx.h"

#include "NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace harlo {
namespace {

// Signed 16-bit codes run from -32768 to 32767, which is 65535 steps from end to end.
constexpr double FullScaleCodes = 65535.0;

// Copies a text with its terminating zero, or nothing at all when it does not fit. An empty buffer
// is a size query: "Dev1, Dev2" has 10 characters, so the answer is 11. A positive result is
// therefore a size, not an error.
int32_t copyText(const std::string& text, std::span<char> out)
{
    if (out.empty())
        return static_cast<int32_t>(text.size() + 1);
    if (out.size() < text.size() + 1)
        return SimDaqmx::ErrorBufferTooSmall;
    std::memcpy(out.data(), text.data(), text.size());
    out[text.size()] = '\0';
    return 0;
}

// Codes without a text of their own get a generic one if negative; zero and unlisted positive
// codes give an empty string.
std::string errorText(int32_t code)
{
    switch (code) {
    case SimDaqmx::ErrorSamplesOverwritten:
        return "The samples to read were overwritten before they were read: the application did not keep up "
               "with the acquisition. Read more often or use a larger input buffer.";
    case SimDaqmx::ErrorReadTimeout:
        return "The read timed out before the requested samples were acquired.";
    case SimDaqmx::ErrorInvalidTask: return "The task is not valid: it was cleared or never created.";
    case SimDaqmx::ErrorInvalidDevice: return "The device name is not known.";
    case SimDaqmx::ErrorInvalidChannel: return "The physical channel does not exist on this device.";
    case SimDaqmx::ErrorChannelAlreadyInTask:
        return "Specified channel cannot be added to the task, because a channel with the same name is already in "
               "the task.";
    case SimDaqmx::ErrorBufferTooSmall: return "The buffer passed is too small for the data.";
    case SimDaqmx::ErrorInvalidTiming: return "The sample clock is not set or is beyond the device's maximum rate.";
    case SimDaqmx::ErrorResourceReserved: return "The resource is reserved by another task that is running.";
    case SimDaqmx::ErrorTaskNotStarted: return "The task is not started.";
    default: return code < 0 ? "Error " + std::to_string(code) + " of the simulated device." : std::string();
    }
}

std::string_view withoutSpaces(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Accepts a number only in its plain decimal form. Converting the value back and comparing rejects
// spellings such as "05", which would otherwise be a second name for channel 5.
std::optional<int> number(std::string_view text)
{
    const std::optional<int32_t> value = toInt32(text);
    if (!value || std::to_string(*value) != text)
        return std::nullopt;
    return *value;
}

} // namespace

// The pointer goes straight into the map. Adding other tasks leaves it valid, erasing this task
// does not.
SimDaqmx::Task* SimDaqmx::find(DaqmxTaskHandle task)
{
    const auto found = tasks_.find(task);
    return found == tasks_.end() ? nullptr : &found->second;
}

// An injected status comes before the handle lookup, so it is reported even for a handle that does
// not exist. On ErrorInvalidTask the task pointer is null.
int32_t SimDaqmx::taskFor(std::string_view call, DaqmxTaskHandle handle, Task*& task)
{
    if (const auto status = injected(call))
        return *status;
    task = find(handle);
    return task ? 0 : ErrorInvalidTask;
}

bool SimDaqmx::isDevice(const std::string& device) const
{
    const auto& names = config().devices;
    return std::find(names.begin(), names.end(), device) != names.end();
}

// "Dev1/ai0, Dev1/ai3:5" with kind "ai", or "Dev1/port0/line0:7" with kind
// "port0/line": the channels in the order named, a range from its first
// number to its last, downwards when the first is the higher ("Dev1/ai3:1"
// is ai3, ai2, ai1).
std::optional<std::vector<SimDaqmx::PhysicalChannel>> SimDaqmx::parseChannels(const std::string& list,
                                                                              const std::string& kind) const
{
    // Numbers must be below the limit: ai0 to ai15 for analog inputs, line0 to line7 for digital
    // lines, which also keeps line numbers within the eight entries of lines_.
    const int limit = kind == "ai" ? 16 : 8;
    std::vector<PhysicalChannel> channels;
    std::string_view rest = list;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view part = withoutSpaces(rest.substr(0, comma));
        // Without a further comma the rest becomes empty and ends the loop. A comma at the very
        // end does the same, while an empty entry between two commas has no slash and fails the
        // whole list.
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const std::size_t slash = part.find('/');
        if (slash == std::string_view::npos)
            return std::nullopt;
        const std::string device(part.substr(0, slash));
        if (!isDevice(device))
            return std::nullopt;
        std::string_view name = part.substr(slash + 1);
        if (name.substr(0, kind.size()) != kind)
            return std::nullopt;
        name.remove_prefix(kind.size());
        const std::size_t colon = name.find(':');
        const std::optional<int> first = number(name.substr(0, colon));
        // A single channel is treated as a range whose first and last number are equal, so one
        // loop serves both forms.
        const std::optional<int> last = colon == std::string_view::npos ? first : number(name.substr(colon + 1));
        if (!first || !last || *first < 0 || *last < 0 || *first >= limit || *last >= limit)
            return std::nullopt;
        const int step = *last < *first ? -1 : 1;
        // The end is tested after the push, so the last number is included in either direction:
        // "ai3:1" gives 3, 2, 1 and "ai5" gives just 5. Both ends were checked against the limit,
        // so a range adds 16 channels at most.
        for (int n = *first;; n += step) {
            channels.push_back({device, n});
            if (n == *last)
                break;
        }
    }
    if (channels.empty())
        return std::nullopt;
    return channels;
}

std::vector<int> SimDaqmx::taskInputs(DaqmxTaskHandle handle) const
{
    const auto found = tasks_.find(handle);
    return found == tasks_.end() ? std::vector<int>() : found->second.inputs;
}

int32_t SimDaqmx::DAQmxGetSysDevNames(std::span<char> names)
{
    log("DAQmxGetSysDevNames", names);
    if (const auto status = injected("DAQmxGetSysDevNames"))
        return *status;
    std::string joined;
    for (const std::string& device : config().devices)
        joined += (joined.empty() ? "" : ", ") + device;
    return copyText(joined, names);
}

int32_t SimDaqmx::DAQmxGetDevProductType(const std::string& device, std::span<char> type)
{
    log("DAQmxGetDevProductType", device, type);
    if (const auto status = injected("DAQmxGetDevProductType"))
        return *status;
    return isDevice(device) ? copyText(config().product, type) : ErrorInvalidDevice;
}

int32_t SimDaqmx::DAQmxGetDevSerialNum(const std::string& device, uint32_t& serial)
{
    log("DAQmxGetDevSerialNum", device);
    if (const auto status = injected("DAQmxGetDevSerialNum"))
        return *status;
    if (!isDevice(device))
        return ErrorInvalidDevice;
    serial = static_cast<uint32_t>(config().serial);
    return 0;
}

// A reset through any known device name affects all tasks, as the names share one stream and one
// set of lines. The tasks stay in the map with their channels and rate, so their handles remain
// valid and can be started again.
int32_t SimDaqmx::DAQmxResetDevice(const std::string& device)
{
    log("DAQmxResetDevice", device);
    if (const auto status = injected("DAQmxResetDevice"))
        return *status;
    if (!isDevice(device))
        return ErrorInvalidDevice;
    for (auto& [handle, task] : tasks_) {
        task.started = false;
        task.aborted = true;
    }
    stream().stop();
    // Zero frees the stream for the next input task; without this, startInput would go on
    // answering ErrorResourceReserved.
    runningInput_ = 0;
    dropLinesLow();
    return 0;
}

int32_t SimDaqmx::DAQmxCreateTask(const std::string& name, DaqmxTaskHandle& task)
{
    log("DAQmxCreateTask", name);
    if (const auto status = injected("DAQmxCreateTask"))
        return *status;
    // Handles count up from 1 and are not handed out again after a clear, which leaves 0 free to
    // mean "no task" in runningInput_.
    task = nextTask_++;
    tasks_[task] = Task {};
    return 0;
}

// Prepares the ring buffer and starts the stream for a task that has inputs. The caller records
// the owner in runningInput_ only after success, so a refused start leaves the stream unclaimed.
int32_t SimDaqmx::startInput(Task& task)
{
    if (runningInput_ != 0)
        return ErrorResourceReserved;
    // The rate is 0 until DAQmxCfgSampClkTiming has accepted one, so this catches a task that was
    // never given a clock.
    if (task.rate <= 0.0)
        return ErrorInvalidTiming;
    const std::size_t channels = task.inputs.size();
    // With no size configured, the buffer follows the rate: at 2000 scans per second it holds
    // 10000 scans. The size is stored in the task because reads compare their backlog with it.
    if (task.bufferSize == 0)
        task.bufferSize = task.rate <= 100 ? 1000 : task.rate <= 10000 ? 10000 : task.rate <= 1e6 ? 100000 : 1000000;
    // The size counts scans, so it is multiplied by the channels: 10000 scans of 4 inputs take
    // 40000 samples. A whole number of scans in the ring keeps each channel at the same place
    // within a scan after wrapping round.
    task.buffer.assign(std::size_t(task.bufferSize) * channels, 0);
    ScanTiming timing;
    for (std::size_t j = 0; j < channels; ++j)
        timing.entries.push_back({task.inputs[j], 1, int(j)});
    // The scan period comes from the clock the device really runs at, the same value
    // DAQmxGetSampClkRate reports, and not from the rate asked for.
    timing.scanSeconds = 1.0 / config().trueClock(task.rate);
    stream().start(timing, task.buffer, clock().tickCount());
    // The stream counts from its own start, so the read position has to begin at zero with it.
    task.scansRead = 0;
    return 0;
}

int32_t SimDaqmx::DAQmxStartTask(DaqmxTaskHandle handle)
{
    log("DAQmxStartTask", handle);
    Task* task = nullptr;
    if (const int32_t status = taskFor("DAQmxStartTask", handle, task))
        return status;
    // Starting a running task succeeds and changes nothing; its unread samples are kept.
    if (task->started)
        return 0;
    // Only a task with inputs claims the stream, so a task with nothing but digital lines can run
    // beside an acquisition.
    if (!task->inputs.empty()) {
        if (const int32_t status = startInput(*task))
            return status;
        runningInput_ = handle;
    }
    task->started = true;
    task->aborted = false;
    return 0;
}

// Stops the stream only for the task that owns it; stopping or clearing another task must not end
// a running acquisition.
void SimDaqmx::stopInput(DaqmxTaskHandle handle)
{
    if (runningInput_ == handle) {
        stream().stop();
        runningInput_ = 0;
    }
}

int32_t SimDaqmx::DAQmxStopTask(DaqmxTaskHandle handle)
{
    log("DAQmxStopTask", handle);
    Task* task = nullptr;
    if (const int32_t status = taskFor("DAQmxStopTask", handle, task))
        return status;
    stopInput(handle);
    task->started = false;
    return 0;
}

int32_t SimDaqmx::DAQmxClearTask(DaqmxTaskHandle handle)
{
    log("DAQmxClearTask", handle);
    Task* task = nullptr;
    if (const int32_t status = taskFor("DAQmxClearTask", handle, task))
        return status;
    // This must come before the erase, because the stream was started on the buffer that is
    // destroyed with the task.
    stopInput(handle);
    tasks_.erase(handle);
    return 0;
}

int32_t SimDaqmx::DAQmxCreateAIVoltageChan(DaqmxTaskHandle handle, const std::string& physicalChannels,
                                           const std::string& name, int32_t terminalConfig, double minimum,
                                           double maximum, int32_t units, const std::string& customScale)
{
    log("DAQmxCreateAIVoltageChan", handle, physicalChannels, name, terminalConfig, minimum, maximum, units,
        customScale);
    Task* task = nullptr;
    if (const int32_t status = taskFor("DAQmxCreateAIVoltageChan", handle, task))
        return status;
    // The list is parsed and checked completely before the task is changed, so a refused call adds
    // no channel.
    const auto channels = parseChannels(physicalChannels, "ai");
    if (!channels)
        return ErrorInvalidChannel;
    // Channels made without a name are named after their physical channel,
    // device and all, and a task holds no two channels of one name: Dev1/ai5
    // and Dev2/ai5 are two inputs. (The programs name no channel.)
    if (name.empty()) {
        // The check works on a copy holding the old and new names together. Sorting brings equal
        // names side by side, where adjacent_find can see them: adding "Dev1/ai1, Dev1/ai0" to a
        // task with Dev1/ai0 is refused, and so is one list naming an input twice.
        std::vector<std::string> names = task->inputNames;
        for (const PhysicalChannel& channel : *channels)
            names.push_back(channel.name("ai"));
        std::sort(names.begin(), names.end());
        if (std::adjacent_find(names.begin(), names.end()) != names.end())
            return ErrorChannelAlreadyInTask;
    }
    for (const PhysicalChannel& channel : *channels) {
        task->inputs.push_back(channel.number);
        task->inputNames.push_back(channel.name("ai"));
    }
    // The range belongs to the whole task, so the last call that adds channels sets it for the
    // earlier ones too.
    task->minimum = minimum;
    task->maximum = maximum;
    return 0;
}

int32_t SimDaqmx::DAQmxCreateDOChan(DaqmxTaskHandle handle, const std::string& lines, const std::string& name,
                                    int32_t grouping)
{
    log("DAQmxCreateDOChan", handle, lines, name, grouping);
    Task* task = nullptr;
    if (const int32_t status = taskFor("DAQmxCreateDOChan", handle, task))
        return status;
    const auto parsed = parseChannels(lines, "port0/line");
    if (!parsed)
        return ErrorInvalidChannel;
    // Only the line number is kept, not the device, since the device names share the same eight
    // lines. The order here decides which data byte of a write goes to which line.
    for (const PhysicalChannel& line : *parsed)
        task->outputLines.push_back(line.number);
    return 0;
}

int32_t SimDaqmx::DAQmxGetSampClkMaxRate(DaqmxTaskHandle handle, double& rate)
{
    log("DAQmxGetSampClkMaxRate", handle);
    Task* task = nullptr;
    if (const int32_t status = taskFor("DAQmxGetSampClkMaxRate", handle, task))
        return status;
    rate = config().maxRate;
    return 0;
}

int32_t SimDaqmx::DAQmxCfgSampClkTiming(DaqmxTaskHandle handle, const std::string& source, double rate,
                                        int32_t activeEdge, int32_t sampleMode, uint64_t samplesPerChannel)
{
    log("DAQmxCfgSampClkTiming", handle, source, rate, activeEdge, sampleMode, samplesPerChannel);
    Task* task = nullptr;
    if (const int32_t status = taskFor("DAQmxCfgSampClkTiming", handle, task))
        return status;
    // Written as a negated comparison so that a NaN rate is refused along with zero and negative
    // ones.
    if (!(rate > 0.0) || rate > config().maxRate)
        return ErrorInvalidTiming;
    // Takes effect at the next start, when startInput works out the scan period; the other timing
    // arguments are only logged.
    task->rate = rate;
    return 0;
}

int32_t SimDaqmx::DAQmxSetBufInputBufSize(DaqmxTaskHandle handle, uint32_t samplesPerChannel)
{
    log("DAQmxSetBufInputBufSize", handle, samplesPerChannel);
    Task* task = nullptr;
    if (const int32_t status = taskFor("DAQmxSetBufInputBufSize", handle, task))
        return status;
    // The buffer itself is allocated at the next start. A size of 0 brings back the choice by
    // rate.
    task->bufferSize = samplesPerChannel;
    return 0;
}

int32_t SimDaqmx::DAQmxGetSampClkRate(DaqmxTaskHandle handle, double& rate)
{
    log("DAQmxGetSampClkRate", handle);
    Task* task = nullptr;
    if (const int32_t status = taskFor("DAQmxGetSampClkRate", handle, task))
        return status;
    rate = config().trueClock(task->rate);
    return 0;
}

// Complete scans produced but not yet read. The integer division drops a scan still in progress:
// 4010 samples of 4 channels are 1002 scans, and with 1000 read, 2 are available. The task must
// have inputs and own the stream.
uint64_t SimDaqmx::scansAvailable(Task& task)
{
    return catchUp() / task.inputs.size() - task.scansRead;
}

int32_t SimDaqmx::DAQmxGetReadAvailSampPerChan(DaqmxTaskHandle handle, uint32_t& available)
{
    log("DAQmxGetReadAvailSampPerChan", handle);
    if (const auto status = pollFault())
        return *status;
    Task* task = nullptr;
    if (const int32_t status = taskFor("DAQmxGetReadAvailSampPerChan", handle, task))
        return status;
    // A started task with only digital lines is refused here as well, which keeps scansAvailable
    // from dividing by zero channels.
    if (!task->started || runningInput_ != handle)
        return ErrorTaskNotStarted;
    const uint64_t scans = scansAvailable(*task);
    // A backlog of exactly one buffer is still intact; one scan more has replaced the oldest
    // unread one. Past this test the count fits 32 bits, as bufferSize does.
    if (scans > task->bufferSize)
        return ErrorSamplesOverwritten;
    available = static_cast<uint32_t>(scans);
    return 0;
}

// Sleeps until the wanted scans are due, counted from the start of the stream. With 1000 scans
// read, 500 wanted and 1000 scans per second, they are due at 1500 ms; at 1200 ms the wait is 300
// ms. A timeout of 0.1 s would sleep 100 ms and fail, leaving scansRead alone so a later read can
// still fetch them.
int32_t SimDaqmx::waitFor(Task& task, int32_t scans, double timeout)
{
    const uint64_t wanted = task.scansRead + static_cast<uint64_t>(scans);
    const double dueMs = stream().millisecondsFor(wanted * task.inputs.size());
    const double nowMs = Clock::elapsed(stream().startTick(), clock().tickCount());
    const double waitMs = std::max(0.0, std::ceil(dueMs - nowMs));
    if (waitMs > timeout * 1000.0) {
        clock().sleep(static_cast<uint32_t>(std::ceil(timeout * 1000.0)));
        return ErrorReadTimeout;
    }
    clock().sleep(static_cast<uint32_t>(waitMs));
    // The tick is whole milliseconds: the last scan may need one more.
    while (scansAvailable(task) < static_cast<uint64_t>(scans))
        clock().sleep(1);
    return 0;
}

// Shared body of both read calls, which differ only in how a code is converted. It delivers all
// the scans asked for or none.
template <typename T, typename Convert>
int32_t SimDaqmx::read(DaqmxTaskHandle handle, int32_t scans, double timeout, int32_t fillMode, std::span<T> data,
                       int32_t& read, Convert convert)
{
    // Set before the first check, so a failure from here on reports no scans read.
    read = 0;
    if (const auto status = pollFault())
        return *status;
    Task* task = find(handle);
    if (!task)
        return ErrorInvalidTask;
    if (!task->started || runningInput_ != handle)
        return ErrorTaskNotStarted;
    const std::size_t channels = task->inputs.size();
    // The negative test comes first, because the cast would turn a negative count into a huge one.
    if (scans < 0 || data.size() < std::size_t(scans) * channels)
        return ErrorBufferTooSmall;
    // Checked before any waiting. The error does not move scansRead, so the backlog remains until
    // a new start resets it.
    if (scansAvailable(*task) > task->bufferSize)
        return ErrorSamplesOverwritten;
    if (scansAvailable(*task) < std::uint64_t(scans)) {
        if (const int32_t status = waitFor(*task, scans, timeout))
            return status;
    }
    const std::size_t ring = task->buffer.size();
    for (std::size_t i = 0; i < std::size_t(scans); ++i) {
        for (std::size_t j = 0; j < channels; ++j) {
            // The position counts on from the start and wraps only here. With 1000 scans of 2
            // channels the ring is 2000 long: scan 1001, channel 1 is sample 2003 and lies at
            // index 3.
            const T value = convert(*task, task->buffer[((task->scansRead + i) * channels + j) % ring]);
            // For 3 scans of 2 channels, scan 1 of channel 1 goes to index 3 when grouped by scan
            // and to index 4 when grouped by channel. Any mode other than GroupByScanNumber is
            // taken as by channel.
            data[fillMode == GroupByScanNumber ? i * channels + j : j * scans + i] = value;
        }
    }
    task->scansRead += scans;
    read = scans;
    return 0;
}

int32_t SimDaqmx::DAQmxReadBinaryI16(DaqmxTaskHandle handle, int32_t samplesPerChannel, double timeout, int32_t fillMode,
                                     std::span<int16_t> data, int32_t& samplesPerChannelRead)
{
    log("DAQmxReadBinaryI16", handle, samplesPerChannel, timeout, fillMode, data);
    if (const auto status = injected("DAQmxReadBinaryI16"))
        return *status;
    return read(handle, samplesPerChannel, timeout, fillMode, data, samplesPerChannelRead,
                [](const Task&, int16_t code) { return code; });
}

int32_t SimDaqmx::DAQmxReadAnalogF64(DaqmxTaskHandle handle, int32_t samplesPerChannel, double timeout, int32_t fillMode,
                                     std::span<double> data, int32_t& samplesPerChannelRead)
{
    log("DAQmxReadAnalogF64", handle, samplesPerChannel, timeout, fillMode, data);
    if (const auto status = injected("DAQmxReadAnalogF64"))
        return *status;
    // The code is scaled by the width of the task's range, with no offset, so code 0 gives 0. For
    // -5 to 5, code 32767 gives 32767 * 10 / 65535, or about 4.9999.
    return read(handle, samplesPerChannel, timeout, fillMode, data, samplesPerChannelRead,
                [](const Task& task, int16_t code) { return code * (task.maximum - task.minimum) / FullScaleCodes; });
}

int32_t SimDaqmx::DAQmxGetAIResolution(DaqmxTaskHandle handle, const std::string& channel, uint32_t& bits)
{
    log("DAQmxGetAIResolution", handle, channel);
    Task* task = nullptr;
    if (const int32_t status = taskFor("DAQmxGetAIResolution", handle, task))
        return status;
    bits = 16;
    return 0;
}

int32_t SimDaqmx::DAQmxGetAIRngHigh(DaqmxTaskHandle handle, const std::string& channel, double& high)
{
    log("DAQmxGetAIRngHigh", handle, channel);
    Task* task = nullptr;
    if (const int32_t status = taskFor("DAQmxGetAIRngHigh", handle, task))
        return status;
    // The channel argument is only logged, because one range serves the whole task; it is 5 until
    // a channel is created.
    high = task->maximum;
    return 0;
}

int32_t SimDaqmx::DAQmxGetAIRngLow(DaqmxTaskHandle handle, const std::string& channel, double& low)
{
    log("DAQmxGetAIRngLow", handle, channel);
    Task* task = nullptr;
    if (const int32_t status = taskFor("DAQmxGetAIRngLow", handle, task))
        return status;
    low = task->minimum;
    return 0;
}

int32_t SimDaqmx::DAQmxWriteDigitalLines(DaqmxTaskHandle handle, int32_t samplesPerChannel, bool autoStart,
                                         double timeout, int32_t dataLayout, std::span<const uint8_t> data,
                                         int32_t& samplesPerChannelWritten)
{
    log("DAQmxWriteDigitalLines", handle, samplesPerChannel, autoStart, timeout, dataLayout, data);
    Task* task = nullptr;
    if (const int32_t status = taskFor("DAQmxWriteDigitalLines", handle, task))
        return status;
    if (task->outputLines.empty())
        return ErrorInvalidTask;
    // With autoStart the write goes ahead, but the task is not marked as started, so a later write
    // without it still needs DAQmxStartTask.
    if (!task->started && !autoStart)
        return ErrorTaskNotStarted;
    if (data.size() < task->outputLines.size())
        return ErrorBufferTooSmall;
    for (std::size_t i = 0; i < task->outputLines.size(); ++i)
        lines_[task->outputLines[i]] = data[i] ? 1 : 0;
    // The relay follows the stored level of its line, so a write that does not include that line
    // leaves the relay as it was.
    setRelayLine(lines_[RelayLine] != 0);
    samplesPerChannelWritten = samplesPerChannel;
    return 0;
}

// Takes no injected status, so the text of an injected error can still be fetched. Unlike copyText
// it shortens a text that does not fit: a buffer of 8 gets 7 characters and the terminating zero.
int32_t SimDaqmx::DAQmxGetErrorString(int32_t errorCode, std::span<char> text)
{
    log("DAQmxGetErrorString", errorCode, text);
    const std::string message = errorText(errorCode);
    if (text.empty())
        return static_cast<int32_t>(message.size() + 1);
    // The size query above has already returned for an empty buffer, so subtracting 1 cannot wrap
    // round.
    const std::size_t n = std::min(message.size(), text.size() - 1);
    std::memcpy(text.data(), message.data(), n);
    text[n] = '\0';
    return 0;
}

} // namespace harlo
