#pragma once

#include "Daqmx.h"
#include "SimCard.h"

#include <array>
#include <map>
#include <vector>

namespace harlo {

// A simulated NI-DAQmx device (or several names for one device). Analog
// input tasks sample their channel list at the configured rate per channel
// (off by the configured deviation) into the task's input buffer; a reader
// that falls a whole buffer behind gets the overwrite error, a read that
// waits longer than its time-out the time-out error. Reading waits on the
// clock, so a virtual clock simply moves on. Resetting the device aborts its
// tasks and drives every digital output line low.
class SimDaqmx : public SimCard, public Daqmx {
public:
    using SimCard::SimCard;

    static constexpr int32_t ErrorSamplesOverwritten = -200279;
    static constexpr int32_t ErrorReadTimeout = -200284;
    static constexpr int32_t ErrorInvalidTask = -200088;
    static constexpr int32_t ErrorInvalidDevice = -200220;
    static constexpr int32_t ErrorInvalidChannel = -200170;
    static constexpr int32_t ErrorChannelAlreadyInTask = -200489;
    static constexpr int32_t ErrorBufferTooSmall = -200228;
    static constexpr int32_t ErrorInvalidTiming = -200077;
    static constexpr int32_t ErrorResourceReserved = -50103;
    static constexpr int32_t ErrorTaskNotStarted = -200474;

    int32_t DAQmxGetSysDevNames(std::span<char> names) override;
    int32_t DAQmxGetDevProductType(const std::string& device, std::span<char> type) override;
    int32_t DAQmxGetDevSerialNum(const std::string& device, uint32_t& serial) override;
    int32_t DAQmxResetDevice(const std::string& device) override;
    int32_t DAQmxCreateTask(const std::string& name, DaqmxTaskHandle& task) override;
    int32_t DAQmxStartTask(DaqmxTaskHandle task) override;
    int32_t DAQmxStopTask(DaqmxTaskHandle task) override;
    int32_t DAQmxClearTask(DaqmxTaskHandle task) override;
    int32_t DAQmxCreateAIVoltageChan(DaqmxTaskHandle task, const std::string& physicalChannels, const std::string& name,
                                     int32_t terminalConfig, double minimum, double maximum, int32_t units,
                                     const std::string& customScale) override;
    int32_t DAQmxCreateDOChan(DaqmxTaskHandle task, const std::string& lines, const std::string& name,
                              int32_t grouping) override;
    int32_t DAQmxGetSampClkMaxRate(DaqmxTaskHandle task, double& rate) override;
    int32_t DAQmxCfgSampClkTiming(DaqmxTaskHandle task, const std::string& source, double rate, int32_t activeEdge,
                                  int32_t sampleMode, uint64_t samplesPerChannel) override;
    int32_t DAQmxSetBufInputBufSize(DaqmxTaskHandle task, uint32_t samplesPerChannel) override;
    int32_t DAQmxGetSampClkRate(DaqmxTaskHandle task, double& rate) override;
    int32_t DAQmxGetReadAvailSampPerChan(DaqmxTaskHandle task, uint32_t& available) override;
    int32_t DAQmxReadBinaryI16(DaqmxTaskHandle task, int32_t samplesPerChannel, double timeout, int32_t fillMode,
                               std::span<int16_t> data, int32_t& samplesPerChannelRead) override;
    int32_t DAQmxReadAnalogF64(DaqmxTaskHandle task, int32_t samplesPerChannel, double timeout, int32_t fillMode,
                               std::span<double> data, int32_t& samplesPerChannelRead) override;
    int32_t DAQmxGetAIResolution(DaqmxTaskHandle task, const std::string& channel, uint32_t& bits) override;
    int32_t DAQmxGetAIRngHigh(DaqmxTaskHandle task, const std::string& channel, double& high) override;
    int32_t DAQmxGetAIRngLow(DaqmxTaskHandle task, const std::string& channel, double& low) override;
    int32_t DAQmxWriteDigitalLines(DaqmxTaskHandle task, int32_t samplesPerChannel, bool autoStart, double timeout,
                                   int32_t dataLayout, std::span<const uint8_t> data,
                                   int32_t& samplesPerChannelWritten) override;
    int32_t DAQmxGetErrorString(int32_t errorCode, std::span<char> text) override;

    // The level of digital line n of port 0.
    int digitalLine(int line) const { return lines_[line]; }
    // The tasks that exist (created and not cleared).
    std::size_t taskCount() const { return tasks_.size(); }
    // The analog inputs a task scans, in scan order; none for a task that
    // does not exist.
    std::vector<int> taskInputs(DaqmxTaskHandle task) const;

private:
    // One physical channel, such as Dev2/ai5: its device and its number.
    struct PhysicalChannel {
        std::string device;
        int number = 0;
        std::string name(const std::string& kind) const { return device + '/' + kind + std::to_string(number); }
    };

    struct Task {
        std::vector<int> inputs;             // physical analog inputs, in scan order
        std::vector<std::string> inputNames; // their physical channels, such as Dev2/ai5
        std::vector<int> outputLines; // digital lines of port 0
        double minimum = -5.0;
        double maximum = 5.0;
        double rate = 0.0;            // per channel, as asked
        uint32_t bufferSize = 0;      // per channel; 0 until configured
        bool started = false;
        bool aborted = false;
        std::vector<int16_t> buffer;
        uint64_t scansRead = 0;
    };

    Task* find(DaqmxTaskHandle task);
    // The task of a call, after the status the configuration injects into it.
    int32_t taskFor(std::string_view call, DaqmxTaskHandle handle, Task*& task);
    bool isDevice(const std::string& device) const;
    std::optional<std::vector<PhysicalChannel>> parseChannels(const std::string& list, const std::string& kind) const;
    int32_t startInput(Task& task);
    void stopInput(DaqmxTaskHandle handle);
    int32_t waitFor(Task& task, int32_t scans, double timeout);
    uint64_t scansAvailable(Task& task);
    template <typename T, typename Convert>
    int32_t read(DaqmxTaskHandle handle, int32_t scans, double timeout, int32_t fillMode, std::span<T> data,
                 int32_t& read, Convert convert);
    void dropLinesLow() { lines_.fill(0); setRelayLine(false); }

    std::map<DaqmxTaskHandle, Task> tasks_;
    DaqmxTaskHandle nextTask_ = 1;
    std::array<int, 8> lines_ {};
    DaqmxTaskHandle runningInput_ = 0;
};

} // namespace harlo
