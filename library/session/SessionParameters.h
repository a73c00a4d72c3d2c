#pragma once

#include "harlo_zarnl.h"

#include <cstdint>

namespace harlo {

// The settings of a session derived from the parameter block of its
// harlo_ini; the other entries of the block are read where they are used.
// Integers are the entries truncated toward zero.
struct SessionParameters {
    int32_t saves_first = 0;
    int32_t saves_periodic = 0;
    int16_t saves_per_failure = 0;
    int16_t min_peak = 0;
    int32_t settle_blocks = 0;       // flicker sessions only
    float smoothing_factor = 0.0f;   // of the 1.5-second filter
    int32_t smoothing_settling_windows = 1; // settlingWindows of that filter
    float offset_windows = 0.0f;     // windows of the prefilter time
    float roll_off_factor = 0.0f;
    float voltage_smoothing = 0.0f;
    float second_harmonic_leak = 0.0f;
};

// windowsInFilter is the filter time in analysis windows (n). The settings
// must have passed the header check, which keeps every conversion in range.
SessionParameters deriveSessionParameters(const harlo_ini& ini, bool flickerSession, float windowsInFilter);

// The windows a first-order filter of weight `factor` takes from 0 until a
// steady input reads within 0.1 % (about 6.9 of its time constants; 52
// windows of 200 ms for 1.5 s); the largest int32 for one that never does.
int32_t settlingWindows(float factor);

// The filter time of the setup in analysis windows (n).
float windowsInFilterTime(const setup_struct& setup, const harlo_ini& ini);

// Windows in the test duration, before any offset.
int32_t totalWindows(const setup_struct& setup, const harlo_ini& ini);

// 1 for a 16 MHz base clock, 2 for 20 MHz, 3 for 1 MHz, -99 otherwise.
int16_t timebaseCode(int32_t baseClockHz);

} // namespace harlo
