/*
 * Fills the flicker limits and tolerances of a caller's FileHeader with fixed values, overwriting
 * what those fields held and leaving the rest of the header alone.
 */
#pragma once

#include "FileHeader.h"

namespace harlo::testing {

// The limits and tolerances of the shipped flicker limit set.
inline void setShippedFlickerLimits(FileHeader& header)
{
    float* misc = header.ini.misc;
    misc[HARLO_MISC_LIMIT_SCALE] = 1.33f;
    misc[HARLO_MISC_THRESH_DC] = 0.2f;
    misc[HARLO_MISC_MIN_CHANGE] = 0.2f;
    misc[HARLO_MISC_FREQ_LIMIT] = 0.25f;
    misc[HARLO_MISC_VOLT_TARGET_LIMIT] = 4.6f;
    misc[HARLO_MISC_VOLT_DEV_LIMIT] = 10.0f;
    misc[HARLO_MISC_PLT_LIMIT] = 0.65f;
    misc[HARLO_MISC_PST_LIMIT] = 1.0f;
    misc[HARLO_MISC_DC_LIMIT] = 3.3f;
    misc[HARLO_MISC_DMAX_LIMIT] = 4.0f;
    misc[HARLO_MISC_DT_LIMIT] = 3.3f;
    misc[HARLO_MISC_FLICKER_NORM] = 1.0f;
    // This one lies in setup, not in the misc array.
    header.setup.dt_time = 500.0f;
}

} // namespace harlo::testing
