#pragma once

#include "HarmonicsState.h"
#include "SessionState.h"

#include <cstdint>

namespace harlo {

// evaluate_current_limits: judges the phase's 1.5-second smoothed current
// harmonics of a 10- or 12-cycle window against the class-scaled limits:
// each smoothed value against 150 % of its limit, the average since the
// prefilter time against 100 % at the end of the test, with the partial odd
// harmonic rule for the odd orders from 21, the 200 % rule of Class A, the
// rated references of Classes C and D and the two options of Class C at or
// below 25 W. Returns the phase's current status: the worst average order's
// fail flag + 2 x the worst maximum order's.
int16_t evaluate_current_limits(SessionState& session, HarmonicsState& state, int phase, harlo_output& output,
                                harlo_harmonic_var& oh);

// True when the window being evaluated is the last of the test.
bool isLastWindow(const SessionState& session, const HarmonicsState& state);

} // namespace harlo
