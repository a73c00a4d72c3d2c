#pragma once

#include "Exacq.h"
#include "SimCard.h"

#include <vector>

namespace harlo {

// A simulated Exacq board at the configured board number. It converts the
// sequence's channels one after the other at the clock it reports as
// achieved (the requested clock off by the configured deviation), into the
// ring the caller attached. The ring is two halves: XDA_Ain_MB_Check reports
// a filled half not yet copied and XDA_Ain_MB_Copy hands out the oldest one;
// a half that the card has begun to overwrite is lost.
class SimExacq final : public SimCard, public Exacq {
public:
    using SimCard::SimCard;

    int32_t XDA_Board_Init(int16_t board, int32_t options) override;
    int32_t XDA_Board_GetInfo(int16_t board, ExacqBoardInfo& info, int32_t size) override;
    int32_t XDA_Board_Cleanup(int16_t board, int32_t options) override;
    int32_t XDA_Dout_Config(int16_t board, int32_t port, int32_t mask, int32_t options) override;
    int32_t XDA_Dout_Write(int16_t board, int32_t port, int32_t line, int32_t value) override;
    int32_t XDA_Ain_SetBufferSA(int16_t board, int32_t size, std::span<int16_t> buffer) override;
    int32_t XDA_Ain_SetParm(int16_t board, int32_t channels, int32_t parameter, double value) override;
    int32_t XDA_Ain_SetSequence(int16_t board, int32_t channels, std::span<const int32_t> sequence,
                                std::span<const double> ranges) override;
    int32_t XDA_Ain_SetClock(int16_t board, double clock, double& actual) override;
    int32_t XDA_Ain_SetScanRate(int16_t board, double scanRate, double clock) override;
    int32_t XDA_Ain_Start(int16_t board, int32_t mode, int32_t size) override;
    int32_t XDA_Ain_MB_Check(int16_t board, int32_t& ready, int32_t& info) override;
    int32_t XDA_Ain_MB_Copy(int16_t board, int32_t& count, std::span<int16_t> dest) override;
    int32_t XDA_Ain_Stop(int16_t board) override;

    static constexpr int32_t NoBoard = -1;
    static constexpr int32_t NotReady = -2;
    static constexpr int32_t BadBuffer = -3;

private:
    bool isBoard(int16_t board) const { return config().board > 0 && board == config().board; }
    uint64_t halfSize() { return stream().ringSize() / 2; }

    std::span<int16_t> ring_;
    std::vector<int32_t> sequence_;
    double clock_ = 0.0;
    bool portIsOutput_ = false;
    uint64_t halvesCopied_ = 0;
};

} // namespace harlo
