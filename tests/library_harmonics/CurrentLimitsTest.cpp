// The current limit rules of 10- and 12-cycle windows, on short runs whose
// smoothed harmonics are set window by window. Limits are those of
// IEC 61000-3-2.

#include "ClassLimits.h"
#include "EvaluationBench.h"

#include <functional>
#include <gtest/gtest.h>

namespace harlo::testing {
namespace {

using harmonic_var::condition;
using harmonic_var::mode_200_flag;
using harmonic_var::verdict_200;

// One window weighs 2 % in the average of a run this long, so a single high window can test the
// window rules without moving the average much.
constexpr int32_t kWindows = 50;

// A run is described by its currents and what must hold after its last window. The -1 markers work
// because the checked values are not negative; an expected 0 is still compared.
struct Scenario {
    const char* what;
    // The smoothed harmonics of window w (from 1) of the run.
    std::function<std::array<float, 50>(const harlo_ini&, int32_t)> window;
    int16_t verdict;       // the test verdict at the end
    int16_t lastStatus;    // the phase's current status in the last window
    float verdict200;      // -1: not checked
    float conditionAtEnd;  // -1: not checked
};

// Every order at `share` of its limit, order `order` at `orderShare`.
std::array<float, 50> classAWindow(const harlo_ini& ini, float share, int order, float orderShare)
{
    // Limits are indexed by the order itself and currents by order - 1. The share of the chosen
    // order replaces the common one, so the call order of these two steps matters.
    std::array<float, 50> amps = EvaluationBench::atLimitShare(ini, share);
    amps[order - 1] = orderShare * ini.steady_limits[order];
    return amps;
}

TEST(CurrentLimits, ClassARulesAtTheirBoundaries)
{
    // The averages of order 3 decide several cases. One window at 160 % among 49 at 50 % gives
    // 52.2 %, and 20 windows at 180 % with 30 at 10 % give 78 %, both below the 90 % that the 200
    // % rule demands. A steady 160 % never passes 200 % in a window but fails on its average.
    const Scenario scenarios[] = {
        {"order 3 at 90 % passes", [](const harlo_ini& ini, int32_t) { return classAWindow(ini, 0.5f, 3, 0.9f); },
         0, 0, -1.0f, 0.0f},
        {"an average of 105 % fails at the end",
         [](const harlo_ini& ini, int32_t) { return classAWindow(ini, 0.5f, 3, 1.05f); }, 1, 1, -1.0f, 4.0f},
        {"one window at 160 % puts the phase under the 200 % rule, which a low average passes",
         [](const harlo_ini& ini, int32_t w) { return classAWindow(ini, 0.5f, 3, w == 10 ? 1.6f : 0.5f); }, 0, 0,
         1.0f, 0.0f},
        // A failure seen marks the worst average order too: status 1 + 2.
        {"a window above 200 % fails the 200 % rule",
         [](const harlo_ini& ini, int32_t w) { return classAWindow(ini, 0.5f, 3, w == 10 ? 2.1f : 0.5f); }, 1, 3,
         2.0f, 0.0f},
        {"20 windows between 150 and 200 % pass while the average stays below 90 %",
         [](const harlo_ini& ini, int32_t w) { return classAWindow(ini, 0.1f, 3, w <= 20 ? 1.8f : 0.1f); }, 0, 0,
         1.0f, 0.0f},
        {"under the 200 % rule an average of 90 % or more fails at the end",
         [](const harlo_ini& ini, int32_t) { return classAWindow(ini, 0.1f, 3, 1.6f); }, 1, 1, 2.0f, 0.0f},
        {"order 21 at 120 % passes with the partial odd current within its limit",
         [](const harlo_ini& ini, int32_t) { return classAWindow(ini, 0.0f, 21, 1.2f); }, 0, 0, -1.0f, 1.0f},
        {"order 21 at 120 % fails with the partial odd current over its limit",
         [](const harlo_ini& ini, int32_t) {
             // Order 21 alone at 120 % is about 0.129 A against a partial odd limit of about 0.251
             // A. With orders 23 to 39 at 99 % of their limits the root of the summed squares
             // reaches about 0.259 A, so the allowance for order 21 is lost although no other
             // order exceeds its own limit.
             std::array<float, 50> amps = classAWindow(ini, 0.0f, 21, 1.2f);
             for (int order = 23; order <= 39; order += 2)
                 amps[order - 1] = 0.99f * ini.steady_limits[order];
             return amps;
         },
         1, 1, -1.0f, 2.0f},
    };
    // Each scenario gets a new bench, since averages, the 200 % rule and verdicts build up over a
    // run. Only the status of the last window survives the loop.
    for (const Scenario& s : scenarios) {
        EvaluationBench bench(LimitClass::A, HARLO_CLASS_A, kWindows);
        int16_t status = 0;
        for (int32_t w = 1; w <= kWindows; ++w)
            status = bench.window(s.window(bench.session->ini, w));
        EXPECT_EQ(bench.testVerdict(), s.verdict) << s.what;
        EXPECT_EQ(status, s.lastStatus) << s.what;
        if (s.verdict200 >= 0.0f) {
            // The table holds pointers to members of the result structure; element 0 selects the
            // field of the first phase, the one whose values these tests set.
            EXPECT_EQ(bench.oh.*verdict_200[0], s.verdict200) << s.what;
        }
        if (s.conditionAtEnd >= 0.0f) {
            EXPECT_EQ(bench.oh.*condition[0], s.conditionAtEnd) << s.what;
        }
    }
}

// Separates the two ways to fail. An average over 100 % is only reported while the run goes on,
// whereas a window over the maximum limit fails the test in that same window.
TEST(CurrentLimits, ClassAMaximumFailsAtOnceAndTheAverageOnlyAtTheEnd)
{
    EvaluationBench bench(LimitClass::A, HARLO_CLASS_A, kWindows);
    const harlo_ini& ini = bench.session->ini;
    // 140 % of the limit: over 100 % of the average, under 150 %.
    EXPECT_EQ(bench.window(classAWindow(ini, 0.5f, 5, 1.4f)), 0);
    EXPECT_EQ(bench.oh.verdict_a, 2.0f); // exceeding now
    EXPECT_EQ(bench.testVerdict(), 0);
    EXPECT_EQ(bench.oh.*mode_200_flag[0], 0.0f);
    // Class B has limits 1.5 x those of Class A and no 200 % rule.
    EvaluationBench classB(LimitClass::B, HARLO_CLASS_B, kWindows);
    const harlo_ini& iniB = classB.session->ini;
    // Order 5 is limited to 1.71 A on average and 2.565 A in a window here. 160 % is 2.736 A, so
    // the very first window fails, and the status carries both the failure and the worst-order
    // mark.
    EXPECT_EQ(classB.window(classAWindow(iniB, 0.5f, 5, 1.6f)), 3);
    EXPECT_EQ(classB.testVerdict(), 1);
    EXPECT_FLOAT_EQ(classB.row(5).i_limit, 1.5f * 1.14f);
    EXPECT_FLOAT_EQ(classB.row(5).i_limit_150, 1.5f * 1.5f * 1.14f);
}

// An order is judged only if its current clears both floors, the absolute one in amperes and the
// share of the RMS current. At 100 A RMS the 0.6 % floor is 0.6 A, which 0.44 A does not reach; at
// 10 A it is 0.06 A.
TEST(CurrentLimits, SmallCurrentsAreNotJudged)
{
    struct Case {
        const char* what;
        float minAmps, minPercent, rms;
        int16_t verdict;
    };
    const Case cases[] = {
        {"judged", 0.005f, 0.6f, 10.0f, 1},
        {"below the smallest current", 0.5f, 0.6f, 10.0f, 0},
        {"below the share of the RMS current", 0.005f, 0.6f, 100.0f, 0},
    };
    for (const Case& c : cases) {
        EvaluationBench bench(LimitClass::A, HARLO_CLASS_A, kWindows);
        harlo_ini& ini = bench.session->ini;
        ini.misc[HARLO_MISC_MIN_HARMONIC_CURRENT] = c.minAmps;
        ini.misc[HARLO_MISC_MIN_HARMONIC_PERCENT] = c.minPercent;
        bench.output.phase_values[0].i_rms = c.rms;
        // Order 9 (0.40 A) at 110 %: 0.44 A, 0.44 % of 100 A.
        for (int32_t w = 1; w <= kWindows; ++w)
            bench.window(classAWindow(ini, 0.0f, 9, 1.1f));
        EXPECT_EQ(bench.testVerdict(), c.verdict) << c.what;
        // An order that is not judged also keeps an average percentage of 0, so the 110 % is not
        // reported even as a number.
        EXPECT_EQ(bench.row(9).i_avg_pct > 0.0f, c.verdict == 1) << c.what;
    }
}

// Five windows at 300 % would fail the 200 % rule if they were judged. Had they only been
// averaged, the result would be (5 x 300 + 50 x 80) / 55 = 100 % instead of 80 %.
TEST(CurrentLimits, PrefilterWindowsAreNotJudgedNorAveraged)
{
    // 1 s of prefilter at 0.2 s windows: the first 5 windows do not count.
    EvaluationBench bench(LimitClass::A, HARLO_CLASS_A, kWindows, 1.0f);
    ASSERT_FLOAT_EQ(bench.session->params.offset_windows, 5.0f);
    const harlo_ini& ini = bench.session->ini;
    for (int32_t w = 1; w <= 5; ++w)
        EXPECT_EQ(bench.window(classAWindow(ini, 0.5f, 3, 3.0f)), 0);
    // Index 2 is order 3. Its count must still be 0 here and reach the full run length below,
    // which shows that the prefilter windows do not shorten the run.
    EXPECT_EQ(bench.state->evaluation[0].window_count[2], 0);
    for (int32_t w = 6; w <= kWindows + 5; ++w)
        bench.window(classAWindow(ini, 0.5f, 3, 0.8f));
    EXPECT_EQ(bench.testVerdict(), 0);
    EXPECT_EQ(bench.state->evaluation[0].window_count[2], kWindows);
    EXPECT_FLOAT_EQ(bench.row(3).i_avg_pct, 80.0f);
}

// At 50 W the limit is 0.17 A and 1.2 A is far above it, so only the minimum power keeps that case
// from failing. At 400 W the same current is about 88 % of the limit and passes on its merits.
TEST(CurrentLimits, ClassDScalesByPowerAndIsNotJudgedBelowItsMinimumPower)
{
    struct Case {
        const char* what;
        float kilowatts;
        int16_t verdict;
    };
    // Order 3 at 1.2 A: the limit is 3.4 mA/W, 0.34 A at 100 W and 1.36 A
    // at 400 W.
    const Case cases[] = {{"50 W: below 75 W", 0.05f, 0}, {"100 W", 0.1f, 1}, {"400 W", 0.4f, 0}};
    for (const Case& c : cases) {
        EvaluationBench bench(LimitClass::D, HARLO_CLASS_D, kWindows);
        bench.output.phase_values[0].active_power = c.kilowatts;
        std::array<float, 50> amps{};
        amps[0] = 2.0f;
        amps[2] = 1.2f;
        for (int32_t w = 1; w <= kWindows; ++w)
            bench.window(amps);
        EXPECT_EQ(bench.testVerdict(), c.verdict) << c.what;
        // Kilowatts times mA/W gives amperes directly, so no factor of 1000 appears. The limit is
        // computed for the 50 W case too, though it is not judged.
        EXPECT_FLOAT_EQ(bench.row(3).i_limit, c.kilowatts * 3.4f) << c.what;
    }
}

// Exceeding the power-related limits does not fail a small lamp by itself; one of the options can
// still pass it. Option results 1 and 3 go with a pass and 2 with a failure.
TEST(CurrentLimits, SmallLampsPassByEitherOption)
{
    struct Case {
        const char* what;
        float third, fifth; // shares of the fundamental in %
        bool peakLate;
        float optionResult;
        int16_t verdict;
    };
    const Case cases[] = {
        {"80 % and 50 % with a good waveform: option 1", 80.0f, 50.0f, false, 1.0f, 0},
        {"a late peak but small harmonics: option 2", 30.0f, 20.0f, true, 3.0f, 0},
        {"a late peak and a 3rd of 50 %: failed", 50.0f, 20.0f, true, 2.0f, 1},
    };
    for (const Case& c : cases) {
        // Limits of 3.4 mA/W at 5 W (17 mA) for order 3, which every case
        // exceeds.
        EvaluationBench bench(LimitClass::D, HARLO_CLASS_C_25W, kWindows);
        bench.output.phase_values[0].active_power = 0.005f;
        bench.output.phase_values[0].i_rms = 0.1f;
        // The waveform result is set by hand, so no samples are measured and the late peak can be
        // combined freely with the harmonic shares.
        bench.state->classC.peak_late = c.peakLate ? 1 : 0;
        std::array<float, 50> amps{};
        amps[0] = 0.1f;
        // The fundamental is 0.1 A, so a share in percent divided by 1000 is the current in
        // amperes: 80 % is 0.08 A and 30 % is 0.03 A, both above the 17 mA limit.
        amps[2] = c.third / 1000.0f;
        amps[4] = c.fifth / 1000.0f;
        for (int32_t w = 1; w <= kWindows; ++w)
            bench.window(amps);
        EXPECT_NEAR(bench.output.share_order3[0], c.third, 1e-3) << c.what;
        EXPECT_EQ(bench.output.c25_option_result[0], c.optionResult) << c.what;
        EXPECT_EQ(bench.testVerdict(), c.verdict) << c.what;
        EXPECT_EQ(bench.oh.c25_results[5], c.peakLate ? 1.0f : 0.0f) << c.what;
    }
}

// The limit in amperes follows from the fundamental of the run: 10 % of 2 A is 0.2 A for order 5,
// and 30 % x 0.9 of 2 A is 0.54 A for order 3. Each pair of cases lies just either side of its
// limit.
TEST(CurrentLimits, ClassCLimitsAreSharesOfTheLargestFundamental)
{
    struct Case {
        const char* what;
        int16_t limitType;
        int order;
        float share;      // of the fundamental, %
        float limitShare; // the order's limit, % of the fundamental
        int16_t verdict;
    };
    // Order 5 may reach 10 % of the fundamental, order 3 30 % times the
    // power factor of 0.9 under every limit set.
    const Case cases[] = {
        {"order 5 at 9.5 %", 0, 5, 9.5f, 10.0f, 0},
        {"order 5 at 10.5 %", 0, 5, 10.5f, 10.0f, 1},
        {"order 3 at 28.5 % under European limits", 0, 3, 28.5f, 27.0f, 1},
        {"order 3 at 26.5 % under European limits", 0, 3, 26.5f, 27.0f, 0},
        {"order 3 at 28.5 % with the power factor in its limit", 1, 3, 28.5f, 27.0f, 1},
        {"order 3 at 26.5 % with the power factor in its limit", 1, 3, 26.5f, 27.0f, 0},
    };
    constexpr float kFundamental = 2.0f;
    for (const Case& c : cases) {
        EvaluationBench bench(LimitClass::C, HARLO_CLASS_C, kWindows);
        bench.session->setup.Limit_Type = c.limitType;
        bench.output.phase_values[0].i_rms = 2.1f;
        bench.output.phase_values[0].power_factor = 0.9f;
        std::array<float, 50> amps{};
        amps[0] = kFundamental;
        amps[c.order - 1] = c.share / 100.0f * kFundamental;
        int16_t status = 0;
        for (int32_t w = 1; w <= kWindows; ++w) {
            status = bench.window(amps);
            // The verdict must stay 0 through window 49 even in the failing cases, because 105 %
            // of a limit is a matter for the average, which is settled in the last window.
            if (w < kWindows) {
                ASSERT_EQ(bench.testVerdict(), 0) << c.what << ", window " << w;
            }
        }
        EXPECT_FLOAT_EQ(bench.row(c.order).i_limit, c.limitShare / 100.0f * kFundamental) << c.what;
        // Both shares refer to the fundamental, so it cancels out: 28.5 / 27 gives 105.6 %, and
        // 9.5 / 10 gives 95 %.
        EXPECT_NEAR(bench.row(c.order).i_avg_pct, 100.0f * c.share / c.limitShare, 1e-3f) << c.what;
        // Within 150 % of the limit: only the average can fail, at the end.
        EXPECT_EQ(bench.row(c.order).i_max_fail, 0) << c.what;
        EXPECT_EQ(status, c.verdict) << c.what;
        EXPECT_EQ(bench.testVerdict(), c.verdict) << c.what;
    }
}

// The third harmonic of Class C: 30 % of the fundamental times the circuit
// power factor λ, for every limit set. The European set takes the 30 from its
// table (a table of 25 shows it), the others take 30 whatever the table
// holds. The 16-cycle evaluation scales its table values by λ, transitory
// limits included. Limits below are worked out by hand for a fundamental
// of 2 A.
TEST(CurrentLimits, ClassCThirdHarmonicLimitIsThirtyPercentTimesLambda)
{
    struct Case {
        const char* what;
        int analysisCode;
        int16_t limitType;
        float lambda;
        float tableShare;     // the limit table's value of order 3, %
        float limitAmps;      // 2 A x share x λ
        float transitoryAmps; // 16 cycles: 2 A x 1.5 x share x λ
        // Order 3 carries 0.52 A. That passes limits of 0.54 A and 0.60 A and fails 0.45 A and
        // 0.30 A. The -1 of the 16-cycle cases is never compared, since only their limits are
        // checked.
        int16_t verdict;      // with order 3 at 26 % of the fundamental
    };
    const Case cases[] = {
        {"European, λ 1.0", 10, 0, 1.0f, 30.0f, 0.60f, 0.0f, 0},
        {"European, λ 0.9", 10, 0, 0.9f, 30.0f, 0.54f, 0.0f, 0},
        {"European, λ 0.5", 10, 0, 0.5f, 30.0f, 0.30f, 0.0f, 1},
        {"European table of 25 %, λ 0.9", 10, 0, 0.9f, 25.0f, 0.45f, 0.0f, 1},
        {"Japanese, λ 1.0", 10, 1, 1.0f, 30.0f, 0.60f, 0.0f, 0},
        {"Japanese table of 25 %, λ 0.9", 10, 1, 0.9f, 25.0f, 0.54f, 0.0f, 0},
        {"American, λ 0.5", 10, 2, 0.5f, 30.0f, 0.30f, 0.0f, 1},
        {"customized table of 25 %, λ 1.0", 10, 3, 1.0f, 25.0f, 0.60f, 0.0f, 0},
        {"customized, λ 0.9", 10, 3, 0.9f, 30.0f, 0.54f, 0.0f, 0},
        {"16 cycles, European, λ 1.0", 16, 0, 1.0f, 30.0f, 0.60f, 0.90f, -1},
        {"16 cycles, European, λ 0.5", 16, 0, 0.5f, 30.0f, 0.30f, 0.45f, -1},
    };
    constexpr float kFundamental = 2.0f;
    constexpr int32_t kShortRun = 10;
    for (const Case& c : cases) {
        EvaluationBench bench(LimitClass::C, HARLO_CLASS_C, kShortRun, 0.0f, c.analysisCode);
        bench.session->setup.Limit_Type = c.limitType;
        // The bench's own table values are overwritten before the first window, so that a table of
        // 25 % tells the limit sets that read the table from those that use a fixed 30 %.
        bench.session->ini.steady_limits[3] = c.tableShare;
        bench.session->ini.transitory_limits[3] = 1.5f * c.tableShare;
        bench.state->filterSettled = true;
        bench.output.phase_values[0].i_rms = 2.1f;
        bench.output.phase_values[0].power_factor = c.lambda;
        std::array<float, 50> amps{};
        amps[0] = kFundamental;
        amps[2] = 0.26f * kFundamental;
        for (int32_t w = 1; w <= kShortRun; ++w)
            bench.window(amps);
        EXPECT_NEAR(bench.row(3).i_limit, c.limitAmps, 1e-5f) << c.what;
        // The same field has two sources. With 16 cycles it is the transitory table value scaled
        // by the fundamental and λ, such as 2 A x 45 % x 0.5 = 0.45 A; otherwise it is 1.5 times
        // the average limit.
        if (c.analysisCode == 16) {
            EXPECT_NEAR(bench.row(3).i_limit_150, c.transitoryAmps, 1e-5f) << c.what;
        } else {
            EXPECT_NEAR(bench.row(3).i_limit_150, 1.5f * c.limitAmps, 1e-5f) << c.what;
            EXPECT_EQ(bench.testVerdict(), c.verdict) << c.what;
        }
    }
}

// The class scale of the limits and the choice between rated and measured
// references.
TEST(ClassLimits, ScaleByClass)
{
    // Factor a turns a table value into amperes: a hundredth of the fundamental for percentages,
    // kilowatts for mA/W, 1 for limits already in amperes. Factor b carries the power factor and
    // is 1 outside Class C.
    struct Case {
        const char* what;
        int16_t code;
        int16_t dimmer;
        float a, b;
        int16_t rated;
    };
    // Largest fundamental 2 A (share 0.02), power factor 0.9, power 0.3 kW;
    // rated 2.5 A at 0.95, or 500 W.
    const Case cases[] = {
        {"Class A", HARLO_CLASS_A, 0, 1.0f, 1.0f, 0},
        {"Class B", HARLO_CLASS_B, 0, 1.0f, 1.0f, 0},
        {"Class C, measured", HARLO_CLASS_C, 0, 0.02f, 0.9f, 0},
        {"Class C, rated with a dimmer", HARLO_CLASS_C_RATED, 1, 0.025f, 0.95f, 1},
        {"Class C, rated: measured 80 % of it", HARLO_CLASS_C_RATED, 0, 0.02f, 0.9f, 0},
        {"Class D, measured", HARLO_CLASS_D, 0, 0.3f, 1.0f, 0},
        {"Class C at or below 25 W", HARLO_CLASS_C_25W, 0, 0.3f, 1.0f, 0},
        {"Class D, rated always", HARLO_CLASS_D_RATED_ALWAYS, 0, 0.5f, 1.0f, 1},
        {"Class D, rated: measured 60 % of it", HARLO_CLASS_D_RATED, 0, 0.3f, 1.0f, 0},
    };
    for (const Case& c : cases) {
        // The bench's limit class is A in every case, so the differences between the expected
        // scales come from the class code and the dimmer setting.
        EvaluationBench bench(LimitClass::A, c.code, kWindows);
        harlo_ini& ini = bench.session->ini;
        ini.dimmer_test = c.dimmer;
        // The rated value has the unit of its class: amperes for Class C, watts otherwise, hence
        // 2.5 A becomes a scale of 0.025 and 500 W one of 0.5.
        ini.fixed_value1[0] = c.code == HARLO_CLASS_C_RATED ? 2.5f : 500.0f;
        ini.fixed_value2[0] = 0.95f;
        phase_evaluation& e = bench.state->evaluation[0];
        e.max_fund = 2.0f;
        e.max_fund_pct = 0.02f;
        e.max_pf = 0.9f;
        e.max_power = 0.3f;
        const class_scale scale = scale_class_limits(*bench.session, *bench.state, 0, bench.output);
        EXPECT_FLOAT_EQ(scale.a, c.a) << c.what;
        EXPECT_FLOAT_EQ(scale.b, c.b) << c.what;
        EXPECT_EQ(bench.output.rated_in_use, c.rated) << c.what;
    }
}

// The rated 1000 W serve as reference while the measured power is close to them, so 1.05 kW still
// scales by 1.0. Once 1.1 kW is reached the measured value takes over for good.
TEST(ClassLimits, RatedPowerHoldsUntilTheMeasuredPowerReaches110Percent)
{
    EvaluationBench bench(LimitClass::D, HARLO_CLASS_D_RATED, kWindows);
    bench.session->ini.fixed_value1[0] = 1000.0f;
    phase_evaluation& e = bench.state->evaluation[0];
    struct Step {
        float kilowatts;
        float scale;
        int16_t rated;
    };
    // The steps share one bench and must run in this order. The first and last have the same power
    // and scale; only the rated flag shows that the switch at 1.1 kW has been remembered.
    const Step steps[] = {{1.0f, 1.0f, 1}, {1.05f, 1.0f, 1}, {1.1f, 1.1f, 0}, {1.0f, 1.0f, 0}};
    for (const Step& step : steps) {
        e.max_power = step.kilowatts;
        const class_scale scale = scale_class_limits(*bench.session, *bench.state, 0, bench.output);
        EXPECT_FLOAT_EQ(scale.a, step.scale) << step.kilowatts;
        EXPECT_EQ(bench.output.rated_in_use, step.rated) << step.kilowatts;
    }
    EXPECT_EQ(bench.state->flags.measured_latch, 1);
}

// Leaving the rated current on the low side is not remembered, on the high side it is. 1.7 A is 85
// % of 2 A and uses the measured value, yet 2.0 A returns to the rated one; after 2.2 A, 110 %,
// the same 2.0 A stays measured.
TEST(ClassLimits, RatedCurrentWithoutDimmerFollowsTheSameRule)
{
    EvaluationBench bench(LimitClass::C, HARLO_CLASS_C_RATED, kWindows);
    bench.session->ini.fixed_value1[0] = 2.0f;
    bench.session->ini.fixed_value2[0] = 0.9f;
    phase_evaluation& e = bench.state->evaluation[0];
    e.max_pf = 0.9f;
    struct Step {
        float fundamental;
        int16_t rated;
        int16_t latched;
    };
    const Step steps[] = {{1.7f, 0, 0}, {2.0f, 1, 0}, {2.1f, 1, 0}, {2.2f, 0, 1}, {2.0f, 0, 1}};
    for (const Step& step : steps) {
        e.max_fund = step.fundamental;
        // The scale reads the fundamental as a hundredth, so both fields must be set together to
        // describe one measurement.
        e.max_fund_pct = step.fundamental * 0.01f;
        const class_scale scale = scale_class_limits(*bench.session, *bench.state, 0, bench.output);
        EXPECT_EQ(bench.output.rated_in_use, step.rated) << step.fundamental;
        EXPECT_EQ(bench.state->flags.measured_latch, step.latched) << step.fundamental;
        EXPECT_FLOAT_EQ(scale.a, step.rated ? 0.02f : step.fundamental * 0.01f) << step.fundamental;
    }
}

} // namespace
} // namespace harlo::testing
