// The synthesised signals are checked against the content they were asked for with a
// direct DFT, independent of any code of the system.

#include "SampleGenerator.h"
#include "SecondHarmonicLeak.h"
#include "SignalSynthesiser.h"

#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace harlo::sim {
namespace {

constexpr double kRate = 30720.0;
constexpr int kWindow = 6144; // 10 cycles of 50 Hz

// RMS and phase (degrees of a sine) of `order` times the fundamental over a
// whole number of fundamental cycles.
struct Line {
    double rms;
    double phaseDegrees;
};

Line dftLine(const std::vector<double>& x, double cyclesInWindow, int order)
{
    std::complex<double> sum;
    const double n = static_cast<double>(x.size());
    for (std::size_t k = 0; k < x.size(); ++k)
        sum += x[k] * std::polar(1.0, -2.0 * std::numbers::pi * order * cyclesInWindow * k / n);
    const double amplitude = 2.0 * std::abs(sum) / n;
    // A sine of phase p shows as a DFT line of angle p - 90 degrees.
    double phase = std::arg(sum) * 180.0 / std::numbers::pi + 90.0;
    phase = std::remainder(phase, 360.0);
    return {amplitude / std::numbers::sqrt2, phase};
}

double rms(const std::vector<double>& x)
{
    double sum = 0.0;
    for (double v : x)
        sum += v * v;
    return std::sqrt(sum / x.size());
}

std::vector<double> voltages(const SignalSynthesiser& s, int phase, int count, int first = 0)
{
    std::vector<double> x(count);
    for (int k = 0; k < count; ++k)
        x[k] = s.voltage(phase, first + k);
    return x;
}

std::vector<double> currents(const SignalSynthesiser& s, int phase, int count)
{
    std::vector<double> x(count);
    for (int k = 0; k < count; ++k)
        x[k] = s.current(phase, k);
    return x;
}

PhaseSignal phaseOf(Waveform voltage, Waveform current = {})
{
    PhaseSignal phase;
    phase.voltage = std::move(voltage);
    phase.current = std::move(current);
    return phase;
}

SignalContent threePhaseSignal()
{
    SignalContent content;
    content.frequencyHz = 50.0;
    for (int p = 0; p < 3; ++p) {
        PhaseSignal phase;
        phase.voltage = {230.0, -120.0 * p, {{3, 2.3, 10.0}, {5, 1.1, -30.0}}};
        phase.current = {4.0, -120.0 * p - 25.0, {{3, 2.0, 170.0}, {7, 0.5, 45.0}, {39, 0.05, 0.0}}};
        content.phases.push_back(phase);
    }
    return content;
}

TEST(SignalSynthesiser, EveryPhaseHasTheRequestedHarmonicsAndPhases)
{
    const SignalSynthesiser synthesiser(threePhaseSignal(), kRate);
    for (int p = 0; p < 3; ++p) {
        const std::vector<double> v = voltages(synthesiser, p, kWindow);
        const std::vector<double> i = currents(synthesiser, p, kWindow);
        struct Expected { const std::vector<double>* x; int order; double rms; double phase; };
        const Expected lines[] = {
            {&v, 1, 230.0, -120.0 * p}, {&v, 3, 2.3, 10.0}, {&v, 5, 1.1, -30.0}, {&v, 2, 0.0, 0.0},
            {&i, 1, 4.0, -120.0 * p - 25.0}, {&i, 3, 2.0, 170.0}, {&i, 7, 0.5, 45.0}, {&i, 39, 0.05, 0.0},
        };
        for (const Expected& e : lines) {
            const Line line = dftLine(*e.x, 10.0, e.order);
            EXPECT_NEAR(line.rms, e.rms, 1e-9) << "phase " << p << " order " << e.order;
            if (e.rms > 0.0) {
                EXPECT_NEAR(std::remainder(line.phaseDegrees - e.phase, 360.0), 0.0, 1e-6)
                    << "phase " << p << " order " << e.order;
            }
        }
        EXPECT_NEAR(rms(v), std::sqrt(230.0 * 230.0 + 2.3 * 2.3 + 1.1 * 1.1), 1e-9);
    }
}

TEST(SignalSynthesiser, SinusoidalModulationSwingsTheAmplitudeByHalfTheChangeEachWay)
{
    SignalContent content;
    content.frequencyHz = 50.0;
    content.phases = {phaseOf({230.0, 0.0, {}})};
    content.modulation = {ModulationShape::Sinusoidal, 8.8, 2.0};
    const double rate = 10000.0;
    const SignalSynthesiser synthesiser(content, rate);
    // Over one second the 8.8 Hz envelope shows as sidebands 8.8 Hz either
    // side of 50 Hz, each a quarter of the relative change.
    const std::vector<double> v = voltages(synthesiser, 0, 50000); // 5 s: 44 modulation cycles
    const double cycles = 250.0; // of 50 Hz in 5 s
    const double carrier = dftLine(v, cycles, 1).rms;
    EXPECT_NEAR(carrier, 230.0, 1e-6);
    auto lineAt = [&](double hz) { return dftLine(v, hz * 5.0, 1).rms; };
    EXPECT_NEAR(lineAt(50.0 + 8.8), 230.0 * 0.01 / 2.0, 1e-6);
    EXPECT_NEAR(lineAt(50.0 - 8.8), 230.0 * 0.01 / 2.0, 1e-6);
}

TEST(SignalSynthesiser, RectangularModulationAndStepsSetTheAmplitudeLevels)
{
    SignalContent content;
    content.frequencyHz = 50.0;
    content.phases = {phaseOf({100.0, 90.0, {}})}; // the crest at t = 0 and every 20 ms
    content.modulation = {ModulationShape::Rectangular, 0.5, 4.0}; // one change a second
    content.steps = {{3.0, -10.0}};
    const double rate = 10000.0;
    const SignalSynthesiser synthesiser(content, rate);
    const double crest = 100.0 * std::numbers::sqrt2;
    auto crestAt = [&](double seconds) { return synthesiser.voltage(0, std::llround(seconds * rate)); };
    EXPECT_NEAR(crestAt(0.2), crest * 1.02, 1e-9);
    EXPECT_NEAR(crestAt(1.2), crest * 0.98, 1e-9);
    EXPECT_NEAR(crestAt(2.2), crest * 1.02, 1e-9);
    EXPECT_NEAR(crestAt(3.2), crest * 0.90 * 0.98, 1e-9);
}

// A fluctuating load: its current's amplitude changes as the voltage's does
// under a modulation, and the slope is the derivative of the current between
// two changes.
TEST(SignalSynthesiser, TheCurrentModulationChangesTheCurrentAndItsSlopeAlone)
{
    SignalContent content;
    content.frequencyHz = 50.0;
    content.phases = {phaseOf({230.0, 90.0, {}}, {10.0, 90.0, {{3, 1.0, 0.0}}})};
    content.currentModulation = {ModulationShape::Rectangular, 0.5, 20.0}; // one change a second
    const double rate = 1e6;
    const SignalSynthesiser synthesiser(content, rate);
    const auto at = [&](double seconds) { return std::llround(seconds * rate); };
    // At a crest of the fundamental the third harmonic (0 degrees) is at 0.
    const double crest = 10.0 * std::numbers::sqrt2;
    EXPECT_NEAR(synthesiser.current(0, at(0.2)), crest * 1.1, 1e-9);
    EXPECT_NEAR(synthesiser.current(0, at(1.2)), crest * 0.9, 1e-9);
    EXPECT_NEAR(synthesiser.voltage(0, at(1.2)), 230.0 * std::numbers::sqrt2, 1e-9) << "the voltage keeps its level";
    for (double seconds : {0.2013, 1.0071, 1.5555}) {
        const double h = 1e-6;
        const double numeric = (synthesiser.current(0, at(seconds + h)) - synthesiser.current(0, at(seconds - h))) / (2 * h);
        EXPECT_NEAR(synthesiser.currentSlope(0, at(seconds)), numeric, 1e-3 * std::abs(numeric) + 0.5) << seconds;
    }
}

TEST(SampleGenerator, PointsCarryTheScaledSignalInScanOrderAndSaturate)
{
    SignalContent content;
    content.frequencyHz = 50.0;
    content.phases = {phaseOf({230.0, 90.0, {}}, {10.0, 90.0, {}})};
    const SignalSynthesiser synthesiser(content, kRate);
    const ScanLayout layout = {
        {Quantity::Voltage, 0, 0.02, 3},
        {Quantity::Current, 0, 0.0005, -2},    // 14.1 A crest = 28284 points
        {Quantity::Current, 0, 0.0002, 0},     // saturates
        {Quantity::Unused, 0, 1.0, 0},
    };
    const SampleGenerator generator(synthesiser, layout);
    std::vector<int16_t> block(4 * 8);
    generator.fill(block, 0);
    EXPECT_EQ(block[0], 3 + std::lround(230.0 * std::numbers::sqrt2 / 0.02));
    EXPECT_EQ(block[1], -2 + std::lround(10.0 * std::numbers::sqrt2 / 0.0005));
    EXPECT_EQ(block[2], 32767);
    EXPECT_EQ(block[3], 0);
    // The crest comes back one period (614.4 samples) later; half a period
    // later the sign has turned and the other end saturates.
    std::vector<int16_t> later(4);
    generator.fill(later, 307);
    EXPECT_LT(later[0], -16000);
    generator.fill(later, 1536); // 2.5 periods: the trough
    EXPECT_EQ(later[2], -32768);
}

// Converter noise: zero-mean with the RMS asked for, and the same points for
// the same seed however the scans are split into blocks; another seed gives
// other points.
TEST(SampleGenerator, NoiseHasItsRmsAndRepeatsWithItsSeed)
{
    SignalContent content;
    content.phases = {phaseOf({})}; // no signal: the points are the noise alone
    const SignalSynthesiser synthesiser(content, kRate);
    const ScanLayout layout = {{Quantity::Voltage, 0, 1.0, 0}, {Quantity::Current, 0, 1.0, 0}};
    const SampleGenerator generator(synthesiser, layout, ConverterNoise{20.0, 7});

    std::vector<int16_t> whole(2 * 20000);
    generator.fill(whole, 100);
    double sum = 0.0;
    double squares = 0.0;
    for (int16_t point : whole) {
        sum += point;
        squares += double(point) * point;
    }
    const double n = double(whole.size());
    EXPECT_NEAR(sum / n, 0.0, 0.5);
    EXPECT_NEAR(std::sqrt(squares / n), 20.0, 0.5);

    std::vector<int16_t> first(2 * 7);
    std::vector<int16_t> rest(whole.size() - first.size());
    generator.fill(first, 100);
    generator.fill(rest, 107);
    first.insert(first.end(), rest.begin(), rest.end());
    EXPECT_EQ(first, whole);

    const SampleGenerator otherSeed(synthesiser, layout, ConverterNoise{20.0, 8});
    std::vector<int16_t> other(whole.size());
    otherSeed.fill(other, 100);
    EXPECT_NE(other, whole);
    // The two positions of a scan do not carry the same noise.
    int same = 0;
    for (std::size_t k = 0; k < whole.size(); k += 2)
        same += whole[k] == whole[k + 1];
    EXPECT_LT(same, 1000);
}

// A position that lags reads the signal as it was that many sample periods
// before the scan's moment; the others read it at the moment.
TEST(SampleGenerator, ALaggingPositionReadsTheSignalEarlier)
{
    SignalContent content;
    content.frequencyHz = 50.0;
    content.phases = {phaseOf({230.0, 0.0, {}}, {10.0, 0.0, {}})};
    const SignalSynthesiser synthesiser(content, kRate);
    ScanLayout layout = {{Quantity::Voltage, 0, 0.01, 0}, {Quantity::Current, 0, 0.001, 0},
                         {Quantity::Current, 0, 0.001, 0}};
    layout[0].lagSamples = 2.0;
    layout[2].lagSamples = 0.75;
    const SampleGenerator generator(synthesiser, layout);
    std::vector<int16_t> block(3 * 40);
    generator.fill(block, 1000);
    for (int k = 0; k < 40; ++k) {
        const double seconds = (1000 + k) / kRate;
        const double omega = 2.0 * std::numbers::pi * 50.0;
        auto sine = [&](double rms, double lag) {
            return rms * std::numbers::sqrt2 * std::sin(omega * (seconds - lag / kRate));
        };
        // Within the rounding to a point; a quarter sample turns these by
        // tens of points.
        EXPECT_NEAR(block[std::size_t(3 * k)], sine(230.0, 2.0) / 0.01, 0.51) << k;
        EXPECT_NEAR(block[std::size_t(3 * k + 1)], sine(10.0, 0.0) / 0.001, 0.51) << k;
        EXPECT_NEAR(block[std::size_t(3 * k + 2)], sine(10.0, 0.75) / 0.001, 0.51) << k;
    }
}

TEST(SampleGenerator, RefusesAPhaseTheSignalDoesNotHave)
{
    SignalContent content;
    content.phases = {phaseOf({})};
    const SignalSynthesiser synthesiser(content, kRate);
    EXPECT_THROW(SampleGenerator(synthesiser, ScanLayout{{Quantity::Voltage, 1, 1.0, 0}}), std::invalid_argument);
}

// A recording of a card that leaks: each phase's order-2 voltage grows by
// the share of its fundamental, in phase with the order-2 voltage it had
// (or at twice the fundamental's angle where it had none), and nothing else
// changes. Phase C has no voltage, and so no leak.
TEST(SecondHarmonicLeak, TheContentOfALeakingCardGrowsEachOrderTwoByItsShareInPhase)
{
    struct Case {
        const char* what;
        std::vector<Harmonic> orderTwo; // of phase A; phase B's lags by 240 degrees
        double share;
        double expectedRms;      // of order 2 on phases A and B
        double expectedDegrees;  // of order 2 on phase A, relative to twice the fundamental's angle
    };
    const Case cases[] = {
        {"a clean supply", {}, 0.0014, 0.322, 0.0},
        {"an order-2 voltage", {{2, 0.3, 40.0}}, 0.0014, 0.622, 40.0},
        {"an order-2 voltage given in two parts", {{2, 0.1, 40.0}, {2, 0.2, 40.0}}, 0.003, 0.99, 40.0},
        {"no leak", {{2, 0.3, 40.0}}, 0.0, 0.3, 40.0},
    };
    for (const Case& c : cases) {
        SignalContent content;
        content.frequencyHz = 60.0;
        for (int p = 0; p < 2; ++p) {
            Waveform voltage{230.0, 15.0 - 120.0 * p, {{5, 2.3, 10.0}}};
            for (Harmonic h : c.orderTwo) {
                h.phaseDegrees += 15.0 * 2 - 240.0 * p;
                voltage.harmonics.push_back(h);
            }
            content.phases.push_back(phaseOf(voltage, {5.0, -120.0 * p, {}}));
        }
        content.phases.push_back(phaseOf({}, {5.0, -240.0, {}}));
        const SignalSynthesiser synthesiser(withSecondHarmonicLeak(content, c.share), kRate);
        for (int p = 0; p < 3; ++p) {
            const std::vector<double> v = voltages(synthesiser, p, kWindow);
            const Line second = dftLine(v, 12.0, 2);
            const double fundamentalDegrees = dftLine(v, 12.0, 1).phaseDegrees;
            EXPECT_NEAR(second.rms, p < 2 ? c.expectedRms : 0.0, 1e-9) << c.what << ", phase " << p;
            if (p < 2) {
                EXPECT_NEAR(std::remainder(second.phaseDegrees - 2.0 * fundamentalDegrees - c.expectedDegrees, 360.0),
                            0.0, 1e-6)
                    << c.what << ", phase " << p;
                EXPECT_NEAR(dftLine(v, 12.0, 1).rms, 230.0, 1e-9) << c.what;
                EXPECT_NEAR(dftLine(v, 12.0, 5).rms, 2.3, 1e-9) << c.what;
            }
        }
    }
}

} // namespace
} // namespace harlo::sim
