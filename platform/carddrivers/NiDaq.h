#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace harlo {

// The traditional NI-DAQ driver, as the acquisition code calls it. Every call
// returns a 16-bit status, 0 for success. The driver fills the caller's ring
// buffer continuously once a scan is started, until DAQ_Clear.
class NiDaq {
public:
    // The information code of Get_DAQ_Device_Info that reads the serial.
    static constexpr int32_t SerialNumberInfo = 15280;

    virtual ~NiDaq() = default;

    // Initialises the device; `deviceTypeCode` receives the device type.
    virtual int16_t Init_DA_Brds(int16_t device, int16_t& deviceTypeCode) = 0;
    virtual int16_t Get_DAQ_Device_Info(int16_t device, int32_t infoType, int32_t& value) = 0;
    // Port 0, line 2 is the impedance relay line.
    virtual int16_t DIG_Line_Config(int16_t device, int16_t port, int16_t line, int16_t direction) = 0;
    virtual int16_t DIG_Out_Line(int16_t device, int16_t port, int16_t line, int16_t state) = 0;
    // Stops and releases the acquisition.
    virtual int16_t DAQ_Clear(int16_t device) = 0;
    virtual int16_t AI_Configure(int16_t device, int16_t channel, int16_t inputMode, int16_t inputRange,
                                 int16_t polarity, int16_t driveAisSense) = 0;
    virtual int16_t DAQ_DB_Config(int16_t device, int16_t doubleBuffered) = 0;
    // The scan list, in scan order.
    virtual int16_t SCAN_Setup(int16_t device, int16_t channelCount, std::span<const int16_t> channels,
                               std::span<const int16_t> gains) = 0;
    // One scan every `scanInterval` ticks of the scan timebase, the channels
    // of a scan `sampleInterval` ticks of the sample timebase apart, into a
    // ring of `count` samples.
    virtual int16_t SCAN_Start(int16_t device, std::span<int16_t> buffer, int32_t count, int16_t sampleTimebase,
                               uint16_t sampleInterval, int16_t scanTimebase, uint16_t scanInterval) = 0;
    // Interval scanning of the physical channels 0 to channelCount - 1 with
    // no channel list: one conversion every `sampleInterval` ticks.
    virtual int16_t Lab_ISCAN_Start(int16_t device, int16_t channelCount, int16_t gain, std::span<int16_t> buffer,
                                    int32_t count, int16_t timebase, uint16_t sampleInterval,
                                    uint16_t scanInterval) = 0;
    // `retrieved`: the ring position written next, in samples of all channels.
    virtual int16_t DAQ_Check(int16_t device, int16_t& stopped, int32_t& retrieved) = 0;
    virtual int16_t Lab_ISCAN_Check(int16_t device, int16_t& stopped, int32_t& retrieved,
                                    std::span<int16_t> finalScanOrder) = 0;

    // The driver that is not installed: every call throws DriverUnavailable.
    static std::unique_ptr<NiDaq> absent();
};

} // namespace harlo
