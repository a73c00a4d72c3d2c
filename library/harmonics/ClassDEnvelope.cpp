/*
 * Expands the limit set's step table into 256 envelope points, measures the share of a waveform
 * outside them, and turns that share and the power into the Class D flag. A missing envelope
 * travels through as -1.
 */
#include "ClassDEnvelope.h"

#include <cmath>
#include <cstdlib>

namespace harlo {

bool ClassDEnvelope::build(const float (&table)[HARLO_LIMIT_ENTRIES])
{
    ready_ = table[0] != 0.0f;
    if (!ready_)
        return false;
    // Odd entries 3 to 25 are the breakpoints, even entries 2 to 26 the
    // values of the steps before, between and after them.
    for (int k = 0; k < 256; ++k) {
        int entry = 2;
        // A point on a breakpoint belongs to the step after it: with table[3] = 40, k = 39 takes
        // table[2] and k = 40 moves on to table[4].
        while (entry < 26 && !(static_cast<float>(k) < table[entry + 1]))
            entry += 2;
        points_[k] = table[entry];
    }
    return true;
}

float ClassDEnvelope::percentage(std::span<const int16_t, 256> wave, int16_t peak) const
{
    if (!ready_)
        return -1.0f;
    int outside = 0;
    for (int k = 0; k < 256; ++k)
        if (std::abs(static_cast<float>(wave[k])) > std::fabs(points_[k]) * peak)
            ++outside;
    return static_cast<float>(outside) * 100.0f / 256.0f;
}

int16_t class_d_flag(float percentageOutside, float watts, const harlo_ini& ini)
{
    if (percentageOutside < 0.0f)
        return -1;
    // The minimum itself is excluded, whereas the maximum and the envelope limit are included.
    const bool aboveMinimum = watts > ini.misc[HARLO_MISC_CLASS_D_MIN_POWER]
        || ini.misc[HARLO_MISC_CLASS_D_MIN_POWER_RULE] < 1.0f;
    const bool withinPower = watts <= ini.misc[HARLO_MISC_CLASS_D_MAX_POWER] && aboveMinimum;
    return percentageOutside <= ini.misc[HARLO_MISC_ENVELOPE_LIMIT] && withinPower ? 1 : 0;
}

} // namespace harlo
