/*
 * Computes voltages and currents at any moment directly from a description of the signal, with no
 * state carried from sample to sample, so moments can be asked for in any order. A value is the
 * sum of the fundamental and its harmonics, times an envelope that is the same for all phases.
 * Sample numbers are turned into seconds and passed to the same calculations. The phasor function
 * reads the same description without making samples.
 */
#include "SignalSynthesiser.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace harlo::sim {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

double harmonicValue(const Harmonic& harmonic, double fundamentalHz, double seconds)
{
    // The root of two turns RMS into peak: 230 V RMS swings to about 325.3 V. The phase is in
    // degrees of the harmonic's own period, not of the fundamental's.
    return std::numbers::sqrt2 * harmonic.rms
        * std::sin(kTwoPi * harmonic.order * fundamentalHz * seconds + radians(harmonic.phaseDegrees));
}

// The derivative of harmonicValue over time.
double harmonicSlope(const Harmonic& harmonic, double fundamentalHz, double seconds)
{
    const double omega = kTwoPi * harmonic.order * fundamentalHz;
    // The chain rule brings in omega, so higher orders weigh more: at 50 Hz, order 3 has an omega
    // of about 942.5 per second.
    return std::numbers::sqrt2 * harmonic.rms * omega * std::cos(omega * seconds + radians(harmonic.phaseDegrees));
}

double modulationValue(const Modulation& modulation, double seconds)
{
    // The change is the full swing from low to high, hence 200 and not 100: a change of 10 percent
    // gives plus and minus 0.05.
    const double halfSwing = modulation.changePercent / 200.0;
    switch (modulation.shape) {
    case ModulationShape::None:
        return 0.0;
    case ModulationShape::Sinusoidal:
        return halfSwing * std::sin(kTwoPi * modulation.frequencyHz * seconds);
    case ModulationShape::Rectangular: {
        const double cycles = modulation.frequencyHz * seconds;
        // Subtracting the floor leaves the fraction of the cycle in 0 to 1 even for negative
        // times, which a lagging scan position can ask for. The first half of each cycle is the
        // high one.
        return cycles - std::floor(cycles) < 0.5 ? halfSwing : -halfSwing;
    }
    }
    return 0.0;
}

} // namespace

std::complex<double> phasorOf(const Waveform& waveform, int order)
{
    // The fundamental is kept in the waveform itself, not in its harmonic list; list entries of
    // order 1 add to it. An order that is not present gives zero.
    std::complex<double> sum = order == 1 ? std::polar(waveform.rms, radians(waveform.phaseDegrees)) : 0.0;
    for (const Harmonic& harmonic : waveform.harmonics)
        if (harmonic.order == order)
            sum += std::polar(harmonic.rms, radians(harmonic.phaseDegrees));
    return sum;
}

SignalSynthesiser::SignalSynthesiser(SignalContent content, double sampleRate)
    : content_(std::move(content)), sampleRate_(sampleRate)
{
    // The negated tests refuse NaN along with zero and negative values.
    if (!(sampleRate_ > 0.0) || !(content_.frequencyHz > 0.0))
        throw std::invalid_argument("the sample rate and the frequency must be positive");
    for (const PhaseSignal& phase : content_.phases)
        for (const Waveform* waveform : {&phase.voltage, &phase.current})
            for (const Harmonic& harmonic : waveform->harmonics)
                if (harmonic.order < 1)
                    throw std::invalid_argument("harmonic orders start at 1");
}

double SignalSynthesiser::waveformValue(const Waveform& waveform, double seconds) const
{
    return sumOfTerms(waveform, seconds, harmonicValue);
}

double SignalSynthesiser::waveformSlope(const Waveform& waveform, double seconds) const
{
    return sumOfTerms(waveform, seconds, harmonicSlope);
}

// Values and slopes share this sum and differ only in the term passed in. The fundamental is
// handed over as a harmonic of order 1, so it follows the same formula as the rest.
double SignalSynthesiser::sumOfTerms(const Waveform& waveform, double seconds, HarmonicTerm term) const
{
    double sum = term(Harmonic{1, waveform.rms, waveform.phaseDegrees}, content_.frequencyHz, seconds);
    for (const Harmonic& harmonic : waveform.harmonics)
        sum += term(harmonic, content_.frequencyHz, seconds);
    return sum;
}

double SignalSynthesiser::voltageEnvelope(double seconds) const
{
    double stepped = 1.0;
    // Each step holds from its moment on, and steps add up as percentages of the original level:
    // -3 and -2 give 0.95, not 0.97 times 0.98. Their order in the list does not matter.
    for (const VoltageStep& step : content_.steps)
        if (seconds >= step.atSeconds)
            stepped += step.changePercent / 100.0;
    // Modulation scales the stepped level: at 0.95 with a half swing of 0.05, the envelope moves
    // between 0.9025 and 0.9975.
    return stepped * (1.0 + modulationValue(content_.modulation, seconds));
}

double SignalSynthesiser::voltage(int phase, std::int64_t sample) const
{
    return voltageAt(phase, static_cast<double>(sample) / sampleRate_);
}

double SignalSynthesiser::voltageAt(int phase, double seconds) const
{
    return voltageEnvelope(seconds) * waveformValue(content_.phases.at(phase).voltage, seconds);
}

// Currents have a modulation of their own and do not follow the voltage steps.
double SignalSynthesiser::currentEnvelope(double seconds) const
{
    return 1.0 + modulationValue(content_.currentModulation, seconds);
}

double SignalSynthesiser::current(int phase, std::int64_t sample) const
{
    return currentAt(phase, static_cast<double>(sample) / sampleRate_);
}

double SignalSynthesiser::currentAt(int phase, double seconds) const
{
    return currentEnvelope(seconds) * waveformValue(content_.phases.at(phase).current, seconds);
}

double SignalSynthesiser::currentSlope(int phase, std::int64_t sample) const
{
    const double seconds = static_cast<double>(sample) / sampleRate_;
    return currentEnvelope(seconds) * waveformSlope(content_.phases.at(phase).current, seconds);
}

} // namespace harlo::sim
