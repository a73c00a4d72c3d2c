#pragma once

#include "DisplayCapture.h"
#include "HarmonicsState.h"

namespace harlo {

// Windows of more than 6000 samples are shown from every third sample, at
// most 2048 of them: the phase's window then shows those (its step becomes
// 3, and valid the count kept), read in place. Shorter windows are shown
// whole.
void decimate_for_display(phase_window& w);

// The samples of a phase's window as shown.
shown_samples shown_voltage(const phase_window& w);
shown_samples shown_current(const phase_window& w);

// The first place of the largest |current| among the samples shown: the
// window's own peak place when it is shown whole.
int32_t shown_peak_index(const phase_window& w);

} // namespace harlo
