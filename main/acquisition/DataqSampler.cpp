/*
 * Passes samples from the ring that the DATAQ driver keeps straight into the caller's block, with
 * no buffer in between. The wait for the first block, the polls and the copies all use buffer 0,
 * which stop frees, so no copy may follow it.
 */
#include "DataqSampler.h"

#include "ScanBlockCopy.h"

namespace harlo {

int32_t DataqSampler::start() { return c_.drivers.dataq->di_start_scan(); }

std::optional<int32_t> DataqSampler::firstBlock(std::span<int16_t> block, int32_t, int32_t count, uint32_t timeoutMs)
{
    Dataq& dataq = *c_.drivers.dataq;
    // The position is unsigned: a first block of more than 32 767 samples
    // would never be seen as there when compared signed.
    if (!waitOnClock(c_.clock, timeoutMs, [&] { return ToUnsigned16(dataq.di_buffer_status(0)) > count; }))
        return std::nullopt;
    dataq.di_copy_buffer(0, block, ToSigned16(count));
    return count;
}

CardPoll DataqSampler::poll() { return {ToUnsigned16(c_.drivers.dataq->di_buffer_status(0)), false}; }

int32_t DataqSampler::copyBlock(std::span<int16_t> data, const BlockRequest& request)
{
    Dataq& dataq = *c_.drivers.dataq;
    // The request counts in 32 bits while the driver takes 16: position 40000 goes out as -25536,
    // the same bit pattern.
    CopyInPieces(request.readPosition, request.blockLength, c_.parameters.RingSize, c_.parameters.ChannelCount,
                 [&](int32_t position, int32_t offset, int32_t count) {
                     dataq.di_copy_buffer(ToSigned16(position), data.subspan(std::size_t(offset)), ToSigned16(count));
                 });
    return request.blockLength;
}

int16_t DataqSampler::stop()
{
    Dataq& dataq = *c_.drivers.dataq;
    dataq.di_stop_scan();
    dataq.di_buffer_free(0);
    return 0;
}

} // namespace harlo
