#include "SynthesisedSignal.h"

#include <cmath>

namespace harlo {
namespace {

// The synthesiser counts samples; a nanosecond clock lets the cards sample
// it at any moment.
constexpr double TicksPerSecond = 1e9;
constexpr int Phases = 3;

std::vector<sim::Harmonic> shifted(const std::vector<sim::Harmonic>& harmonics, int phase)
{
    std::vector<sim::Harmonic> result = harmonics;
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
    for (int phase = 0; phase < Phases; ++phase) {
        sim::PhaseSignal signal;
        signal.voltage = {settings.voltage, -120.0 * phase, shifted(settings.voltageHarmonics, phase)};
        signal.current = {settings.current, -120.0 * phase - settings.currentAngle,
                          shifted(settings.currentHarmonics, phase)};
        content.phases.push_back(signal);
    }
    return content;
}

SynthesisedSignal::SynthesisedSignal(const SimSignalSettings& settings) : SynthesisedSignal(contentOf(settings)) {}

SynthesisedSignal::SynthesisedSignal(sim::SignalContent content) : synthesiser_(std::move(content), TicksPerSecond)
{
}

double SynthesisedSignal::value(int channel, double seconds) const
{
    if (channel < 0 || channel >= 4 * Phases)
        return 0.0;
    const auto tick = static_cast<std::int64_t>(std::llround(seconds * TicksPerSecond));
    return channel % 4 == 0 ? synthesiser_.voltage(channel / 4, tick) : synthesiser_.current(channel / 4, tick);
}

} // namespace harlo
