/*
 * Decides how much of the fundamental a simulated card repeats at the second harmonic, and adds it
 * to a signal description. The share found from the session's records is meant to be handed to the
 * function that alters the content, which works out a phasor for each phase in turn. Only voltages
 * change; currents pass through as they are.
 */
#include "SecondHarmonicLeak.h"

#include <cmath>
#include <numbers>

namespace harlo::sim {
namespace {

// The clock of the cards that leak nothing, and how near a clock must be to
// count as it.
constexpr double NonLeakingClockHz = 20e6;
constexpr double ClockToleranceHz = 0.1e6;
// Percent of the fundamental, where the parameter block names no share.
constexpr double DefaultSharePercent = 0.14;

} // namespace

double secondHarmonicLeakShare(double baseClockHz, const setup_struct& setup, const harlo_ini& ini)
{
    if (setup.test_cat == HARLO_TEST_FLICKER)
        return 0.0;
    if (std::abs(baseClockHz - NonLeakingClockHz) < ClockToleranceHz)
        return 0.0;
    // An exact comparison: 50 has an exact float value, and a nominal frequency of 50.5 would not
    // match.
    if (ini.load_type == 0 && ini.f_nominal == 50.0f)
        return 0.0;
    const float percent = ini.misc[HARLO_MISC_SECOND_HARMONIC_LEAK];
    return (percent > 0.0f ? static_cast<double>(percent) : DefaultSharePercent) / 100.0;
}

std::complex<double> secondHarmonicLeak(std::complex<double> fundamental, std::complex<double> second,
                                        double share)
{
    // A zero phasor has no angle to follow. A fundamental at 30 degrees then gives a leak at 60.
    const double angle = std::abs(second) > 0.0 ? std::arg(second) : 2.0 * std::arg(fundamental);
    return std::polar(share * std::abs(fundamental), angle);
}

SignalContent withSecondHarmonicLeak(SignalContent content, double share)
{
    if (!(share > 0.0))
        return content;
    for (PhaseSignal& phase : content.phases) {
        Waveform& voltage = phase.voltage;
        const std::complex<double> second = phasorOf(voltage, 2);
        const std::complex<double> leaked = second + secondHarmonicLeak(phasorOf(voltage, 1), second, share);
        // The phasor read above already sums every order-2 entry, so all of them give way to one;
        // kept, they would count twice. With 230 V, a share of 0.0014 and 2 V of second harmonic,
        // the new entry is 2.322 V at the old angle.
        std::erase_if(voltage.harmonics, [](const Harmonic& harmonic) { return harmonic.order == 2; });
        voltage.harmonics.push_back({2, std::abs(leaked), std::arg(leaked) * 180.0 / std::numbers::pi});
    }
    return content;
}

} // namespace harlo::sim
