#pragma once

#include "NiDaq.h"
#include "SimCard.h"

#include <vector>

namespace harlo {

// A simulated traditional NI-DAQ card, device 1. It fills the caller's ring:
// SCAN_Start scans the SCAN_Setup list every `scanInterval` ticks (0: one
// scan right after the other) with the
// channels `sampleInterval` ticks apart; Lab_ISCAN_Start converts the
// physical channels from channelCount - 1 down to 0, one every
// `sampleInterval` ticks. Every timebase code counts ticks of the card's one
// base clock. Device types 31, 36, 53, 267, 269 and 271 are 12-bit cards.
// Init_DA_Brds stops any acquisition and returns the digital lines to inputs,
// so the relay line is low until it is configured as an output again.
class SimNiDaq final : public SimCard, public NiDaq {
public:
    using SimCard::SimCard;

    int16_t Init_DA_Brds(int16_t device, int16_t& deviceTypeCode) override;
    int16_t Get_DAQ_Device_Info(int16_t device, int32_t infoType, int32_t& value) override;
    int16_t DIG_Line_Config(int16_t device, int16_t port, int16_t line, int16_t direction) override;
    int16_t DIG_Out_Line(int16_t device, int16_t port, int16_t line, int16_t state) override;
    int16_t DAQ_Clear(int16_t device) override;
    int16_t AI_Configure(int16_t device, int16_t channel, int16_t inputMode, int16_t inputRange, int16_t polarity,
                         int16_t driveAisSense) override;
    int16_t DAQ_DB_Config(int16_t device, int16_t doubleBuffered) override;
    int16_t SCAN_Setup(int16_t device, int16_t channelCount, std::span<const int16_t> channels,
                       std::span<const int16_t> gains) override;
    int16_t SCAN_Start(int16_t device, std::span<int16_t> buffer, int32_t count, int16_t sampleTimebase,
                       uint16_t sampleInterval, int16_t scanTimebase, uint16_t scanInterval) override;
    int16_t Lab_ISCAN_Start(int16_t device, int16_t channelCount, int16_t gain, std::span<int16_t> buffer,
                            int32_t count, int16_t timebase, uint16_t sampleInterval, uint16_t scanInterval) override;
    int16_t DAQ_Check(int16_t device, int16_t& stopped, int32_t& retrieved) override;
    int16_t Lab_ISCAN_Check(int16_t device, int16_t& stopped, int32_t& retrieved,
                            std::span<int16_t> finalScanOrder) override;

    bool twelveBit() const;

    static constexpr int16_t NoSuchDevice = -60;
    static constexpr int16_t BadInfoType = -10012;
    static constexpr int16_t LineNotOutput = -10403;
    static constexpr int16_t TransferInProgress = -10608;
    static constexpr int16_t BadBuffer = -10444;

private:
    int16_t startScan(std::span<int16_t> buffer, int32_t count, const ScanTiming& timing);
    int16_t check(int32_t& retrieved);
    double tickSeconds() const { return 1.0 / config().trueClock(config().baseClock); }

    std::vector<int16_t> scanList_;
    bool relayIsOutput_ = false;
    int relayLatch_ = 0;
};

} // namespace harlo
