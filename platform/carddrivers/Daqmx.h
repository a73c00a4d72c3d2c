#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace harlo {

using DaqmxTaskHandle = uint32_t;

// The NI-DAQmx driver, as the acquisition code calls it. Every call returns a
// 32-bit status: 0 success, positive a warning, negative an error, whose text
// DAQmxGetErrorString gives.
class Daqmx {
public:
    // Values the program passes, with the driver's meaning.
    static constexpr int32_t TerminalReferencedSingleEnded = 10083;
    static constexpr int32_t UnitsVolts = 10348;
    static constexpr int32_t EdgeRising = 10280;
    static constexpr int32_t ContinuousSamples = 10123;
    static constexpr int32_t GroupByChannel = 0;
    static constexpr int32_t GroupByScanNumber = 1;
    static constexpr int32_t OneChannelForAllLines = 1;

    // The maximum sample clocks (DAQmxGetSampClkMaxRate, samples a second)
    // by which the programs know the two NI-DAQmx card families they work
    // with; a card of any other is none of theirs.
    static constexpr double Family6MaxRate = 250000.0;
    static constexpr double Family7MaxRate = 1250000.0;

    virtual ~Daqmx() = default;

    // The device names, separated by ", ", NUL-terminated in `names`.
    virtual int32_t DAQmxGetSysDevNames(std::span<char> names) = 0;
    virtual int32_t DAQmxGetDevProductType(const std::string& device, std::span<char> type) = 0;
    virtual int32_t DAQmxGetDevSerialNum(const std::string& device, uint32_t& serial) = 0;
    // Aborts every task of the device and returns it to its initial state.
    virtual int32_t DAQmxResetDevice(const std::string& device) = 0;

    virtual int32_t DAQmxCreateTask(const std::string& name, DaqmxTaskHandle& task) = 0;
    virtual int32_t DAQmxStartTask(DaqmxTaskHandle task) = 0;
    virtual int32_t DAQmxStopTask(DaqmxTaskHandle task) = 0;
    virtual int32_t DAQmxClearTask(DaqmxTaskHandle task) = 0;

    // Physical channels such as "Dev1/ai0,Dev1/ai3" or "Dev1/ai0:3"; their
    // order is the order within a scan.
    virtual int32_t DAQmxCreateAIVoltageChan(DaqmxTaskHandle task, const std::string& physicalChannels,
                                             const std::string& name, int32_t terminalConfig, double minimum,
                                             double maximum, int32_t units, const std::string& customScale) = 0;
    // Lines such as "Dev1/port0/line0:7".
    virtual int32_t DAQmxCreateDOChan(DaqmxTaskHandle task, const std::string& lines, const std::string& name,
                                      int32_t grouping) = 0;

    virtual int32_t DAQmxGetSampClkMaxRate(DaqmxTaskHandle task, double& rate) = 0;
    // `rate` per channel.
    virtual int32_t DAQmxCfgSampClkTiming(DaqmxTaskHandle task, const std::string& source, double rate, int32_t activeEdge,
                                          int32_t sampleMode, uint64_t samplesPerChannel) = 0;
    virtual int32_t DAQmxSetBufInputBufSize(DaqmxTaskHandle task, uint32_t samplesPerChannel) = 0;
    virtual int32_t DAQmxGetSampClkRate(DaqmxTaskHandle task, double& rate) = 0;

    virtual int32_t DAQmxGetReadAvailSampPerChan(DaqmxTaskHandle task, uint32_t& available) = 0;
    // Waits until `samplesPerChannel` are there or `timeout` seconds passed;
    // raw codes, interleaved by scan when fillMode is GroupByScanNumber.
    virtual int32_t DAQmxReadBinaryI16(DaqmxTaskHandle task, int32_t samplesPerChannel, double timeout, int32_t fillMode,
                                       std::span<int16_t> data, int32_t& samplesPerChannelRead) = 0;
    // The same in volts.
    virtual int32_t DAQmxReadAnalogF64(DaqmxTaskHandle task, int32_t samplesPerChannel, double timeout, int32_t fillMode,
                                       std::span<double> data, int32_t& samplesPerChannelRead) = 0;
    virtual int32_t DAQmxGetAIResolution(DaqmxTaskHandle task, const std::string& channel, uint32_t& bits) = 0;
    virtual int32_t DAQmxGetAIRngHigh(DaqmxTaskHandle task, const std::string& channel, double& high) = 0;
    virtual int32_t DAQmxGetAIRngLow(DaqmxTaskHandle task, const std::string& channel, double& low) = 0;

    // One value per line; line 2 of port 0 is the impedance relay line.
    virtual int32_t DAQmxWriteDigitalLines(DaqmxTaskHandle task, int32_t samplesPerChannel, bool autoStart, double timeout,
                                           int32_t dataLayout, std::span<const uint8_t> data,
                                           int32_t& samplesPerChannelWritten) = 0;

    // The text of an error code. With an empty `text` the result is the size
    // the text needs, its terminating NUL included.
    virtual int32_t DAQmxGetErrorString(int32_t errorCode, std::span<char> text) = 0;

    // The driver that is not installed: every call throws DriverUnavailable.
    static std::unique_ptr<Daqmx> absent();
};

} // namespace harlo
