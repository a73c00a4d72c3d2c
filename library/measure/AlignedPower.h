#pragma once

// The active power of a window whose current was read later in the scan
// than its voltage, on a card without a sample-and-hold circuit: each
// current sample shows the current as it was `lag` sample periods before
// the voltage sample beside it.

#include <cstdint>
#include <span>

namespace harlo {

// The mean product of voltage and current (points squared) as
// window_active_power forms it, with `delayedCurrent` as there, but of the
// current at each voltage sample's own moment: taken `lag` sample periods
// (0 to 1) after the current sample it is paired with, on the cubic through
// the four samples around that moment. Beyond the window's ends the current
// goes on as the cubic through its first or last four samples. So the
// lag comes out of every harmonic of the current alike, whatever its
// waveform: the power is that of voltage and current read together. A
// window of fewer than four samples is taken as it was read.
float window_active_power_aligned(std::span<const int16_t> v, std::span<const int16_t> i, bool delayedCurrent,
                                  double lag);

} // namespace harlo
