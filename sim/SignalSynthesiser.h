#pragma once

#include <complex>
#include <cstdint>
#include <vector>

namespace harlo::sim {

// One harmonic of a waveform: its order, RMS value and phase angle in
// degrees of a sine (0 degrees: the harmonic rises through zero at t = 0).
struct Harmonic {
    int order = 1;
    double rms = 0.0;
    double phaseDegrees = 0.0;
};

// A periodic quantity: the fundamental (order 1) and any further orders.
struct Waveform {
    double rms = 0.0;
    double phaseDegrees = 0.0;
    std::vector<Harmonic> harmonics;
};

// The component of one order of a waveform (the fundamental for order 1,
// else the sum of its harmonics of that order) as an RMS phasor of a sine:
// angle 0 rises through zero at t = 0.
std::complex<double> phasorOf(const Waveform& waveform, int order);

enum class ModulationShape { None, Sinusoidal, Rectangular };

// Amplitude modulation, of the voltages as a flickermeter is tested or of
// the load currents as a fluctuating load draws them: the relative change is
// peak to peak (the amplitude swings by half of it each way). A rectangular
// modulation of f Hz makes 2f changes a second, so r changes per minute are
// f = r / 120.
struct Modulation {
    ModulationShape shape = ModulationShape::None;
    double frequencyHz = 0.0;
    double changePercent = 0.0;
};

// From `atSeconds` on, the voltage amplitudes change by `changePercent` of
// their set value (steps add up).
struct VoltageStep {
    double atSeconds = 0.0;
    double changePercent = 0.0;
};

struct PhaseSignal {
    Waveform voltage;
    Waveform current;
};

struct SignalContent {
    double frequencyHz = 50.0;
    std::vector<PhaseSignal> phases;
    Modulation modulation;        // of the voltages
    Modulation currentModulation; // of the currents
    std::vector<VoltageStep> steps;
};

// The instantaneous voltages (V) and currents (A) of every phase at the
// sample instants of a given rate, from a known composition, so that tests
// and the demonstration know exactly what the analysis should find.
class SignalSynthesiser {
public:
    SignalSynthesiser(SignalContent content, double sampleRate);

    double voltage(int phase, std::int64_t sample) const;
    double current(int phase, std::int64_t sample) const;
    // The same at any moment (s), between sample instants too.
    double voltageAt(int phase, double seconds) const;
    double currentAt(int phase, double seconds) const;
    // The rate of change of the current (A/s) with its modulation held: what
    // an inductance in the line drops between two changes of the load.
    double currentSlope(int phase, std::int64_t sample) const;

    int phaseCount() const { return static_cast<int>(content_.phases.size()); }
    double sampleRate() const { return sampleRate_; }
    const SignalContent& content() const { return content_; }

private:
    // A term of one harmonic at a moment: its value or its slope.
    using HarmonicTerm = double (*)(const Harmonic& harmonic, double fundamentalHz, double seconds);
    double sumOfTerms(const Waveform& waveform, double seconds, HarmonicTerm term) const;
    double waveformValue(const Waveform& waveform, double seconds) const;
    double waveformSlope(const Waveform& waveform, double seconds) const;
    double voltageEnvelope(double seconds) const;
    double currentEnvelope(double seconds) const;

    SignalContent content_;
    double sampleRate_;
};

} // namespace harlo::sim
