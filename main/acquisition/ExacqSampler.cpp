/*
 * Samples with an Exacq board through two buffers: the driver fills the attached ring, and a
 * filled half is copied into a buffer of half the size, from which the caller's block is taken
 * with the sign scale applied. start sizes both buffers, so it must run before the other methods,
 * and a copy belongs after a check that found a half ready.
 */
#include "ExacqSampler.h"

#include "AcquisitionMessages.h"
#include "ScanBlockCopy.h"

#include <algorithm>
#include <cmath>

namespace harlo {

int32_t ExacqSampler::start()
{
    const AcquisitionParameters& p = c_.parameters;
    Exacq& exacq = *c_.drivers.exacq;
    const int16_t board = c_.card.ExacqBoard;
    const int16_t C = p.ChannelCount;
    ExacqRing.assign(std::size_t(p.RingSize), 0);
    // Room for half the ring: a RingSize of 6000 gives 2999 + 1 = 3000 samples.
    ExacqBuffer.assign(std::size_t(std::nearbyint(p.RingSize / 2.0 - 1.0)) + 1, 0);
    lastCopyCount_ = 0;
    exacq.XDA_Ain_SetParm(board, C, 3, 1.0);
    exacq.XDA_Ain_SetParm(board, C, 4, 2.0);
    exacq.XDA_Ain_SetBufferSA(board, p.RingSize, ExacqRing);
    exacq.XDA_Ain_SetSequence(board, C, channels_, ranges_);
    double actual = 0.0;
    exacq.XDA_Ain_SetClock(board, std::nearbyint(C * double(p.SampleRate)), actual);
    exacq.XDA_Ain_SetScanRate(board, 0.0, actual);
    return exacq.XDA_Ain_Start(board, 1, p.RingSize);
}

void ExacqSampler::copyHalf()
{
    c_.drivers.exacq->XDA_Ain_MB_Copy(c_.card.ExacqBoard, lastCopyCount_, ExacqBuffer);
}

std::optional<int32_t> ExacqSampler::firstBlock(std::span<int16_t> block, int32_t, int32_t count, uint32_t timeoutMs)
{
    Exacq& exacq = *c_.drivers.exacq;
    const bool there = waitOnClock(c_.clock, timeoutMs, [&] {
        int32_t ready = 0;
        int32_t info = 0;
        exacq.XDA_Ain_MB_Check(c_.card.ExacqBoard, ready, info);
        return ready != 0;
    });
    if (!there)
        return std::nullopt;
    copyHalf();
    // One half holds the whole first block only when the phase lock asks
    // for no more than it.
    const int32_t n = std::min<int32_t>(count, int32_t(ExacqBuffer.size()));
    CopyScanBlockExacq({ExacqBuffer, int32_t(ExacqBuffer.size()), c_.card.SignScale}, 0, block, 0, n);
    return n;
}

// The ready flag tells of a new half; the count is merely the one held since the last copy. A
// status other than 0 goes to endOnCardError.
CardPoll ExacqSampler::poll()
{
    int32_t ready = 0;
    int32_t info = 0;
    if (const int32_t status = c_.drivers.exacq->XDA_Ain_MB_Check(c_.card.ExacqBoard, ready, info))
        endOnCardError(status);
    return {lastCopyCount_, ready != 0};
}

// The request's read position plays no part: the block is taken from the start of the half just
// copied.
int32_t ExacqSampler::copyBlock(std::span<int16_t> data, const BlockRequest& request)
{
    copyHalf();
    CopyScanBlockExacq({ExacqBuffer, int32_t(ExacqBuffer.size()), c_.card.SignScale}, 0, data, 0,
                       request.blockLength);
    return request.blockLength;
}

int16_t ExacqSampler::stop()
{
    Exacq& exacq = *c_.drivers.exacq;
    const int16_t board = c_.card.ExacqBoard;
    // The board stops first, so that it is no longer filling the ring when the ring is detached.
    exacq.XDA_Ain_Stop(board);
    exacq.XDA_Ain_SetBufferSA(board, 0, ExacqRing);
    exacq.XDA_Ain_SetBufferSA(board, 0, ExacqBuffer);
    exacq.XDA_Board_Cleanup(board, 0);
    releaseExacqOutputs(exacq, board);
    return 0;
}

void releaseExacqOutputs(Exacq& exacq, int16_t board)
{
    exacq.XDA_Dout_Config(board, 0, -1, 0);
    exacq.XDA_Dout_Write(board, 0, 2, 0);
}

} // namespace harlo
