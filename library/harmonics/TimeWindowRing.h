#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace harlo {

// The 150-second time windows of the fluctuating harmonics rule: per phase
// and order 2 to 40, whether each of the last W windows exceeded its steady
// limit, and how many did.
class TimeWindowRing {
public:
    static constexpr int kFirstOrderIndex = 1; // order 2
    static constexpr int kOrderIndices = 40;   // orders up to 40

    // Sizes the ring for W windows and clears it. Throws std::bad_alloc.
    void start(int32_t windows);
    int32_t windows() const { return windows_; }

    // Enters the flag of block number `blockCount` (from 1) for order index
    // h (1 to 39): the flag of the window W blocks earlier leaves the count.
    // Returns the count of flags set among the last W windows.
    int32_t enter(int phase, int h, int32_t blockCount, bool exceeded);

private:
    int16_t& slot(int phase, int h, int32_t index);

    int32_t windows_ = 0;
    std::vector<int16_t> flags_;
    std::array<std::array<int32_t, kOrderIndices>, 3> counts_{};
};

} // namespace harlo
