#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace harlo {

// The board information record that XDA_Board_GetInfo fills (3072 bytes):
// the board name at bytes 0-63, the serial text at 64-79, the board type as a
// little-endian 32-bit integer at 80-83.
struct ExacqBoardInfo {
    static constexpr std::size_t NameOffset = 0;
    static constexpr std::size_t SerialOffset = 64;
    static constexpr std::size_t SerialLength = 16;
    static constexpr std::size_t BoardTypeOffset = 80;
    std::array<uint8_t, 3072> bytes {};

    int32_t boardType() const;
    void setBoardType(int32_t type);
    void setText(std::size_t offset, std::size_t length, const std::string& text);
};

// The programs look for their Exacq board among the board numbers 1 to this.
inline constexpr int16_t HighestExacqBoard = 63;

// The Exacq card driver, as the acquisition code calls it. Every call returns
// a 32-bit status, 0 for success. The meaning of the numeric arguments the
// program only passes through is the driver's; the simulated card reads
// XDA_Dout_Write as (port, line, level).
//
// Multi-buffer acquisition: the ring attached by XDA_Ain_SetBufferSA is two
// halves; XDA_Ain_MB_Check reports a filled half that was not yet copied,
// XDA_Ain_MB_Copy copies the oldest such half.
class Exacq {
public:
    virtual ~Exacq() = default;

    virtual int32_t XDA_Board_Init(int16_t board, int32_t options) = 0;
    virtual int32_t XDA_Board_GetInfo(int16_t board, ExacqBoardInfo& info, int32_t size) = 0;
    virtual int32_t XDA_Board_Cleanup(int16_t board, int32_t options) = 0;
    virtual int32_t XDA_Dout_Config(int16_t board, int32_t port, int32_t mask, int32_t options) = 0;
    virtual int32_t XDA_Dout_Write(int16_t board, int32_t port, int32_t line, int32_t value) = 0;
    // Attaches the caller's ring of `size` samples; size 0 detaches it.
    virtual int32_t XDA_Ain_SetBufferSA(int16_t board, int32_t size, std::span<int16_t> buffer) = 0;
    virtual int32_t XDA_Ain_SetParm(int16_t board, int32_t channels, int32_t parameter, double value) = 0;
    // The scan order and the input range of each entry.
    virtual int32_t XDA_Ain_SetSequence(int16_t board, int32_t channels, std::span<const int32_t> sequence,
                                        std::span<const double> ranges) = 0;
    // The aggregate conversion clock; `actual` receives the clock achieved.
    virtual int32_t XDA_Ain_SetClock(int16_t board, double clock, double& actual) = 0;
    virtual int32_t XDA_Ain_SetScanRate(int16_t board, double scanRate, double clock) = 0;
    virtual int32_t XDA_Ain_Start(int16_t board, int32_t mode, int32_t size) = 0;
    virtual int32_t XDA_Ain_MB_Check(int16_t board, int32_t& ready, int32_t& info) = 0;
    // `count` receives the samples copied; never more than `dest` holds.
    virtual int32_t XDA_Ain_MB_Copy(int16_t board, int32_t& count, std::span<int16_t> dest) = 0;
    virtual int32_t XDA_Ain_Stop(int16_t board) = 0;

    // The driver that is not installed: every call throws DriverUnavailable.
    static std::unique_ptr<Exacq> absent();
};

} // namespace harlo
