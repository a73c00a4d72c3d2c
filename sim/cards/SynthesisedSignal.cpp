/*
 * Gives the cards a three-phase signal with harmonics, modulation and the voltage drop of a supply
 * line. Settings are first turned into a SignalContent, which the synthesiser then evaluates at
 * nanosecond ticks. value() splits the channel into phase and slot and sends it to the voltage,
 * the synthesised current or the calibration current. voltagePhasor() works out the same line drop
 * for one harmonic order from the content alone, so a change to the drop in voltage() has to be
 * made there too.
 */
#include "SynthesisedSignal.h"

#include <cmath>
#include <numbers>

namespace harlo {
namespace {

// The synthesiser counts samples; a nanosecond clock lets the cards sample
// it at any moment.
constexpr double TicksPerSecond = 1e9;
constexpr int Phases = 3;

// An impedance at a harmonic order: the reactance grows with the order.
std::complex<double> atOrder(const sim::LineImpedance& impedance, int order)
{
    // An impedance of 0.1 + j0.2 ohm at the fundamental becomes 0.1 + j0.6 at order 3.
    return {impedance.resistance, order * impedance.reactance};
}

std::vector<sim::Harmonic> shifted(const std::vector<sim::Harmonic>& harmonics, int phase)
{
    std::vector<sim::Harmonic> result = harmonics;
    // A delay of a third of a period turns a harmonic by its order times 120 degrees. The third
    // turns by 360 and coincides on all phases; the fifth turns by 600 on phase 1, the same as 120
    // forward.
    for (sim::Harmonic& harmonic : result)
        harmonic.phaseDegrees -= 120.0 * harmonic.order * phase;
    return result;
}

} // namespace

sim::SignalContent SynthesisedSignal::contentOf(const SimSignalSettings& settings)
{
    sim::SignalContent content;
    content.frequencyHz = settings.frequency;
    content.modulation = settings.modulation;
    content.currentModulation = settings.currentModulation;
    for (int phase = 0; phase < Phases; ++phase) {
        sim::PhaseSignal signal;
        signal.voltage = {settings.voltage, -120.0 * phase, shifted(settings.voltageHarmonics, phase)};
        // With a calibration load the content's current keeps its default, because
        // calibrationCurrent() supplies the current channels.
        if (!settings.calibrationLoad)
            signal.current = {settings.current, -120.0 * phase - settings.currentAngle,
                              shifted(settings.currentHarmonics, phase)};
        content.phases.push_back(signal);
    }
    return content;
}

SynthesisedSignal::SynthesisedSignal(const SimSignalSettings& settings)
    : SynthesisedSignal(contentOf(settings), SupplyLine(), settings.calibrationLoad)
{
}

SynthesisedSignal::SynthesisedSignal(sim::SignalContent content, const SupplyLine& line,
                                     const std::optional<std::array<double, 3>>& calibrationLoad)
    : synthesiser_(std::move(content), TicksPerSecond), line_(line), calibrationLoad_(calibrationLoad)
{
}

double SynthesisedSignal::value(int channel, double seconds) const
{
    if (channel < 0 || channel >= 4 * Phases)
        return 0.0;
    const int phase = channel / 4;
    const int slot = channel % 4;
    // Rounds to the nearest tick: 1.6 ns becomes tick 2, where truncation would give 1.
    const auto tick = static_cast<std::int64_t>(std::llround(seconds * TicksPerSecond));
    if (slot == 0)
        return voltage(phase, tick);
    // The three current slots differ only here, each with its own amps; the synthesiser gives all
    // three the same current.
    if (calibrationLoad_)
        return calibrationCurrent(phase, slot, seconds);
    return synthesiser_.current(phase, tick);
}

double SynthesisedSignal::voltage(int phase, std::int64_t tick) const
{
    const double source = synthesiser_.voltage(phase, tick);
    if (line_.empty())
        return source;
    // The neutral carries the sum of the phase currents. Momentary currents of 10, -4 and -6 A
    // cancel, while 10 A in one phase alone flows back in full and shifts the voltage of every
    // phase.
    double neutralAmps = 0.0;
    double neutralSlope = 0.0;
    for (int p = 0; p < Phases; ++p) {
        neutralAmps += synthesiser_.current(p, tick);
        neutralSlope += synthesiser_.currentSlope(p, tick);
    }
    return source
        - lineDrop(line_.phases[std::size_t(phase)], synthesiser_.current(phase, tick),
                   synthesiser_.currentSlope(phase, tick))
        - lineDrop(line_.neutral, neutralAmps, neutralSlope);
}

// The source's voltage less what the phase's current and the neutral's drop
// in the line, as voltage() gives it.
std::complex<double> SynthesisedSignal::voltagePhasor(int phase, int order) const
{
    const std::vector<sim::PhaseSignal>& phases = synthesiser_.content().phases;
    // A phase that the content does not have gives a zero phasor.
    if (phase < 0 || phase >= static_cast<int>(phases.size()))
        return {};
    const std::complex<double> source = sim::phasorOf(phases[std::size_t(phase)].voltage, order);
    if (line_.empty())
        return source;
    std::complex<double> neutralAmps;
    for (const sim::PhaseSignal& signal : phases)
        neutralAmps += sim::phasorOf(signal.current, order);
    const std::complex<double> phaseAmps = sim::phasorOf(phases[std::size_t(phase)].current, order);
    return source - atOrder(line_.phases[std::size_t(phase)], order) * phaseAmps
        - atOrder(line_.neutral, order) * neutralAmps;
}

// R i + L di/dt, the inductance being the reactance at the fundamental over
// its angular frequency.
double SynthesisedSignal::lineDrop(const sim::LineImpedance& impedance, double amps, double ampsPerSecond) const
{
    const double omega = 2.0 * std::numbers::pi * synthesiser_.content().frequencyHz;
    // At 50 Hz a reactance of 0.314 ohm is about 1 mH, so a slope of 1000 A/s drops about 1 V. The
    // frequency must not be zero.
    return impedance.resistance * amps + impedance.reactance / omega * ampsPerSecond;
}

// A sine in phase with the phase's voltage, while the phase has one.
double SynthesisedSignal::calibrationCurrent(int phase, int slot, double seconds) const
{
    const sim::SignalContent& content = synthesiser_.content();
    const sim::Waveform& volts = content.phases.at(std::size_t(phase)).voltage;
    // Written as a negation so that a NaN voltage also gives no current.
    if (!(volts.rms > 0.0))
        return 0.0;
    // Slots 1 to 3 map to elements 0 to 2. Callers must have ruled out slot 0 and an unset load,
    // as value() does. The amps are rms: 5 A peaks at about 7.07 A.
    const double amps = (*calibrationLoad_)[std::size_t(slot - 1)];
    return std::numbers::sqrt2 * amps
        * std::sin(2.0 * std::numbers::pi * content.frequencyHz * seconds + volts.phaseDegrees * std::numbers::pi / 180.0);
}

} // namespace harlo
