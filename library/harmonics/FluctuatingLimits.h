#pragma once

#include "HarmonicsState.h"
#include "SessionState.h"

#include <cstdint>

namespace harlo {

// evaluate_current_limits_code16: judges the phase's smoothed current
// harmonics of a 16-cycle window: against the steady limits in the first
// window of a steady-state test and against the transitory limits after it,
// and, per order, whether more than a tenth of the windows of the last 150
// seconds exceeded the steady limit. Returns the phase's current status:
// the worst time-window flag + 2 x the worst limit flag.
int16_t evaluate_current_limits_code16(SessionState& session, HarmonicsState& state, int phase,
                                       harlo_output& output);

} // namespace harlo
