#pragma once

#include "HarmonicsState.h"
#include "SessionState.h"

namespace harlo {

// What the steady limits of the limit set are multiplied by for the phase:
// scale_a for every order, scale_b in addition for the third harmonic of
// Class C (the power factor).
struct class_scale {
    float a = 1.0f;
    float b = 1.0f;
};

// scale_class_limits: the scale of the 10- and 12-cycle evaluation. Class C
// and D equipment with rated values use them until the measured value
// leaves plus or minus 10 % of them; the choice is kept in the output's
// reference fields and the session flags.
class_scale scale_class_limits(const SessionState& session, HarmonicsState& state, int phase, harlo_output& output);

// scale_class_limits_code16: the scale of the 16-cycle evaluation, from the
// window's own measurements or the rated values.
class_scale scale_class_limits_code16(const SessionState& session, const HarmonicsState& state, int phase,
                                      const harlo_output& output);

} // namespace harlo
