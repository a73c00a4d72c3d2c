#include "Daqmx.h"

#include "DriverUnavailable.h"

namespace harlo {
namespace {

class AbsentDaqmx final : public Daqmx {
public:
    int32_t DAQmxGetSysDevNames(std::span<char>) override { missing(); }
    int32_t DAQmxGetDevProductType(const std::string&, std::span<char>) override { missing(); }
    int32_t DAQmxGetDevSerialNum(const std::string&, uint32_t&) override { missing(); }
    int32_t DAQmxResetDevice(const std::string&) override { missing(); }
    int32_t DAQmxCreateTask(const std::string&, DaqmxTask&) override { missing(); }
    int32_t DAQmxStartTask(DaqmxTask) override { missing(); }
    int32_t DAQmxStopTask(DaqmxTask) override { missing(); }
    int32_t DAQmxClearTask(DaqmxTask) override { missing(); }
    int32_t DAQmxCreateAIVoltageChan(DaqmxTask, const std::string&, const std::string&, int32_t, double, double,
                                     int32_t, const std::string&) override
    {
        missing();
    }
    int32_t DAQmxCreateDOChan(DaqmxTask, const std::string&, const std::string&, int32_t) override { missing(); }
    int32_t DAQmxGetSampClkMaxRate(DaqmxTask, double&) override { missing(); }
    int32_t DAQmxCfgSampClkTiming(DaqmxTask, const std::string&, double, int32_t, int32_t, uint64_t) override
    {
        missing();
    }
    int32_t DAQmxSetBufInputBufSize(DaqmxTask, uint32_t) override { missing(); }
    int32_t DAQmxGetSampClkRate(DaqmxTask, double&) override { missing(); }
    int32_t DAQmxGetReadAvailSampPerChan(DaqmxTask, uint32_t&) override { missing(); }
    int32_t DAQmxReadBinaryI16(DaqmxTask, int32_t, double, int32_t, std::span<int16_t>, int32_t&) override
    {
        missing();
    }
    int32_t DAQmxReadAnalogF64(DaqmxTask, int32_t, double, int32_t, std::span<double>, int32_t&) override
    {
        missing();
    }
    int32_t DAQmxGetAIResolution(DaqmxTask, const std::string&, uint32_t&) override { missing(); }
    int32_t DAQmxGetAIRngHigh(DaqmxTask, const std::string&, double&) override { missing(); }
    int32_t DAQmxGetAIRngLow(DaqmxTask, const std::string&, double&) override { missing(); }
    int32_t DAQmxWriteDigitalLines(DaqmxTask, int32_t, bool, double, int32_t, std::span<const uint8_t>,
                                   int32_t&) override
    {
        missing();
    }
    int32_t DAQmxGetErrorString(int32_t, std::span<char>) override { missing(); }

private:
    [[noreturn]] static void missing() { throw DriverUnavailable("NI-DAQmx"); }
};

} // namespace

std::unique_ptr<Daqmx> Daqmx::absent() { return std::make_unique<AbsentDaqmx>(); }

} // namespace harlo
