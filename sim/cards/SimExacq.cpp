/*
 * Plays an Exacq board that writes into memory owned by the caller. Buffer, sequence and clock
 * must be set before XDA_Ain_Start, which builds the schedule from them and starts the stream.
 * From then on the ring is handled as two halves: XDA_Ain_MB_Check and XDA_Ain_MB_Copy both
 * compare the halves filled so far with halvesCopied_, which the copy alone moves on. The relay is
 * separate from this and needs its port configured as output before a write has an effect.
 */
#include "SimExacq.h"

#include <algorithm>

namespace harlo {
int32_t SimExacq::XDA_Board_Init(int16_t board, int32_t options)
{
    log("XDA_Board_Init", board, options);
    if (!isBoard(board))
        return NoBoard;
    // Only the acquisition ends here; the attached ring, the sequence and the clock stay set.
    stream().stop();
    return 0;
}

int32_t SimExacq::XDA_Board_GetInfo(int16_t board, ExacqBoardInfo& info, int32_t size)
{
    log("XDA_Board_GetInfo", board, info.bytes, size);
    if (!isBoard(board))
        return NoBoard;
    // Clearing first makes the bytes that no field below sets read as zero.
    info.bytes.fill(0);
    info.setText(ExacqBoardInfo::NameOffset, ExacqBoardInfo::SerialOffset, config().product);
    info.setText(ExacqBoardInfo::SerialOffset, ExacqBoardInfo::SerialLength, config().serialText);
    info.setBoardType(config().deviceType);
    return 0;
}

int32_t SimExacq::XDA_Board_Cleanup(int16_t board, int32_t options)
{
    log("XDA_Board_Cleanup", board, options);
    // The stream stops before the view of the caller's memory is dropped. Both happen for a wrong
    // board number too; only the returned status differs.
    stream().stop();
    ring_ = {};
    return isBoard(board) ? 0 : NoBoard;
}

int32_t SimExacq::XDA_Dout_Config(int16_t board, int32_t port, int32_t mask, int32_t options)
{
    log("XDA_Dout_Config", board, port, mask, options);
    if (!isBoard(board))
        return NoBoard;
    // Other ports are accepted without effect, and any nonzero mask makes the whole relay port an
    // output.
    if (port == RelayPort)
        portIsOutput_ = mask != 0;
    return 0;
}

int32_t SimExacq::XDA_Dout_Write(int16_t board, int32_t port, int32_t line, int32_t value)
{
    log("XDA_Dout_Write", board, port, line, value);
    if (!isBoard(board))
        return NoBoard;
    // A write while the port is not an output still returns 0 but is not remembered, so it has to
    // be repeated after XDA_Dout_Config.
    if (port == RelayPort && line == RelayLine && portIsOutput_)
        setRelayLine(value != 0);
    return 0;
}

int32_t SimExacq::XDA_Ain_SetBufferSA(int16_t board, int32_t size, std::span<int16_t> buffer)
{
    log("XDA_Ain_SetBufferSA", board, size, buffer);
    if (!isBoard(board))
        return NoBoard;
    // A size of zero or less detaches the buffer, after which the caller may release it.
    if (size <= 0) {
        stream().stop();
        ring_ = {};
        return 0;
    }
    if (static_cast<std::size_t>(size) > buffer.size())
        return BadBuffer;
    // This is a view, not a copy: the caller's buffer must outlive its use here.
    ring_ = buffer.first(size);
    return 0;
}

int32_t SimExacq::XDA_Ain_SetParm(int16_t board, int32_t channels, int32_t parameter, double value)
{
    log("XDA_Ain_SetParm", board, channels, parameter, value);
    return isBoard(board) ? 0 : NoBoard;
}

int32_t SimExacq::XDA_Ain_SetSequence(int16_t board, int32_t channels, std::span<const int32_t> sequence,
                                      std::span<const double> ranges)
{
    log("XDA_Ain_SetSequence", board, channels, listed(sequence), listed(ranges));
    if (!isBoard(board))
        return NoBoard;
    // The negative count is raised to 0 before it turns unsigned, or -1 would become a huge number
    // and select the whole sequence. A count of 4 with 3 entries gives 3.
    const std::size_t n = std::min<std::size_t>(std::max(channels, 0), sequence.size());
    sequence_.assign(sequence.begin(), sequence.begin() + n);
    return 0;
}

int32_t SimExacq::XDA_Ain_SetClock(int16_t board, double clock, double& actual)
{
    log("XDA_Ain_SetClock", board, clock);
    if (!isBoard(board))
        return NoBoard;
    // The clock achieved, not the one requested, is kept for the scan time and reported back.
    clock_ = config().trueClock(clock);
    actual = clock_;
    return 0;
}

int32_t SimExacq::XDA_Ain_SetScanRate(int16_t board, double scanRate, double clock)
{
    // The rate has no effect on the timing, which XDA_Ain_Start derives from the clock and the
    // sequence length.
    log("XDA_Ain_SetScanRate", board, scanRate, clock);
    return isBoard(board) ? 0 : NoBoard;
}

int32_t SimExacq::XDA_Ain_Start(int16_t board, int32_t mode, int32_t size)
{
    log("XDA_Ain_Start", board, mode, size);
    if (const auto status = injected("XDA_Ain_Start"))
        return *status;
    if (!isBoard(board))
        return NoBoard;
    // The size must be at least 2, since a ring of 1 has halves of 0 samples.
    if (ring_.empty() || size <= 1 || static_cast<std::size_t>(size) > ring_.size() || sequence_.empty()
        || clock_ <= 0.0)
        return BadBuffer;
    ScanTiming timing;
    for (std::size_t j = 0; j < sequence_.size(); ++j)
        timing.entries.push_back({sequence_[j], 1, int(j)});
    // One conversion per clock period: 12 channels at 120000 Hz make a scan of 100 microseconds.
    timing.scanSeconds = sequence_.size() * (1.0 / clock_);
    stream().start(timing, ring_.first(size), clock().tickCount());
    halvesCopied_ = 0;
    return 0;
}

int32_t SimExacq::XDA_Ain_MB_Check(int16_t board, int32_t& ready, int32_t& info)
{
    log("XDA_Ain_MB_Check", board);
    if (const auto status = pollFault())
        return *status;
    if (!isBoard(board))
        return NoBoard;
    const uint64_t delivered = catchUp();
    // With a ring of 1000 and 1200 samples delivered, two halves of 500 are full; ready is 1 while
    // fewer than two are counted as copied, and info is 200. A half size of 0 is tested first to
    // avoid dividing by it.
    ready = halfSize() && delivered / halfSize() > halvesCopied_ ? 1 : 0;
    info = static_cast<int32_t>(delivered % std::max<std::size_t>(1, stream().ringSize()));
    return 0;
}

int32_t SimExacq::XDA_Ain_MB_Copy(int16_t board, int32_t& count, std::span<int16_t> dest)
{
    log("XDA_Ain_MB_Copy", board, dest);
    count = 0;
    if (!isBoard(board))
        return NoBoard;
    const uint64_t half = halfSize();
    const uint64_t filled = half ? catchUp() / half : 0;
    if (filled <= halvesCopied_)
        return NotReady;
    // The half the card is writing now was filled two halves ago.
    if (filled - halvesCopied_ >= 2)
        halvesCopied_ = filled - 1;
    // Even halves lie at the start of the ring, odd ones in its second part. With 5 filled and 2
    // copied, halves 2 and 3 are given up and half 4 is read from offset 0.
    const std::size_t from = (halvesCopied_ % 2) * half;
    // A shorter dest receives the beginning of the half, yet the half counts as copied in full.
    const std::size_t n = std::min<std::size_t>(half, dest.size());
    std::copy_n(ring_.begin() + from, n, dest.begin());
    ++halvesCopied_;
    count = static_cast<int32_t>(n);
    return 0;
}

int32_t SimExacq::XDA_Ain_Stop(int16_t board)
{
    log("XDA_Ain_Stop", board);
    catchUp();
    stream().stop();
    return isBoard(board) ? 0 : NoBoard;
}

} // namespace harlo
