// The power of windows read by a card without a sample-and-hold circuit:
// each later position of a phase's scan is read a quarter sample period
// later, so the current of range r shows the current as it was r quarter
// sample periods before the voltage beside it. Where the setup says so
// ("Ph correct" 0) the analysis takes the lag out again, and the power and
// power factor it stores are the load's, whatever the current's waveform
// and angle: worked out here from the synthesised voltage and current at
// the moments of the window's samples, both at the same moment.

#include "HarmonicsRun.h"

#include <cmath>
#include <gtest/gtest.h>

namespace harlo::testing {
namespace {

using sim::Harmonic;

constexpr double LagPerRange = 0.25;     // sample periods
constexpr double PairedVoltageLag = 2.0; // sample periods

// A rectifier-like current: odd harmonics, each of its own angle, in
// shares of the fundamental (the demonstration's load, and an 11th).
struct harmonic_share {
    int order;
    double share;
    double degrees;
};
const harmonic_share distortion[] = {{3, 0.24, 180.0}, {5, 0.12, 0.0}, {7, 0.06, 180.0}, {11, 0.03, 40.0}};

sim::Waveform distortedCurrent(double rms, double degrees)
{
    sim::Waveform current{rms, degrees, {}};
    for (const harmonic_share& h : distortion)
        current.harmonics.push_back({h.order, h.share * rms, h.degrees});
    return current;
}

enum class Window { Standard, SixteenCycles, Paired };

struct LagCase {
    const char* name;
    int frequencyChoice; // 0 50 Hz, 1 60 Hz
    bool threePhase;
    Window window;
    int currentRanges;   // setup cur_chan: 0 all ranges (the low one taken), else the one range scanned
    int range;           // the range the current is read in
    double currentRms;   // A, the fundamental
    double currentDegrees; // the fundamental's angle: below 0 it lags the voltage, above it leads
    std::vector<Harmonic> supplyHarmonics;
};

const LagCase lagCases[] = {
    {"LaggingDistortedLowRange", 0, false, Window::Standard, 0, 1, 5.0, -10.0, {}},
    {"LeadingDistortedMiddleRangeDistortedSupply", 0, false, Window::Standard, 2, 2, 5.0, 30.0, {{5, 2.3, 10.0}}},
    {"ThreePhaseLaggingDistortedHighRange", 1, true, Window::Standard, 3, 3, 20.0, -40.0, {{3, 1.5, 0.0}}},
    {"SixteenCyclesLeadingDistorted", 0, false, Window::SixteenCycles, 0, 1, 5.0, 20.0, {}},
    {"PairedWindowLeadingDistorted", 0, false, Window::Paired, 0, 1, 5.0, 25.0, {{5, 2.3, 10.0}}},
};

// What a phase's voltage and current are at the moments of the window's
// samples: the power of the two taken at the same moments, over the first
// `products` samples, summed and divided by `divisor`; and the apparent
// power, of their RMS values over the window.
struct load_power {
    double watts = 0.0;
    double voltAmperes = 0.0;
};

load_power powerOf(const sim::SignalContent& signal, int phase, double sampleRate, int samples, int products,
                   double divisor)
{
    const sim::SignalSynthesiser synthesiser(signal, sampleRate);
    double productSum = 0.0;
    double voltageSquares = 0.0;
    double currentSquares = 0.0;
    for (int k = 0; k < samples; ++k) {
        const double seconds = k / sampleRate;
        const double v = synthesiser.voltageAt(phase, seconds);
        const double i = synthesiser.currentAt(phase, seconds);
        if (k < products)
            productSum += v * i;
        voltageSquares += v * v;
        currentSquares += i * i;
    }
    return {productSum / divisor, std::sqrt(voltageSquares / samples) * std::sqrt(currentSquares / samples)};
}

FileHeader headerOf(const LagCase& c)
{
    sim::SyntheticTest test;
    test.frequencyChoice = c.frequencyChoice;
    test.threePhase = c.threePhase;
    test.analysisCode = c.window == Window::SixteenCycles ? 16 : 0;
    test.currentRanges = c.currentRanges;
    FileHeader header = sim::makeHeader(test);
    harlo_ini& ini = header.ini;
    ini.ph_correct = 0;
    if (c.window == Window::Paired) {
        // The 20 MHz card's single-phase 10-cycle window of 50 Hz: more
        // than 8000 samples.
        ini.sample_rate = static_cast<float>(20e6 / 488.0);
        ini.window_samples = static_cast<float>(20e6 / (50.0 * 488.0) * 10.0);
    }
    return header;
}

void PrintTo(const LagCase& c, std::ostream* out) { *out << c.name; }

class LaggingScanPower : public ::testing::TestWithParam<LagCase> {};

TEST_P(LaggingScanPower, StoresTheLoadsPowerAndPowerFactor)
{
    const LagCase& c = GetParam();
    HarmonicsRun run(headerOf(c));
    const double hz = run.header().ini.f_nominal;
    const int phases = c.threePhase ? 3 : 1;
    const sim::SignalContent signal = balancedSignal(hz, {230.0, 0.0, c.supplyHarmonics},
                                                     distortedCurrent(c.currentRms, c.currentDegrees), phases);
    const bool paired = c.window == Window::Paired;
    run.useSignal(signal, [paired](const sim::ScanChannel& channel) {
        if (channel.quantity == sim::Quantity::Current)
            return LagPerRange * channel.range;
        return channel.quantity == sim::Quantity::Voltage && paired ? PairedVoltageLag : 0.0;
    });
    ASSERT_EQ(run.open(), HARLO_OK);
    ASSERT_EQ(run.block(), 1);

    // A paired window's power sums the products of 8192 voltage samples,
    // each with the current two samples before it, and divides them by
    // 8194; any other window's, of all its samples, by their count.
    const int samples = static_cast<int>(run.header().ini.window_samples);
    const int products = paired ? 8192 : samples;
    const double divisor = paired ? 8194.0 : samples;
    for (int p = 0; p < phases; ++p) {
        const harlo_phase_values& values = run.output.phase_values[p];
        ASSERT_EQ(run.output.wave[p].i_scale, run.header().ini.chan_scale[4 * p + c.range])
            << "read in range " << c.range;
        const load_power load = powerOf(signal, p, run.header().ini.sample_rate, samples, products, divisor);
        const double factor = load.watts / load.voltAmperes;
        EXPECT_NEAR(values.active_power * 1000.0, load.watts, 1e-4 * std::fabs(load.watts)) << "phase " << p;
        EXPECT_NEAR(values.power_factor, factor, 1e-4 * std::fabs(factor)) << "phase " << p;
    }
}

INSTANTIATE_TEST_SUITE_P(Cards, LaggingScanPower, ::testing::ValuesIn(lagCases),
                         [](const ::testing::TestParamInfo<LagCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace harlo::testing
