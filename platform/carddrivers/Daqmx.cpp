/*
 * Supplies the Daqmx backend for a machine without the driver. Each call ends in missing(), which
 * throws DriverUnavailable instead of returning a status code, so callers must be ready for an
 * exception and not only for a negative result.
 */
#include "Daqmx.h"

#include "DriverUnavailable.h"

namespace harlo {
namespace {

// A pure virtual function added to Daqmx needs an override here too, or absent() no longer
// compiles.
class AbsentDaqmx final : public Daqmx {
public:
    int32_t DAQmxGetSysDevNames(std::span<char>) override { missing(); }
    int32_t DAQmxGetDevProductType(const std::string&, std::span<char>) override { missing(); }
    int32_t DAQmxGetDevSerialNum(const std::string&, uint32_t&) override { missing(); }
    int32_t DAQmxResetDevice(const std::string&) override { missing(); }
    // The handle is not set, since the throw comes first.
    int32_t DAQmxCreateTask(const std::string&, DaqmxTaskHandle&) override { missing(); }
    int32_t DAQmxStartTask(DaqmxTaskHandle) override { missing(); }
    int32_t DAQmxStopTask(DaqmxTaskHandle) override { missing(); }
    // Clean-up calls throw as well: one made from a destructor must catch the exception there, or
    // the program ends.
    int32_t DAQmxClearTask(DaqmxTaskHandle) override { missing(); }
    int32_t DAQmxCreateAIVoltageChan(DaqmxTaskHandle, const std::string&, const std::string&, int32_t, double, double,
                                     int32_t, const std::string&) override
    {
        missing();
    }
    int32_t DAQmxCreateDOChan(DaqmxTaskHandle, const std::string&, const std::string&, int32_t) override { missing(); }
    int32_t DAQmxGetSampClkMaxRate(DaqmxTaskHandle, double&) override { missing(); }
    int32_t DAQmxCfgSampClkTiming(DaqmxTaskHandle, const std::string&, double, int32_t, int32_t, uint64_t) override
    {
        missing();
    }
    int32_t DAQmxSetBufInputBufSize(DaqmxTaskHandle, uint32_t) override { missing(); }
    int32_t DAQmxGetSampClkRate(DaqmxTaskHandle, double&) override { missing(); }
    int32_t DAQmxGetReadAvailSampPerChan(DaqmxTaskHandle, uint32_t&) override { missing(); }
    // The buffer and the sample count keep their former values and hold no result after the
    // exception.
    int32_t DAQmxReadBinaryI16(DaqmxTaskHandle, int32_t, double, int32_t, std::span<int16_t>, int32_t&) override
    {
        missing();
    }
    int32_t DAQmxReadAnalogF64(DaqmxTaskHandle, int32_t, double, int32_t, std::span<double>, int32_t&) override
    {
        missing();
    }
    int32_t DAQmxGetAIResolution(DaqmxTaskHandle, const std::string&, uint32_t&) override { missing(); }
    int32_t DAQmxGetAIRngHigh(DaqmxTaskHandle, const std::string&, double&) override { missing(); }
    int32_t DAQmxGetAIRngLow(DaqmxTaskHandle, const std::string&, double&) override { missing(); }
    int32_t DAQmxWriteDigitalLines(DaqmxTaskHandle, int32_t, bool, double, int32_t, std::span<const uint8_t>,
                                   int32_t&) override
    {
        missing();
    }
    // Looking up an error text throws too, so the message has to come from the exception.
    int32_t DAQmxGetErrorString(int32_t, std::span<char>) override { missing(); }

private:
    // [[noreturn]] lets the int32_t overrides end without a return statement.
    [[noreturn]] static void missing() { throw DriverUnavailable("NI-DAQmx"); }
};

} // namespace

// Each call makes a new object owned by the caller; CardDrivers turns it into a shared pointer.
std::unique_ptr<Daqmx> Daqmx::absent() { return std::make_unique<AbsentDaqmx>(); }

} // namespace harlo
