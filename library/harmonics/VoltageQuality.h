#pragma once

#include "HarmonicsState.h"
#include "SessionState.h"

#include <cstdint>

namespace harlo {

// Status of a window's supply voltage.
enum voltage_status : int16_t {
    VOLTAGE_WITHIN_LIMITS = 0,
    VOLTAGE_OVER_LIMITS = 1,
    VOLTAGE_OVER_BAND = 2,      // over the limits plus the distortion band
    VOLTAGE_OUT_OF_TOLERANCE = 3,
    FREQUENCY_OUT_OF_TOLERANCE = 4,
};

// check_voltage_quality: judges the phase's voltage harmonics against the
// limits in % of its RMS voltage and the supply against its tolerances;
// fills the voltage rows and displays and keeps the worst window.
int16_t check_voltage_quality(SessionState& session, const HarmonicsState& state, int phase,
                              const harlo_output& output);

} // namespace harlo
