// Live blocks through the session: range and deadline bookkeeping, failures
// of three-phase blocks, windows without current, and blocks longer than
// the session's windows.

#include "HarmonicsRun.h"
#include "Paths.h"
#include "LimitTables.h"
#include "harlo_zarnl_api.h"

#include <cmath>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <vector>
#include <gtest/gtest.h>
#include <numbers>

namespace harlo::testing {

using sim::LimitClass;
using sim::setLimits;

namespace {

// frequencyChoice: the setup's freq, 0 for 50 Hz, 1 for 60 Hz.
FileHeader classAHeader(bool threePhase = false, float minutes = 0.2f, int frequencyChoice = 0)
{
    sim::SyntheticTest test;
    test.threePhase = threePhase;
    test.durationMinutes = minutes;
    test.frequencyChoice = frequencyChoice;
    test.ampsPerPoint[0] = 0.0005f;
    FileHeader header = sim::makeHeader(test);
    setLimits(header.ini, LimitClass::A);
    header.ini.misc[HARLO_MISC_SMOOTHING_WEIGHT] = 1.0f; // every window judged on its own
    return header;
}

sim::Waveform mains() { return {230.0, 0.0, {}}; }

template <typename Record>
bool allFinite(const Record& record)
{
    const auto* floats = reinterpret_cast<const float*>(&record);
    for (std::size_t k = 0; k < sizeof(Record) / sizeof(float); ++k)
        if (!std::isfinite(floats[k]))
            return false;
    return true;
}

TEST(BlockProcessing, ACurrentFailureOnPhaseBOnlyIsRecordedInPhaseCsCall)
{
    HarmonicsRun run(classAHeader(true));
    sim::SignalContent content = balancedSignal(50.0, mains(), {4.0, -10.0, {}}, 3);
    // Phase B's third harmonic: 5.75 A, 250 % of its limit.
    content.phases[1].current.harmonics = {{3, 5.75, 0.0}};
    run.useSignal(content);
    ASSERT_EQ(run.open(), HARLO_OK);
    ASSERT_EQ(run.block(), 1);
    EXPECT_EQ(run.output.failure_code, HARLO_FAIL_CURRENT);
    EXPECT_EQ(run.output.last_i_fail.phase, 1);
    EXPECT_EQ(run.output.last_i_fail.block, 1);
    EXPECT_EQ(run.output.last_i_fail.status, run.stats.phase[1].i_status);
    EXPECT_EQ(run.stats.test_verdict, 1);
    EXPECT_EQ(run.stats.phase[0].i_status, 0);
    // The failing phase's current is captured for the display and the file.
    EXPECT_EQ(run.session().state().currentWave.block_no, 1);
    EXPECT_FLOAT_EQ(run.session().state().currentWave.scale, run.output.wave[1].i_scale);
}

// A window whose current lies beyond every range of its phase is marked so,
// phase by phase, and analysed on the high range, the last to clip: its
// values are the current's own while the converter holds its peak, and its
// peak is that range's full scale, with a mark, where the converter clipped
// it. The windows before and after it are not marked.
TEST(BlockProcessing, AWindowOfACurrentOverRangeIsAnalysedOnTheHighRangeAndMarkedOnItsPhaseAlone)
{
    const FileHeader header = classAHeader(true);
    ASSERT_EQ(header.ini.max_range[2], 30000);
    const double highRangeAmpsPerPoint = header.ini.chan_scale[4 + 3];
    const double usablePeak = 30000 * highRangeAmpsPerPoint;
    const double fullScale = 32767 * highRangeAmpsPerPoint;
    struct Case {
        const char* what;
        double amps; // phase B's RMS current
        bool clipped;
    };
    // 220 A peaks at 311 A, past the high range's usable 300 A and within
    // the converter's 327.67 A; 300 A peaks at 424 A, past both.
    const Case cases[] = {{"within the converter's codes", 220.0, false}, {"clipped", 300.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(std::numbers::sqrt2 * c.amps > fullScale, c.clipped);
        ASSERT_GT(std::numbers::sqrt2 * c.amps, usablePeak);
        const sim::SignalContent steady = balancedSignal(50.0, mains(), {4.0, 0.0, {}}, 3);
        sim::SignalContent overRange = steady;
        overRange.phases[1].current.rms = c.amps;

        HarmonicsRun run(header);
        run.useSignal(steady);
        ASSERT_EQ(run.open(), HARLO_OK);
        const bool marked[][3] = {{false, false, false}, {false, true, false}, {false, false, false}};
        for (int window = 0; window < 3; ++window) {
            run.useSignal(window == 1 ? overRange : steady);
            ASSERT_EQ(run.block(), 1);
            for (int p = 0; p < 3; ++p) {
                const harlo_phase_values& values = run.output.phase_values[p];
                const bool over = marked[window][p];
                EXPECT_EQ(values.current_over_range, over ? 1.0f : 0.0f) << "window " << window << " phase " << p;
                EXPECT_EQ(values.current_clipped, over && c.clipped ? 1.0f : 0.0f)
                    << "window " << window << " phase " << p;
                // 4 A peaks at 5.66 A, read on the low range.
                const double rangePeak = over ? usablePeak : 30000 * header.ini.chan_scale[4 * p + 1];
                EXPECT_NEAR(values.current_range_peak, rangePeak, 1e-3 * rangePeak)
                    << "window " << window << " phase " << p;
            }
        }
        run.useSignal(overRange);
        ASSERT_EQ(run.block(), 1);
        const harlo_phase_values& values = run.output.phase_values[1];
        if (c.clipped) {
            EXPECT_NEAR(values.i_peak, fullScale, 1e-3);
            EXPECT_GT(values.crest_factor, 1.0f);
            EXPECT_LT(values.i_rms, c.amps);
        } else {
            EXPECT_NEAR(values.i_peak, std::numbers::sqrt2 * c.amps, 0.002 * std::numbers::sqrt2 * c.amps);
            EXPECT_NEAR(values.i_rms, c.amps, 0.002 * c.amps);
            EXPECT_NEAR(values.i_fund, c.amps, 0.002 * c.amps);
            EXPECT_NEAR(values.crest_factor, std::numbers::sqrt2, 0.002 * std::numbers::sqrt2);
        }
    }
}

TEST(BlockProcessing, AWindowWithoutCurrentHasNoCrestFactorNorPowerFactor)
{
    HarmonicsRun run(classAHeader(false));
    run.header().ini.misc[HARLO_MISC_MIN_PEAK] = 0.0f;
    run.useSignal(balancedSignal(50.0, mains(), {0.0, 0.0, {}}, 1));
    ASSERT_EQ(run.open(), HARLO_OK);
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(run.block(), 1);
    const harlo_phase_values& values = run.output.phase_values[0];
    EXPECT_EQ(values.crest_factor, 0.0f);
    EXPECT_EQ(values.power_factor, 0.0f);
    EXPECT_EQ(values.active_power, 0.0f);
    EXPECT_TRUE(allFinite(run.output));
    EXPECT_TRUE(allFinite(run.stats));
}

TEST(BlockProcessing, ALateBlockIsCountedOnceInTheStatistics)
{
    HarmonicsRun run(classAHeader(false));
    run.useSignal(balancedSignal(50.0, mains(), {4.0, 0.0, {}}, 1));
    ASSERT_EQ(run.open(), HARLO_OK);
    ASSERT_EQ(run.block(), 1);
    ASSERT_EQ(run.block(), 1);
    EXPECT_EQ(run.block(0), 0) << "the caller is told the block came late";
    EXPECT_EQ(run.session().state().blockCount, 3);
    EXPECT_EQ(run.output.window_no, 3);
    // Three windows of 230 V: the sum holds three and the mean is 230 V.
    const harlo_stats_entry& volts = run.stats.phase[0].value_stats[1];
    EXPECT_NEAR(volts.mean, 230.0, 0.23);
    EXPECT_NEAR(volts.sum / volts.mean, 3.0, 1e-4);
    EXPECT_EQ(run.block(), 1);
    EXPECT_EQ(run.output.window_no, 4);
    EXPECT_NEAR(run.stats.phase[0].value_stats[1].mean, 230.0, 0.23);
}

TEST(BlockProcessing, PhaseCorrectionShiftsThePowerFactorByAQuarterSamplePerPosition)
{
    // A resistive load read from the low range (one position after the
    // voltage): without a sample-and-hold circuit the factor is taken as
    // lagging by a quarter sample of 50 Hz at 30720 samples a second.
    struct Case {
        int16_t sampleAndHold;
        double expected;
    };
    const double lag = 0.25 * 2.0 * std::numbers::pi * 50.0 / 30720.0;
    const Case cases[] = {{1, 1.0}, {0, std::cos(lag)}};
    for (const Case& c : cases) {
        HarmonicsRun run(classAHeader(false));
        run.header().ini.ph_correct = c.sampleAndHold;
        run.useSignal(balancedSignal(50.0, mains(), {4.0, 0.0, {}}, 1));
        ASSERT_EQ(run.open(), HARLO_OK);
        ASSERT_EQ(run.block(), 1);
        EXPECT_NEAR(run.output.phase_values[0].power_factor, c.expected, 2e-6) << c.sampleAndHold;
    }
}

TEST(BlockProcessing, RollOffAndSecondHarmonicCorrections)
{
    // Roll-off 2 %: order 40 read 2 % higher, the fundamental as it is.
    HarmonicsRun run(classAHeader(false));
    run.header().ini.misc[HARLO_MISC_ROLL_OFF] = 2.0f;
    run.header().ini.ph_correct = 1;
    run.useSignal(balancedSignal(50.0, mains(), {4.0, 0.0, {{40, 0.02, 0.0}}}, 1));
    ASSERT_EQ(run.open(), HARLO_OK);
    ASSERT_EQ(run.block(), 1);
    EXPECT_NEAR(run.output.harmonics[0].i_harm[0], 4.0, 4e-4);
    EXPECT_NEAR(run.output.harmonics[0].i_harm[39], 0.02 * 1.02, 4e-4);
}

// Blocks longer than the window: the transform takes the window's samples,
// the display and the small-lamp test stay inside the block.
TEST(BlockProcessing, LongerBlocksStayInsideTheirSamples)
{
    for (int32_t samples : {6144, 6200, 8100, 9000}) {
        FileHeader header = classAHeader(false);
        header.ini.class_code = HARLO_CLASS_C_25W;
        HarmonicsRun run(header);
        run.useSignal(balancedSignal(50.0, mains(), {0.1, -30.0, {{3, 0.08, 0.0}}}, 1));
        ASSERT_EQ(run.open(), HARLO_OK);
        ASSERT_EQ(run.blockOf(samples), 1) << samples;
        EXPECT_NEAR(run.output.harmonics[0].i_harm[2], 0.08, 1e-4) << samples;
        EXPECT_GT(run.oh.c25_results[0], 0.0f) << samples;
        EXPECT_TRUE(allFinite(run.stats)) << samples;
    }
}

// Equipment whose fixed values are being measured shows its waveform and
// its measured values, and is not judged.
TEST(BlockProcessing, MeasuringFixedValuesShowsTheWaveformAndJudgesNothing)
{
    // A third harmonic far over any limit.
    const sim::Waveform current{5.0, -30.0, {{3, 4.0, 0.0}}};
    double peak = 0.0;
    for (int k = 0; k < 36000; ++k) {
        const double x = 2.0 * std::numbers::pi * k / 36000.0;
        peak = std::max(peak, std::fabs(std::numbers::sqrt2
                                        * (5.0 * std::sin(x - std::numbers::pi / 6.0) + 4.0 * std::sin(3.0 * x))));
    }
    for (int16_t code : {HARLO_CLASS_C_MEASURING_FIXED, HARLO_CLASS_D_MEASURING_FIXED}) {
        FileHeader header = classAHeader(false);
        header.ini.class_code = code;
        header.ini.ph_correct = 1;
        HarmonicsRun run(header);
        run.useSignal(balancedSignal(50.0, mains(), current, 1));
        ASSERT_EQ(run.open(), HARLO_OK);
        for (int w = 0; w < 3; ++w)
            ASSERT_EQ(run.block(), 1) << code;

        const harlo_phase_values& values = run.output.phase_values[0];
        EXPECT_NEAR(values.i_rms, std::sqrt(5.0 * 5.0 + 4.0 * 4.0), 1e-3 * 5.0) << code;
        EXPECT_NEAR(values.active_power, 0.230 * 5.0 * std::cos(std::numbers::pi / 6.0), 1e-3) << code;
        // Two mains cycles of the window, centred on the current's peak.
        const int32_t m = 2048 / 10 + 1;
        const float* wave = run.stats.display[0].waveform;
        float shownPeak = 0.0f;
        float shownVoltagePeak = 0.0f;
        for (int32_t k = 0; k < m; ++k) {
            shownPeak = std::max(shownPeak, std::fabs(wave[m + k]));
            shownVoltagePeak = std::max(shownVoltagePeak, std::fabs(wave[2 * m + k]));
        }
        EXPECT_NEAR(shownPeak, peak, 0.01 * peak) << code;
        EXPECT_NEAR(shownVoltagePeak, 230.0 * std::numbers::sqrt2, 0.01 * 230.0 * std::numbers::sqrt2) << code;
        for (int h = 0; h < 50; ++h) {
            EXPECT_EQ(run.output.harmonics[0].i_harm[h], 0.0f) << code << " order " << h + 1;
            EXPECT_EQ(run.output.harmonics[0].v_harm[h], 0.0f) << code << " order " << h + 1;
        }
        EXPECT_EQ(run.output.failure_code, 0) << code;
        EXPECT_EQ(run.stats.test_verdict, 0) << code;
    }
}

// The rated current that a measuring run determines is taken from its
// statistic of the fundamental current: every window holds its own
// fundamental, not the 1.5-s smoothed one, which starts at 0 and would put
// the mean of a short run far too low.
TEST(BlockProcessing, AMeasuringRunsFundamentalCurrentIsEachWindowsOwn)
{
    struct Case {
        int16_t code;
        double hertz;
        std::vector<double> amperes; // the fundamental of each phase
    };
    const Case cases[] = {
        {HARLO_CLASS_C_MEASURING_FIXED, 50.0, {5.0}},
        {HARLO_CLASS_D_MEASURING_FIXED, 50.0, {5.0}},
        {HARLO_CLASS_C_MEASURING_FIXED, 50.0, {5.0, 4.0, 3.0}},
        {HARLO_CLASS_C_MEASURING_FIXED, 60.0, {5.0}},
        {HARLO_CLASS_D_MEASURING_FIXED, 60.0, {2.0, 6.0, 4.0}},
    };
    constexpr int kWindows = 15;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hertz) + " Hz, class code " + std::to_string(c.code));
        const int phases = static_cast<int>(c.amperes.size());
        FileHeader header = classAHeader(phases == 3, 0.2f, c.hertz == 60.0 ? 1 : 0);
        header.ini.class_code = c.code;
        header.ini.misc[HARLO_MISC_SMOOTHING_WEIGHT] = 0.125f; // about 1.5 s of windows
        HarmonicsRun run(header);
        sim::SignalContent content = balancedSignal(c.hertz, mains(), {1.0, -18.0, {{3, 0.8, 0.0}}}, phases);
        for (int p = 0; p < phases; ++p)
            content.phases[p].current.rms = c.amperes[p];
        run.useSignal(content);
        ASSERT_EQ(run.open(), HARLO_OK);
        for (int w = 0; w < kWindows; ++w) {
            ASSERT_EQ(run.block(), 1) << c.code;
            for (int p = 0; p < phases; ++p)
                ASSERT_NEAR(run.output.phase_values[p].i_fund, c.amperes[p], 0.005 * c.amperes[p])
                    << c.code << " phase " << p << " window " << w + 1;
        }
        for (int p = 0; p < phases; ++p) {
            const harlo_stats_entry& fundamental = run.stats.phase[p].value_stats[4];
            EXPECT_NEAR(fundamental.mean, c.amperes[p], 0.005 * c.amperes[p]) << c.code << " phase " << p;
            EXPECT_NEAR(fundamental.max_value, c.amperes[p], 0.005 * c.amperes[p]) << c.code << " phase " << p;
        }
    }
}

