// The fluctuating harmonics rules of 16-cycle windows: steady limits in a
// steady-state test's first window, transitory limits after it, and at most
// a tenth of the windows of any 150 seconds above the steady limit.

#include "EvaluationBench.h"

#include <gtest/gtest.h>

namespace harlo::testing {
namespace {

constexpr int32_t kWindows150s = 469; // 150 s of 16 cycles of 50 Hz
constexpr int32_t kTenth = 47;

EvaluationBench code16Bench(int16_t classCode = HARLO_CLASS_A, int category = HARLO_TEST_HARMONICS)
{
    return EvaluationBench(LimitClass::A, classCode, 1000, 0.0f, 16, category);
}

std::array<float, 50> thirdAt(const harlo_ini& ini, float share)
{
    std::array<float, 50> amps{};
    amps[0] = 10.0f;
    amps[2] = share * ini.steady_limits[3];
    return amps;
}

TEST(FluctuatingLimits, ATenthOfTheWindowsOf150SecondsMayExceedTheSteadyLimit)
{
    struct Case {
        int32_t exceeding;
        int16_t flag;
    };
    const Case cases[] = {{kTenth, 0}, {kTenth + 1, 1}};
    for (const Case& c : cases) {
        EvaluationBench bench = code16Bench();
        ASSERT_EQ(bench.session->ini.windows_150s, kWindows150s);
        ASSERT_EQ(bench.session->ini.windows_150s_10pct, kTenth);
        int16_t status = 0;
        // 120 % of the steady limit is within the transitory limit (150 %).
        for (int32_t w = 1; w <= kWindows150s; ++w)
            status = bench.window(thirdAt(bench.session->ini, w <= c.exceeding ? 1.2f : 0.8f));
        EXPECT_EQ(bench.row(3).i_avg_fail, c.flag) << c.exceeding;
        EXPECT_FLOAT_EQ(bench.row(3).i_avg_pct, 100.0f * c.exceeding / kWindows150s) << c.exceeding;
        EXPECT_EQ(bench.row(3).i_max_fail, 0);
        EXPECT_EQ(status, c.flag) << c.exceeding;
        EXPECT_EQ(bench.testVerdict(), c.flag) << c.exceeding;
        // The windows over the limit leave the time window one by one.
        status = bench.window(thirdAt(bench.session->ini, 0.8f));
        EXPECT_FLOAT_EQ(bench.row(3).i_avg_pct, 100.0f * (c.exceeding - 1) / kWindows150s) << c.exceeding;
        EXPECT_EQ(status, 0);
    }
}

TEST(FluctuatingLimits, SteadyStateTestJudgesItsFirstWindowOnTheSteadyLimit)
{
    EvaluationBench bench = code16Bench(HARLO_CLASS_A, HARLO_TEST_STEADY_HARMONICS);
    ASSERT_EQ(bench.session->ini.offset_flag, 0);
    // Window 1 at 120 % of the steady limit: over it. Later windows at the
    // same level are within the transitory limit.
    EXPECT_EQ(bench.window(thirdAt(bench.session->ini, 1.2f)), 2);
    EXPECT_FLOAT_EQ(bench.row(3).i_max_pct, 120.0f);
    EXPECT_EQ(bench.testVerdict(), 1);
    EXPECT_EQ(bench.window(thirdAt(bench.session->ini, 1.2f)), 0);
    EXPECT_FLOAT_EQ(bench.row(3).i_max_pct, 80.0f);
    EXPECT_FLOAT_EQ(bench.row(3).i_limit_150, 1.5f * 2.30f);
}

TEST(FluctuatingLimits, SmallCurrentsAndLowPowerAreNotJudged)
{
    EvaluationBench small = code16Bench();
    small.session->ini.misc[HARLO_MISC_MIN_HARMONIC_CURRENT] = 5.0f;
    for (int32_t w = 1; w <= 60; ++w)
        EXPECT_EQ(small.window(thirdAt(small.session->ini, 1.6f)), 0);
    EXPECT_EQ(small.row(3).i_avg_pct, 0.0f);
    EXPECT_EQ(small.row(3).i_max_pct, 0.0f);

    // Class D at 50 W: not judged, with the limits of 75 W shown.
    EvaluationBench classD(LimitClass::D, HARLO_CLASS_D, 1000, 0.0f, 16);
    classD.output.phase_values[0].active_power = 0.05f;
    std::array<float, 50> amps{};
    amps[0] = 1.0f;
    amps[2] = 1.0f;
    EXPECT_EQ(classD.window(amps), 0);
    EXPECT_FLOAT_EQ(classD.row(3).i_limit, 0.075f * 3.4f);
    EXPECT_FLOAT_EQ(classD.session->stats.display[0].current_display[40 + 2], 0.075f * 3.4f);
    classD.output.phase_values[0].active_power = 0.1f;
    EXPECT_EQ(classD.window(amps), 2);
}

TEST(FluctuatingLimits, TheFundamentalIsShownWhenAsked)
{
    EvaluationBench bench = code16Bench();
    bench.window(thirdAt(bench.session->ini, 0.5f));
    EXPECT_EQ(bench.session->stats.display[0].current_display[0], 0.0f);
    bench.session->ini.misc[HARLO_MISC_SHOW_FUNDAMENTAL] = 1.0f;
    bench.window(thirdAt(bench.session->ini, 0.5f));
    EXPECT_EQ(bench.session->stats.display[0].current_display[0], 10.0f);
}

TEST(TimeWindowRing, CountsTheLastWindowsAndStartsEmptyEverySession)
{
    TimeWindowRing ring;
    ring.start(4);
    const bool flags[] = {true, false, true, true, false, false, false};
    const int32_t counts[] = {1, 1, 2, 3, 2, 2, 1};
    for (int32_t block = 1; block <= 7; ++block)
        EXPECT_EQ(ring.enter(0, 2, block, flags[block - 1]), counts[block - 1]) << block;
    // Other phases and orders keep their own counts.
    EXPECT_EQ(ring.enter(1, 2, 8, false), 0);
    EXPECT_EQ(ring.enter(0, 3, 8, false), 0);
    // A new session starts from an empty ring, even with the old flags
    // still due to leave.
    ring.start(4);
    EXPECT_EQ(ring.enter(0, 2, 5, false), 0);
    EXPECT_EQ(ring.enter(0, 2, 6, true), 1);
    // Block numbers from a damaged file neither crash nor count.
    EXPECT_EQ(ring.enter(0, 2, -3, false), 1);
    EXPECT_EQ(ring.enter(0, 40, 1, true), 0);
    EXPECT_EQ(ring.enter(3, 2, 1, true), 0);
}

} // namespace
} // namespace harlo::testing
