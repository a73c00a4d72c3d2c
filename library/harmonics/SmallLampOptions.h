#pragma once

#include "HarmonicsState.h"
#include "SessionState.h"

namespace harlo {

// Class C equipment at or below 25 W that fails the limits of its class
// scale passes by either of two options: option 1 on the shares of its 3rd
// and 5th harmonics and its waveform (peak not later than 65 degrees, at
// least 5 % of the peak at 60 and at 90 degrees), option 2 on the shares of
// its harmonics and its total harmonic current. Fills the shares, the
// waveform results (live) and the option result of the phase.
void judge_small_lamp(SessionState& session, HarmonicsState& state, int phase, harlo_output& output,
                      harlo_harmonic_var& oh);

} // namespace harlo
