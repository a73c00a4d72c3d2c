#pragma once

#include "SignalSynthesiser.h"
#include "harlo_zarnl.h"

#include <complex>

namespace harlo::sim {

// A card whose base clock is not the 20 MHz one shows a small share of each
// voltage channel's fundamental again at twice the mains frequency, except
// in a single-phase test at 50 Hz; the analysis takes that share off the
// second voltage harmonic of every other harmonics test. The simulated cards,
// and the recordings that stand for such a card, leak exactly where the
// analysis corrects, by the share of the session's parameter block, so that a
// clean supply reads clean and an order-2 voltage reads as it is.

// The share of the fundamental (a fraction, 0.0014 for 0.14 %) by which a
// card of this base clock leaks in the session of these records: none in a
// flicker session, on a clock of 20 MHz (within the 0.1 MHz by which the
// analysis tells that clock) or in a single-phase session at 50 Hz; else
// entry 20 of the parameter block, 0.14 % when it is not above 0.
double secondHarmonicLeakShare(double baseClockHz, const setup_struct& setup, const harlo_ini& ini);

// The leak (an RMS phasor of a sine) of a voltage with these fundamental and
// second-harmonic phasors: `share` of the fundamental's magnitude.
//
// Its angle is an assumption. The analysis takes the leak off the magnitude
// of the second harmonic, which gives back the voltage's own second harmonic
// only when the leak adds to its magnitude, that is, when the two are in
// phase; a real card's leak keeps a phase of its own, and the correction
// then reads an order-2 voltage a little wrongly. Our cards leak in the
// phase the correction assumes. Without a second harmonic the leak keeps to
// twice the fundamental's angle, so that the two half-cycles of a period
// stay alike.
std::complex<double> secondHarmonicLeak(std::complex<double> fundamental, std::complex<double> second,
                                        double share);

// `content` as a card that leaks `share` samples it: each phase's voltage
// with its leak added to its second harmonic.
SignalContent withSecondHarmonicLeak(SignalContent content, double share);

} // namespace harlo::sim
