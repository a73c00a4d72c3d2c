// The analysis of live windows against the content of synthesised signals,
// through the session frame and the library's own analysis.

#include "HarmonicsRun.h"
#include "LimitTables.h"
#include "WindowLeakage.h"
#include "harlo_zarnl_api.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace harlo::testing {

using sim::LimitClass;
using sim::setLimits;

namespace {

using sim::Harmonic;

struct AccuracyCase {
    const char* what;
    int frequencyChoice; // 0 50 Hz, 1 60 Hz
    bool threePhase;
    int analysisCode;    // 0: the frequency's standard window
    // A card's own window, where it is not 6144 samples over the cycles of
    // the analysis code: its samples (with their fraction), rate and scan.
    double samplesPerWindow = 0.0;
    double sampleRate = 0.0;
    int channels = 0;
};

// The card's window in the settings, as the acquisition set-up hands it on.
void useCardWindow(const AccuracyCase& c, harlo_ini& ini)
{
    // A case without a window of its own keeps all three settings of the header, so samples, rate
    // and channels change together or not at all.
    if (c.samplesPerWindow <= 0.0)
        return;
    // The fraction is handed on too: 16 MHz with divisor 142 and 11 channels gives 2048.656
    // samples for 10 cycles of 50 Hz.
    ini.window_samples = static_cast<float>(c.samplesPerWindow);
    ini.sample_rate = static_cast<float>(c.sampleRate);
    ini.channels = static_cast<int16_t>(c.channels);
}

// Adds the RMS values plainly instead of as a root of squares, which bounds what all components
// together can put into one reading: 230 + 1.9 + 0.8 + 0.5 = 233.2 V for the test voltage.
double componentSum(const sim::Waveform& w)
{
    double sum = w.rms;
    for (const Harmonic& h : w.harmonics)
        sum += h.rms;
    return sum;
}

// The second harmonic is zero on purpose of the check below: whatever order 2 then reads comes
// from the leakage correction alone.
sim::Waveform testVoltage() { return {230.0, 0.0, {{2, 0.0, 0.0}, {3, 1.9, 20.0}, {5, 0.8, -40.0}, {7, 0.5, 0.0}}}; }

// Reaches up to order 40, the last one compared, with values from 2 A down to 0.02 A, so small
// high orders are checked beside a large fundamental.
sim::Waveform testCurrent()
{
    return {5.0, -20.0, {{2, 0.15, 10.0}, {3, 2.0, 180.0}, {5, 1.0, 33.0}, {7, 0.6, -70.0}, {9, 0.3, 5.0},
                         {13, 0.15, 0.0}, {21, 0.08, 30.0}, {39, 0.03, 90.0}, {40, 0.02, 0.0}}};
}

// An order the signal lacks gives 0, so the loops below also check that absent orders read nothing
// beyond the allowance.
double rmsOf(const sim::Waveform& w, int order)
{
    if (order == 1)
        return w.rms;
    for (const Harmonic& h : w.harmonics)
        if (h.order == order)
            return h.rms;
    return 0.0;
}

class WindowAccuracy : public ::testing::TestWithParam<AccuracyCase> {};

TEST_P(WindowAccuracy, EveryOrderReadsTheSynthesisedValue)
{
    const AccuracyCase& c = GetParam();
    sim::SyntheticTest test;
    test.frequencyChoice = c.frequencyChoice;
    test.threePhase = c.threePhase;
    test.analysisCode = c.analysisCode;
    test.ampsPerPoint[0] = 0.0005f; // 5 A with its harmonics peaks near 22000 points
    HarmonicsRun run(sim::makeHeader(test));
    run.header().ini.ph_correct = 1;
    run.header().ini.misc[HARLO_MISC_VOLT_COMP] = 1.0f; // 16-cycle voltage harmonics unsmoothed
    // Has to come before the cycles are worked out, which read the samples and the rate from these
    // same settings.
    useCardWindow(c, run.header().ini);
    const double hz = run.header().ini.f_nominal;
    // The mains cycles the window's whole samples span.
    const double cycles = static_cast<int>(run.header().ini.window_samples) * hz / run.header().ini.sample_rate;
    const int phases = c.threePhase ? 3 : 1;
    run.useSignal(balancedSignal(hz, testVoltage(), testCurrent(), phases));
    // A failed open or a missing block ends the test here, before the output is read.
    ASSERT_EQ(run.open(), HARLO_OK);
    ASSERT_EQ(run.block(), 1);

    const sim::Waveform v = testVoltage();
    const sim::Waveform i = testCurrent();
    // Acquisitions other than single-phase 50 Hz ones leak 0.14 % of the
    // fundamental into the second voltage harmonic, which the analysis
    // takes out again.
    const bool leakCorrected = c.threePhase || c.frequencyChoice != 0;
    // Only whole samples are analysed, so a window may miss its cycles slightly: 2048 samples at
    // 10243.28 S/s span 9.9968 cycles of 50 Hz. Components then spill into other orders, which is
    // why the allowance takes the cycles and the sum of all components.
    const double vAllowance = readingAllowance(cycles, v.rms, componentSum(v), false);
    const double iAllowance = readingAllowance(cycles, i.rms, componentSum(i), false);
    for (int p = 0; p < phases; ++p) {
        const harlo_phase_harmonics& harmonics = run.output.harmonics[p];
        for (int order = 1; order <= 40; ++order) {
            double expectedV = rmsOf(v, order);
            // With no second harmonic in the signal the correction gives 0 - 0.0014 x 230 = -0.322
            // V; a harmonic is read as a magnitude, hence 0.322 V.
            if (order == 2 && leakCorrected)
                expectedV = std::fabs(expectedV - 0.0014 * v.rms);
            EXPECT_NEAR(harmonics.v_harm[order - 1], expectedV, vAllowance) << c.what << " phase " << p << " V"
                                                                            << order;
            EXPECT_NEAR(harmonics.i_harm[order - 1], rmsOf(i, order), iAllowance) << c.what << " phase " << p
                                                                                 << " I" << order;
        }
        const harlo_phase_values& values = run.output.phase_values[p];
        double vRms = 0.0;
        double iRms = 0.0;
        // The RMS value is the root of the summed squares of all orders: about 230.01 V and 5.523
        // A here. Orders above 40 add zero.
        for (int order = 1; order <= 50; ++order) {
            vRms += rmsOf(v, order) * rmsOf(v, order);
            iRms += rmsOf(i, order) * rmsOf(i, order);
        }
        EXPECT_NEAR(values.frequency, hz, 1e-3) << c.what;
        EXPECT_NEAR(values.v_rms, std::sqrt(vRms), 1e-3 * v.rms) << c.what;
        EXPECT_NEAR(values.i_rms, std::sqrt(iRms), 1e-3 * i.rms) << c.what;
        // The active power is carried by the orders both hold.
        double watts = 0.0;
        // The voltage holds nothing above order 7, so higher orders of the current carry no power.
        for (int order = 1; order <= 7; ++order) {
            // The fundamental's angle is a field of the waveform, the others stand in its list. An
            // order missing from a list keeps angle 0, which does no harm because its RMS value is
            // 0 as well.
            double vPhase = order == 1 ? v.phaseDegrees : 0.0;
            double iPhase = order == 1 ? i.phaseDegrees : 0.0;
            for (const Harmonic& h : v.harmonics)
                if (h.order == order)
                    vPhase = h.phaseDegrees;
            for (const Harmonic& h : i.harmonics)
                if (h.order == order)
                    iPhase = h.phaseDegrees;
            // An order's power can be negative: the fundamental gives 1150 x cos 20° = 1080.6 W,
            // the third 3.8 x cos 160° = -3.6 W.
            watts += rmsOf(v, order) * rmsOf(i, order) * std::cos((vPhase - iPhase) * std::numbers::pi / 180.0);
        }
        // The analysis gives kilowatts, so both the expected value and its 0.2 % tolerance are
        // divided by 1000.
        EXPECT_NEAR(values.active_power, watts / 1000.0, 2e-3 * watts / 1000.0) << c.what;
        // Harmonics count in this factor: about 1077.4 W over 230.01 V x 5.523 A is 0.848, well
        // below the 0.940 of the fundamental's 20° alone.
        EXPECT_NEAR(values.power_factor, watts / (std::sqrt(vRms) * std::sqrt(iRms)), 2e-3) << c.what;
    }
}

// Where the channels share the clock, samples and rate are divided by the channel count: 1 MHz /
// (60 x 10) x 12 / 13 = 1538.46 samples at 7692.3 S/s, which is 0.2 s. Cases are named by index
// because GoogleTest names take no spaces or commas; the description appears in the failure
// messages instead.
INSTANTIATE_TEST_SUITE_P(
    Windows, WindowAccuracy,
    ::testing::Values(AccuracyCase{"50 Hz one phase", 0, false, 0}, AccuracyCase{"60 Hz one phase", 1, false, 0},
                      AccuracyCase{"50 Hz three phases", 0, true, 0}, AccuracyCase{"60 Hz three phases", 1, true, 0},
                      AccuracyCase{"16 cycles of 50 Hz", 0, false, 16},
                      AccuracyCase{"16 cycles of 60 Hz, three phases", 1, true, 16},
                      AccuracyCase{"20 cycles of 400 Hz", 2, false, 0},
                      // Card windows worked out from each family's clock and divisor.
                      AccuracyCase{"DATAQ, 10 cycles of 50 Hz, one phase", 0, false, 0,
                                   16e6 / (50.0 * 142.0) * 10.0 / 11.0, 16e6 / (142.0 * 11.0), 11},
                      AccuracyCase{"DATAQ, 10 cycles of 50 Hz, three phases", 0, true, 0,
                                   16e6 / (50.0 * 130.0) * 10.0 / 12.0, 16e6 / (130.0 * 12.0), 12},
                      AccuracyCase{"DAQCard-700, 12 cycles of 60 Hz, three phases", 1, true, 0,
                                   1e6 / (60.0 * 10.0) * 12.0 / 13.0, 1e6 / (10.0 * 13.0), 13},
                      AccuracyCase{"NI-DAQ E, 16 cycles of 60 Hz, three phases", 1, true, 16,
                                   20e6 / (60.0 * 2604.0) * 16.0, 20e6 / 2604.0, 12},
                      AccuracyCase{"Exacq, 16 cycles of 60 Hz, one phase", 1, false, 16, 4096.0, 4096.0 / 0.266666, 4},
                      AccuracyCase{"NI-DAQmx, 16-cycle choice at 50 Hz", 0, false, 16, 6144.0, 30720.0, 4},
                      AccuracyCase{"NI-DAQmx, 16-cycle choice at 60 Hz, three phases", 1, true, 16, 6144.0, 30720.0,
                                   12}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

} // namespace
} // namespace harlo::testing
