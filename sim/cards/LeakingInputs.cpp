/*
 * Wraps another signal and adds a second-harmonic leak to its voltage inputs. refresh and setShare
 * work out one leak phasor a phase, which value then adds as a sine and voltagePhasor adds to
 * order 2, so that both views of the signal agree.
 */
#include "LeakingInputs.h"

#include "SecondHarmonicLeak.h"

#include <cmath>
#include <numbers>

namespace harlo {

void LeakingInputs::setShare(double share)
{
    share_ = share;
    takeLeaks();
}

void LeakingInputs::refresh()
{
    signal_.refresh();
    takeLeaks();
}

// Worked out once for each state of the signal, not for every sample.
void LeakingInputs::takeLeaks()
{
    mainsHz_ = signal_.mainsHz();
    for (int phase = 0; phase < Phases; ++phase)
        leaks_[std::size_t(phase)] = share_ > 0.0
            ? sim::secondHarmonicLeak(signal_.voltagePhasor(phase, 1), signal_.voltagePhasor(phase, 2), share_)
            : std::complex<double>();
}

double LeakingInputs::value(int channel, double seconds) const
{
    const double input = signal_.value(channel, seconds);
    // The voltages are the first of each four channels; the others pass unchanged.
    if (share_ <= 0.0 || channel < 0 || channel >= 4 * Phases || channel % 4 != 0)
        return input;
    const std::complex<double>& leak = leaks_[std::size_t(channel / 4)];
    // The leak is an RMS phasor, hence the root of 2 for its peak, and it runs at twice the mains
    // frequency.
    return input
        + std::numbers::sqrt2 * std::abs(leak)
              * std::sin(2.0 * 2.0 * std::numbers::pi * mainsHz_ * seconds + std::arg(leak));
}

std::complex<double> LeakingInputs::voltagePhasor(int phase, int order) const
{
    const std::complex<double> input = signal_.voltagePhasor(phase, order);
    if (order != 2 || phase < 0 || phase >= Phases)
        return input;
    return input + leaks_[std::size_t(phase)];
}

} // namespace harlo