// The windows a first-order filter of weight `a` takes from 0 until what is
// left of its start is 0.1 % or less, counted window by window.
int32_t windowsToSettle(double a)
{
    double left = 1.0;
    int32_t windows = 0;
    while (left > 0.001) {
        left *= 1.0 - a;
        ++windows;
    }
    return windows;
}

// A steady load: the fundamental current of every window is the load's.
// The 10- and 12-cycle analyses show it smoothed over 1.5 s from 0; its
// statistics take the windows after that smoothing has settled (within
// 0.1 %), so that their mean, LOW and HIGH are the load's current, with
// LOW at the first settled window. A test too short for that takes each
// window's own fundamental. The 16-cycle analysis, whose fundamental is
// each window's own, takes every window, as do the other measured values.
TEST(BlockProcessing, TheFundamentalCurrentsStatisticsLeaveOutItsSmoothingsRise)
{
    struct Case {
        const char* what;
        int analysisCode;            // 0: the frequency's standard window
        int frequencyChoice;         // 0 50 Hz, 1 60 Hz, 2 400 Hz
        std::vector<double> amperes; // the fundamental of each phase
        float weight;                // of the smoothing; 0: from its 1.5 s
        bool shorterThanTheSettling;
    };
    const Case cases[] = {
        {"10 cycles of 50 Hz", 0, 0, {5.0}, 0.0f, false},
        {"10 cycles of 50 Hz, three phases", 0, 0, {14.142, 5.0, 2.0}, 0.0f, false},
        {"12 cycles of 60 Hz", 0, 1, {5.0}, 0.0f, false},
        {"20 cycles of 400 Hz, three phases", 0, 2, {2.0, 6.0, 4.0}, 0.0f, false},
        {"a smoothing weight of the parameter block", 0, 0, {5.0}, 0.3f, false},
        {"16 cycles of 50 Hz, three phases", 16, 0, {5.0, 4.0, 3.0}, 0.0f, false},
        {"a test shorter than the settling", 0, 0, {5.0}, 0.0f, true},
        {"a test shorter than the settling, three phases of 60 Hz", 0, 1, {5.0, 4.0, 3.0}, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int phases = static_cast<int>(c.amperes.size());
        sim::SyntheticTest test;
        test.threePhase = phases == 3;
        test.frequencyChoice = c.frequencyChoice;
        test.analysisCode = c.analysisCode;
        test.ampsPerPoint[0] = 0.0005f;
        FileHeader header = sim::makeHeader(test);
        setLimits(header.ini, LimitClass::A);
        header.ini.misc[HARLO_MISC_SMOOTHING_WEIGHT] = c.weight;
        const double windowSeconds = header.ini.window_samples / header.ini.sample_rate;
        const double weight = c.weight > 0.0f ? c.weight : 1.0 - std::exp(-windowSeconds / 1.5);
        const bool smoothed = c.analysisCode != 16;
        const int32_t settling = windowsToSettle(weight);
        const int32_t windows = smoothed && c.shorterThanTheSettling ? settling - 1 : settling + 10;

        HarmonicsRun run(header);
        const double hz = header.ini.f_nominal;
        sim::SignalContent content = balancedSignal(hz, mains(), {1.0, -18.0, {{3, 0.8, 0.0}}}, phases);
        for (int p = 0; p < phases; ++p)
            content.phases[p].current.rms = c.amperes[p];
        run.useSignal(content);
        ASSERT_EQ(run.open(), HARLO_OK);
        for (int32_t w = 0; w < windows; ++w)
            ASSERT_EQ(run.block(), 1) << "window " << w + 1;

        const bool settled = smoothed && !c.shorterThanTheSettling;
        const int32_t counted = settled ? windows - settling + 1 : windows;
        for (int p = 0; p < phases; ++p) {
            const double amps = c.amperes[p];
            const harlo_stats_entry& fundamental = run.stats.phase[p].value_stats[4];
            EXPECT_NEAR(fundamental.mean, amps, 0.002 * amps) << "phase " << p;
            EXPECT_NEAR(fundamental.min_value, amps, 0.002 * amps) << "phase " << p;
            EXPECT_NEAR(fundamental.max_value, amps, 0.002 * amps) << "phase " << p;
            EXPECT_NEAR(fundamental.sum / fundamental.mean, counted, 1e-3 * counted) << "phase " << p;
            if (settled) {
                EXPECT_EQ(fundamental.min_block, settling) << "phase " << p;
            }
            const harlo_stats_entry& rms = run.stats.phase[p].value_stats[3];
            EXPECT_NEAR(rms.sum / rms.mean, windows, 1e-3 * windows) << "phase " << p << ": every window";
            // The window itself still shows the smoothed fundamental.
            const double shown = smoothed ? amps * (1.0 - std::pow(1.0 - weight, windows)) : amps;
            EXPECT_NEAR(run.output.phase_values[p].i_fund, shown, 0.002 * amps) << "phase " << p;
        }
    }
}

// A three-phase test on its measured power passes at its end only when
// every phase passed: one phase that passes does not clear another's
// failure.
TEST(BlockProcessing, AMeasuredReferencePassesOnlyWhenEveryPhasePassed)
{
    struct Case {
        const char* what;
        int failingPhase;  // -1: none
        int lowPowerPhase; // below the Class D power, so not judged; -1: none
        int16_t verdict;
    };
    const Case cases[] = {
        {"no phase over its limit", -1, -1, 0},
        {"phase A over", 0, -1, 1},
        {"phase C over", 2, -1, 1},
        {"phase A over, phase C below the Class D power", 0, 2, 1},
        {"phase C below the Class D power", -1, 2, 0},
    };
    for (const Case& c : cases) {
        sim::SyntheticTest test;
        test.threePhase = true;
        test.durationMinutes = 0.2f;
        test.classCode = HARLO_CLASS_D_RATED;
        test.ampsPerPoint[0] = 0.0005f;
        FileHeader header = sim::makeHeader(test);
        setLimits(header.ini, LimitClass::D);
        header.ini.misc[HARLO_MISC_SMOOTHING_WEIGHT] = 1.0f;
        header.ini.ph_correct = 1;
        for (float& rated : header.ini.fixed_value1)
            rated = 100.0f; // W: the measured 230 W is used
        HarmonicsRun run(header);
        // 230 W a phase: the third harmonic's limit is 3.4 mA/W, 0.782 A.
        // 0.9 A is over it on average but within 150 %, so it fails only
        // at the end of the test.
        sim::SignalContent content = balancedSignal(50.0, mains(), {1.0, 0.0, {{3, 0.3, 0.0}}}, 3);
        if (c.failingPhase >= 0)
            content.phases[static_cast<std::size_t>(c.failingPhase)].current.harmonics = {{3, 0.9, 0.0}};
        if (c.lowPowerPhase >= 0) // 46 W
            content.phases[static_cast<std::size_t>(c.lowPowerPhase)].current = {0.2, -120.0 * c.lowPowerPhase,
                                                                              {{3, 0.05, 0.0}}};
        run.useSignal(content);
        ASSERT_EQ(run.open(), HARLO_OK);
        const int32_t windows = run.session().state().totalWindowsWithOffset;
        for (int32_t w = 1; w <= windows; ++w) {
            ASSERT_EQ(run.block(), 1) << c.what;
            if (w < windows) {
                ASSERT_EQ(run.stats.test_verdict, 0) << c.what << ", window " << w;
            }
        }
        EXPECT_EQ(run.output.reference_code, 0) << c.what;
        EXPECT_EQ(run.stats.test_verdict, c.verdict) << c.what;
    }
}

TEST(BlockProcessing, SessionsThatCannotBeAnalysedAreRefused)
{
    struct Case {
        const char* what;
        int frequencyChoice, analysisCode, currentRanges;
        std::function<void(FileHeader&)> change;
        int32_t result;
    };
    const Case cases[] = {
        {"10 cycles of 50 Hz", 0, 0, 0, [](FileHeader&) {}, HARLO_OK},
        // A card that samples 0.2 s whatever the window choice: analysed as
        // the 10 cycles its window spans.
        {"16-cycle choice in a window of 10 cycles", 0, 16, 0, [](FileHeader& h) { h.ini.sample_rate = 30720.0f; },
         HARLO_OK},
        {"a window 0.05 % longer than its cycles", 0, 0, 0, [](FileHeader& h) { h.ini.sample_rate = 30705.0f; },
         HARLO_E_BAD_SETTINGS},
        // 16 MHz / (142 x 11): 2048.66 samples in 10 cycles, of which the
        // window holds 2048.
        {"a card's window of 2048.66 samples", 0, 0, 0,
         [](FileHeader& h) {
             h.ini.window_samples = 2048.66f;
             h.ini.sample_rate = 16e6f / (142.0f * 11.0f);
         },
         HARLO_OK},
        {"a window 1.66 samples short of its cycles", 0, 0, 0,
         [](FileHeader& h) {
             h.ini.window_samples = 2047.0f;
             h.ini.sample_rate = 16e6f / (142.0f * 11.0f);
         },
         HARLO_E_BAD_SETTINGS},
        {"20 cycles of 400 Hz", 2, 0, 0, [](FileHeader&) {}, HARLO_OK},
        {"400 Hz windows too short for order 50", 2, 0, 0,
         [](FileHeader& h) {
             h.ini.sample_rate = 30720.0f;
             h.ini.window_samples = 1536.0f;
         },
         HARLO_E_BAD_SETTINGS},
        {"one phase, high range only, in 10-cycle windows", 0, 0, 3, [](FileHeader&) {}, HARLO_OK},
        {"16 cycles with no window in 150 s", 0, 16, 0, [](FileHeader& h) { h.ini.windows_150s = 0; },
         HARLO_E_BAD_SETTINGS},
    };
    for (const Case& c : cases) {
        sim::SyntheticTest test;
        test.frequencyChoice = c.frequencyChoice;
        test.analysisCode = c.analysisCode;
        test.currentRanges = c.currentRanges;
        FileHeader header = sim::makeHeader(test);
        c.change(header);
        ASSERT_EQ(findHeaderProblem(header), "") << c.what;
        HarmonicsRun run(header);
        EXPECT_EQ(run.open(), c.result) << c.what;
        EXPECT_EQ(run.session().mode(), c.result == HARLO_OK ? Session::Mode::Live : Session::Mode::Closed) << c.what;
        EXPECT_EQ(std::filesystem::exists(run.dataPath()), c.result == HARLO_OK) << c.what;
    }
}

TEST(BlockProcessing, ABlockShorterThanTheWindowIsRefused)
{
    HarmonicsRun run(classAHeader(false));
    run.useSignal(balancedSignal(50.0, mains(), {4.0, 0.0, {}}, 1));
    ASSERT_EQ(run.open(), HARLO_OK);
    EXPECT_EQ(run.blockOf(6000), HARLO_E_BAD_BLOCK);
    EXPECT_EQ(run.session().state().blockCount, 0);
    EXPECT_EQ(run.block(), 1);
}

// The level below which a phase has no supply: 100 A/D points of voltage
// peak, 2 V at the synthetic calibration of 0.02 V a point.
FileHeader headerWithSupplyLevel(bool threePhase)
{
    FileHeader header = classAHeader(threePhase);
    header.ini.misc[HARLO_MISC_FLICKER_MIN_PEAK] = 100.0f;
    return header;
}

template <typename Record>
std::vector<unsigned char> bytesOf(const Record& record)
{
    const auto* first = reinterpret_cast<const unsigned char*>(&record);
    return std::vector<unsigned char>(first, first + sizeof(Record));
}

std::vector<unsigned char> fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// What the caller holds after a block.
struct CallersRecords {
    std::vector<unsigned char> input, output, stats, waves, oh, of, history;

    explicit CallersRecords(const HarmonicsRun& run)
        : input(bytesOf(run.input)), output(bytesOf(run.output)), stats(bytesOf(run.stats)),
          waves(bytesOf(run.waves)), oh(bytesOf(run.oh)), of(bytesOf(run.of)), history(bytesOf(run.history.front()))
    {
    }
    bool operator==(const CallersRecords&) const = default;
};

// A block in which the supply of a phase has gone is no window of the test:
// it is refused with -1 before anything of it is analysed, counted or kept,
// on any phase, as the first block or later. The test then goes on as if
// it had never come: the next window takes the number it would have taken
// and reads what it would have read, and the data file is the one of a test
// without it.
TEST(BlockProcessing, ABlockWithoutSupplyOnAPhaseIsNoWindowOfTheTest)
{
    struct Case {
        const char* what;
        bool threePhase;
        std::initializer_list<int> gone;
        int windowsBefore;
    };
    const Case cases[] = {
        {"one phase", false, {0}, 4},
        {"one phase, the first block", false, {0}, 0},
        {"phase A of three", true, {0}, 4},
        {"phase B of three", true, {1}, 4},
        {"phase C of three", true, {2}, 4},
        {"phase C of three, the first block", true, {2}, 0},
        {"every phase", true, {0, 1, 2}, 4},
    };
    constexpr int WindowsAfter = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const sim::SignalContent supplied =
            balancedSignal(50.0, mains(), {4.0, 0.0, {{3, 1.0, 0.0}}}, c.threePhase ? 3 : 1);
        HarmonicsRun with(headerWithSupplyLevel(c.threePhase));
        HarmonicsRun without(headerWithSupplyLevel(c.threePhase));
        for (HarmonicsRun* run : {&with, &without}) {
            run->useSignal(supplied);
            ASSERT_EQ(run->open(), HARLO_OK);
            // The caller's own bookkeeping, which only a first window resets.
            run->output.last_v_fail.block = 77;
            for (int k = 0; k < c.windowsBefore; ++k)
                ASSERT_EQ(run->block(), 1);
        }
        const CallersRecords before(with);
        const std::uintmax_t fileBefore = std::filesystem::file_size(with.dataPath());

        EXPECT_EQ(with.blockWithoutSupply(c.gone), -1);
        EXPECT_EQ(with.input.time_stamp, static_cast<int32_t>(with.clock.tickCount()) + 1)
            << "the stamp is left as handed over";
        CallersRecords after(with);
        after.input = before.input; // the block's own, as its caller filled it
        EXPECT_TRUE(after == before) << "the caller's records are as they were";
        EXPECT_EQ(with.session().state().blockCount, c.windowsBefore);
        EXPECT_EQ(with.session().state().ini.offset_flag, without.session().state().ini.offset_flag);
        EXPECT_EQ(std::filesystem::file_size(with.dataPath()), fileBefore);

        for (int k = 0; k < WindowsAfter; ++k) {
            ASSERT_EQ(with.block(), 1);
            ASSERT_EQ(without.block(), 1);
            EXPECT_EQ(with.output.window_no, c.windowsBefore + k + 1);
            EXPECT_TRUE(CallersRecords(with) == CallersRecords(without)) << "window " << with.output.window_no;
        }
        EXPECT_NEAR(with.stats.phase[0].value_stats[0].min_value, 50.0, 0.01) << "no window of the test at 5 Hz";
        ASSERT_EQ(with.session().terminate(), HARLO_OK);
        ASSERT_EQ(without.session().terminate(), HARLO_OK);
        const std::vector<unsigned char> file = fileBytes(with.dataPath());
        EXPECT_GT(file.size(), std::size_t{2630});
        EXPECT_TRUE(file == fileBytes(without.dataPath())) << "the data file is that of a test without the block";
    }
}

