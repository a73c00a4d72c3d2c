/*
 * Looks in channel 0 of the first block for a rising and a falling zero crossing and turns their
 * distance into a start position.
 */
#include "PhaseLock.h"

#include "Nearest.h"

#include <cstdlib>

namespace harlo {

FirstWindow lockOnCrossing(std::span<const int16_t> block, int16_t channels, int32_t scans, float angle)
{
    int32_t rising = -1;
    int32_t falling = -1;
    for (int32_t i = 0; i + 1 < scans && std::size_t(i + 1) * channels < block.size(); ++i) {
        const int16_t a = block[std::size_t(i) * channels];
        const int16_t b = block[std::size_t(i + 1) * channels];
        if (a < 0 && b >= 0)
            rising = i + 1;
        else if (a > 0 && b <= 0)
            falling = i;
        if (rising > -1 && falling > -1)
            break;
    }
    if (rising < 0 || falling < 0)
        return {0, false};
    // Rising at scan 10, falling at 60 and 90 degrees delay by 25 scans; four channels give
    // position 140.
    const int32_t delay = nearest(angle * std::abs(falling - rising) / 180.0);
    return {(rising + delay) * channels, true};
}

} // namespace harlo
