#pragma once

#include <cstdint>
#include <span>

namespace harlo {

// Where the first window of a test starts: a position in the card's ring,
// in samples of all channels, and whether it lies on a zero crossing.
struct FirstWindow {
    int32_t position = 0;
    bool onCrossing = false;
};

// The start of the first window in a first block of `scans` scans of
// `channels` channels: the first rising zero crossing of channel 0 (its
// first sample of 0 or more), delayed by `angle` degrees of the half period
// measured to the neighbouring falling crossing. A block without both
// crossings gives 0, not on a crossing.
FirstWindow lockOnCrossing(std::span<const int16_t> block, int16_t channels, int32_t scans, float angle);

} // namespace harlo