// The level of no supply is the analysis's minimum voltage peak, in A/D
// points of the voltage less its channel's zero; without a level every
// block has a supply. A raw recording keeps every block it is given.
TEST(BlockProcessing, ThePhasesSupplyIsJudgedByTheMinimumVoltagePeak)
{
    struct Case {
        const char* what;
        double volts;    // RMS of phase A's supply
        float level;     // points
        int16_t zero;    // of the voltage channel, points
        int16_t saveCode;
        int32_t result;
    };
    const Case cases[] = {
        {"no voltage", 0.0, 100.0f, 0, 3, -1},
        {"a peak of 97 points", 1.372, 100.0f, 0, 3, -1},
        {"a peak of 102 points", 1.45, 100.0f, 0, 3, 1},
        {"230 V", 230.0, 100.0f, 0, 3, 1},
        {"no voltage on a channel whose zero lies at 500 points", 0.0, 100.0f, 500, 3, -1},
        {"no voltage and no level", 0.0, 0.0f, 0, 3, 1},
        {"no voltage, recorded raw", 0.0, 100.0f, 0, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileHeader header = classAHeader(false);
        ASSERT_FLOAT_EQ(header.ini.chan_scale[0], 0.02f);
        header.ini.misc[HARLO_MISC_FLICKER_MIN_PEAK] = c.level;
        header.ini.chan_offset[0] = c.zero;
        header.ini.save_code = c.saveCode;
        HarmonicsRun run(header);
        run.useSignal(balancedSignal(50.0, {c.volts, 0.0, {}}, {4.0, 0.0, {}}, 1));
        ASSERT_EQ(run.open(), HARLO_OK);
        EXPECT_EQ(run.block(), c.result);
        EXPECT_EQ(run.session().state().blockCount, c.result == 1 && c.saveCode == 3 ? 1 : 0);
    }
}

// With a distorted supply, a current harmonic is taken less what the
// voltage harmonic drives through the equipment's impedance at that order,
// (0.2 + (40 - h) / 50) x 1.414 x V / Ipeak for order h + 1.
TEST(BlockProcessing, SupplyCompensationTakesOutTheCurrentTheVoltageDrives)
{
    FileHeader header = classAHeader(false);
    header.setup.volt_comp = 1;
    header.setup.distort_pct = 5.0f;
    header.ini.ph_correct = 1;
    HarmonicsRun run(header);
    // The supply's 3rd harmonic is 2 % (over its 0.9 % limit); the equipment
    // draws none of its own.
    const sim::Waveform voltage{230.0, 0.0, {{3, 4.6, 0.0}}};
    run.useSignal(balancedSignal(50.0, voltage, {5.0, 0.0, {{5, 1.0, 0.0}}}, 1));
    ASSERT_EQ(run.open(), HARLO_OK);
    ASSERT_EQ(run.block(), 1);
    ASSERT_EQ(run.stats.phase[0].v_status, 2); // over the limit and its band
    EXPECT_EQ(run.oh.comp_flag_a, 1.0f);
    const double vRms = std::sqrt(230.0 * 230.0 + 4.6 * 4.6);
    const double iPeak = (5.0 + 1.0 * std::cos(0.0)) * std::numbers::sqrt2; // crests coincide at 90 degrees
    const double impedance3 = (0.2 + 38.0 / 50.0) * 1.414 * vRms / iPeak;
    EXPECT_NEAR(run.output.harmonics[0].i_harm[2], 4.6 / impedance3, 2e-3);
    EXPECT_NEAR(run.output.harmonics[0].i_harm[4], 1.0, 1e-3);
    EXPECT_NEAR(run.output.harmonics[0].i_harm[0], 5.0, 1e-3);
}

// A 10-cycle window's RMS current is smoothed 50 times a window, each time
// weighting the state by 0.8752 and the window's reading by 0.1248; the
// first window starts the state at its reading. After a step from 1 A to
// 20 A the state has come within 19 x 0.8752^50 of 20 A, and holds there
// from the next window on.
TEST(BlockProcessing, TenCycleRmsCurrentIsSmoothedFiftyTimesAWindow)
{
    sim::SyntheticTest test;
    test.ampsPerPoint[0] = 0.002f; // 20 A peaks near 14000 points
    const FileHeader header = sim::makeHeader(test);
    // The readings of whole windows of either current, each a first window.
    auto firstReading = [&](double amperes) {
        HarmonicsRun run(header);
        run.useSignal(balancedSignal(50.0, mains(), {amperes, 0.0, {}}, 1));
        EXPECT_EQ(run.open(), HARLO_OK);
        EXPECT_EQ(run.block(), 1);
        return run.output.phase_values[0].i_rms;
    };
    const float low = firstReading(1.0);
    const float high = firstReading(20.0);
    auto smoothed = [high](float state) {
        for (int k = 0; k < 50; ++k)
            state = 0.8752f * state + 0.1248f * high;
        return state;
    };

    HarmonicsRun run(header);
    run.useSignal(balancedSignal(50.0, mains(), {1.0, 0.0, {}}, 1));
    ASSERT_EQ(run.open(), HARLO_OK);
    ASSERT_EQ(run.block(), 1);
    EXPECT_EQ(run.output.phase_values[0].i_rms, low);
    run.useSignal(balancedSignal(50.0, mains(), {20.0, 0.0, {}}, 1));
    ASSERT_EQ(run.block(), 1);
    float expected = smoothed(low);
    EXPECT_EQ(run.output.phase_values[0].i_rms, expected);
    EXPECT_NEAR(expected, 20.0 - 19.0 * std::pow(0.8752, 50), 2e-3);
    for (int window = 3; window <= 5; ++window) {
        ASSERT_EQ(run.block(), 1);
        expected = smoothed(expected);
        EXPECT_EQ(run.output.phase_values[0].i_rms, expected) << "window " << window;
    }
    EXPECT_NEAR(expected, 20.0, 2e-3);
}

TEST(BlockProcessing, SixteenCycleVoltageHarmonicsAreSmoothedByTheirWeight)
{
    sim::SyntheticTest test;
    test.analysisCode = 16;
    FileHeader header = sim::makeHeader(test);
    HarmonicsRun run(header);
    run.useSignal(balancedSignal(50.0, {230.0, 0.0, {{5, 2.0, 0.0}}}, {4.0, 0.0, {}}, 1));
    ASSERT_EQ(run.open(), HARLO_OK);
    // The default weight of a new window is 0.2.
    ASSERT_EQ(run.block(), 1);
    EXPECT_NEAR(run.output.harmonics[0].v_harm[4], 0.2 * 2.0, 1e-3);
    ASSERT_EQ(run.block(), 1);
    EXPECT_NEAR(run.output.harmonics[0].v_harm[4], 0.36 * 2.0, 1e-3);
    EXPECT_NEAR(run.output.harmonics[0].v_harm[0], 0.36 * 230.0, 0.05);
}

// The Class D envelope on a 16-cycle window of a sinusoidal current: the
// capture takes 256 points 1.875 degrees apart from the crest.
TEST(BlockProcessing, SixteenCycleWindowsAreJudgedAgainstTheClassDEnvelope)
{
    struct Case {
        const char* what;
        float level;
        float pct;
        int16_t flag;
    };
    int above = 0;
    for (int k = 0; k < 256; ++k)
        above += std::fabs(std::sin((90.0 + 1.875 * k) * std::numbers::pi / 180.0)) > 0.6 ? 1 : 0;
    const Case cases[] = {{"an envelope at the peak holds the sine", 1.0f, 0.0f, 1},
                          {"60 % of the peak does not", 0.6f, above * 100.0f / 256.0f, 0}};
    for (const Case& c : cases) {
        sim::SyntheticTest test;
        test.analysisCode = 16;
        test.classCode = HARLO_CLASS_D;
        FileHeader header = sim::makeHeader(test);
        harlo_ini& ini = header.ini;
        ini.waveshape_table[0] = 1.0f;
        for (int entry = 2; entry <= 26; entry += 2)
            ini.waveshape_table[entry] = c.level;
        for (int entry = 3; entry <= 25; entry += 2)
            ini.waveshape_table[entry] = 256.0f;
        ini.misc[HARLO_MISC_ENVELOPE_LIMIT] = 5.0f;
        ini.misc[HARLO_MISC_CLASS_D_MAX_POWER] = 10000.0f;
        HarmonicsRun run(header);
        run.useSignal(balancedSignal(50.0, mains(), {4.0, 0.0, {}}, 1));
        ASSERT_EQ(run.open(), HARLO_OK);
        ASSERT_EQ(run.block(), 1);
        EXPECT_NEAR(run.output.wave[0].class_d_pct, c.pct, 100.0 / 256.0) << c.what;
        EXPECT_EQ(run.output.wave[0].class_d_flag, c.flag) << c.what;
        EXPECT_EQ(run.stats.phase[0].class_d_flag, c.flag) << c.what;
        const float peak = run.output.phase_values[0].i_peak;
        EXPECT_FLOAT_EQ(run.stats.display[0].waveform[10], peak * c.level) << c.what;
    }
}

// With the dump switched on, every phase's voltage and current samples go
// to the dump file with their scales.
TEST(BlockProcessing, TheSampleDumpHoldsEachPhasesWindow)
{
    HarmonicsRun run(classAHeader(false));
    run.useSignal(balancedSignal(50.0, mains(), {4.0, 0.0, {}}, 1));
    { std::ofstream flag(Paths::inSystem(Paths::WriteDataFlag)); }
    ASSERT_EQ(run.open(), HARLO_OK);
    ASSERT_EQ(run.block(), 1);
    ASSERT_EQ(run.session().terminate(), HARLO_OK);
    std::ifstream dump(Paths::voltCurrDump(0));
    const std::string text((std::istreambuf_iterator<char>(dump)), std::istreambuf_iterator<char>());
    const std::size_t voltage = text.find("\nPhase A V\t0.020000 \t ");
    const std::size_t current = text.find("\nPhase A I\t0.000500 \t ");
    ASSERT_NE(voltage, std::string::npos);
    ASSERT_NE(current, std::string::npos);
    // 6144 samples each: 6143 separating commas.
    EXPECT_EQ(std::count(text.begin() + voltage, text.begin() + current, ','), 6143);
}

} // namespace
} // namespace harlo::testing
