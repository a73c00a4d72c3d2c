/*
 * Keeps a running count of exceeded windows for each phase and order, so that entering a window
 * costs one slot update rather than a sum over the ring.
 */
#include "TimeWindowRing.h"

#include <algorithm>

namespace harlo {

void TimeWindowRing::start(int32_t windows)
{
    windows_ = std::max<int32_t>(windows, 0);
    flags_.assign(static_cast<std::size_t>(3) * kOrderIndices * static_cast<std::size_t>(windows_), 0);
    for (auto& phase : counts_)
        phase.fill(0);
}

int16_t& TimeWindowRing::slot(int phase, int h, int32_t index)
{
    return flags_[(static_cast<std::size_t>(phase) * kOrderIndices + static_cast<std::size_t>(h)) * windows_
                  + static_cast<std::size_t>(index)];
}

int32_t TimeWindowRing::enter(int phase, int h, int32_t blockCount, bool exceeded)
{
    if (windows_ <= 0 || phase < 0 || phase >= 3 || h < kFirstOrderIndex || h >= kOrderIndices)
        return 0;
    // Block numbers from outside (a replayed file) may be anything.
    const int32_t index = static_cast<int32_t>(((static_cast<int64_t>(blockCount) - 1) % windows_ + windows_) % windows_);
    // The second modulo brings negative remainders into range: with W = 60, block 0 gives index
    // 59.
    int16_t& flag = slot(phase, h, index);
    int32_t& count = counts_[phase][h];
    // During the first W blocks no older window leaves. With W = 60, block 61 lands on index 0 and
    // takes out block 1's flag.
    if (blockCount > windows_)
        count -= flag;
    flag = exceeded ? 1 : 0;
    count += flag;
    return count;
}

} // namespace harlo
