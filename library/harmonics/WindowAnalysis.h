#pragma once

#include "HarmonicsState.h"
#include "SessionState.h"

#include <cstdint>

namespace harlo {

// analyze_harmonics: the analysis of one phase of a 10- or 12-cycle window
// (and of the other window lengths the session accepts): measurements with
// smoothed power and RMS current, the harmonics of the whole window with
// roll-off, second-harmonic and supply corrections, the display waveforms,
// the 1.5-second smoothing, the voltage and current limits and the block's
// failures. The phase's window is in state.phases[phase].
void analyze_harmonics(SessionState& session, HarmonicsState& state, int phase, harlo_output& output,
                       harlo_harmonic_var& oh);

// analyze_harmonics_code16: the same for a 16-cycle window, unsmoothed, with
// smoothed voltage harmonics, the Class D envelope test and the fluctuating
// harmonics rules.
void analyze_harmonics_code16(SessionState& session, HarmonicsState& state, int phase, harlo_output& output);

// smooth_current_harmonics: the 1.5-second first-order filter of the phase's
// current harmonics.
void smooth_current_harmonics(const SessionState& session, HarmonicsState& state, int phase,
                              const harlo_output& output);

// record_failure: the block's failure code and the last voltage and current
// failures.
void record_failure(const SessionState& session, harlo_output& output, int16_t vStatus, int16_t iStatus, int vPhase,
                    int iPhase);

// The test verdict from a phase's current status: a 10- or 12-cycle window
// fails the test when an order is over its maximum limit, or over its
// average limit at the end of the test; a 16-cycle window when an order is
// over its limit or its time window.
void apply_verdict_rule(SessionState& session, const HarmonicsState& state, int16_t currentStatus);

// Failures and verdicts of a block once its phase has been analysed: per
// phase for one phase, after phase C with the worst statuses for three.
void finish_phase(SessionState& session, HarmonicsState& state, int phase, harlo_output& output);

} // namespace harlo
