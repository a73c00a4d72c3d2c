#pragma once

#include "HarmonicsState.h"

namespace harlo {

// Windows of more than 6000 samples are shown from every third sample, at
// most 2048 of them: keeps those of the phase's window in place, and the
// current's peak index becomes the first place of the largest |current|
// among them. Shorter windows are left as they are.
void decimate_for_display(phase_window& w);

} // namespace harlo
