#pragma once

#include "HarmonicsState.h"
#include "SessionState.h"

#include <cstdint>

namespace harlo {

// How one phase's two-cycle waveform is taken from its window: m points,
// `step` samples apart, centred `halfWidth` points around the current peak,
// from the first `length` samples.
struct waveform_points {
    int32_t m = 256;
    int32_t halfWidth = 256;
    int32_t step = 2;
    int32_t length = 0;
};

waveform_points waveformPoints(const SessionState& session, const HarmonicsState& state, int32_t valid);

// capture_phase_waveform: fills the phase's v_wave and i_wave from the
// samples its window shows (points beyond them and beyond m are 0) and
// returns the sign applied (1 or -1; always 1 for three phases).
int16_t capture_phase_waveform(const SessionState& session, HarmonicsState& state, int phase, harlo_phase_wave& wave);

// fill_phase_waves: the phase's two-cycle display (envelope, current,
// voltage) from its wave record; keeps the window with the largest current
// peak. Returns true when this window set a new largest peak.
bool fill_phase_waves(SessionState& session, const HarmonicsState& state, int phase, const harlo_output& output);

// The display of a window that only measures the fixed reference values:
// the captured current and voltage in amperes and volts (and the envelope
// while in use).
void show_reference_waveform(SessionState& session, HarmonicsState& state, int phase, harlo_output& output,
                             float currentScale, float voltageScale);

} // namespace harlo
