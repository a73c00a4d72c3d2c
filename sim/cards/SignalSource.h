#pragma once

#include <complex>

namespace harlo {

// What the simulated cards sample: the physical value (volts or amps) that a
// card channel carries at a moment, in seconds of the card's own time.
class SignalSource {
public:
    virtual ~SignalSource() = default;
    virtual double value(int channel, double seconds) const = 0;
    // Called before the card takes samples: a signal that follows
    // something outside the card takes its latest state here.
    virtual void refresh() {}

    // The mains frequency (Hz), and the steady part of the voltage of phase
    // p (0 to 2) at one harmonic order as the voltage channel carries it: an
    // RMS phasor of a sine, angle 0 rising through zero at 0 s. A signal
    // that does not know its make-up tells 0 Hz and no voltage.
    virtual double mainsHz() const { return 0.0; }
    virtual std::complex<double> voltagePhasor(int /*phase*/, int /*order*/) const { return {}; }
};

} // namespace harlo
