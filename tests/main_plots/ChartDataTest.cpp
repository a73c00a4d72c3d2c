// The latest window's results on the shown charts, from records written
// field by field.

#include "CaseName.h"
#include "IecHarmonicLimits.h"
#include "PlotsFixture.h"

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace harlo::testing {
namespace {

using namespace chart;

// Checks the values, point labels, colours and axis scales that a drawing leaves on the test
// window's charts. A test writes into the records, the setup or the ini values, selects a chart
// kind, makes charts visible with show and calls plot, then reads the result back from
// window.PegoT (top) or window.PegoB (bottom). The state is shared by one test's steps: a second
// plot draws into the same chart objects, so a reference taken earlier sees the new drawing.
// ChartData's set-up initialises the charts, so the tests that change the frequency or the load
// type afterwards run Plot_ini again before they draw. The parameterised classes add their cases
// and expected values to that base.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

class ChartData : public ::testing::Test, protected PlotsFixture {
protected:
    void SetUp() override { plots.Plot_ini(window); }

    // Filled trend entries 0 to n - 1 (window numbers 101...), the rest
    // empty; phase p's 2nd harmonic is `harmonic` + p, its limits 1 and 2.
    void fillHistory(int n, float harmonic)
    {
        // Entry k gets window number 101 + k and the time 9:05 with k % 60 as its seconds, so the
        // seconds start again at 0 from entry 60. The tests rely on both for the point labels.
        // Slot 1 means the 2nd harmonic in the current and limit sets, but the RMS voltage in
        // Values.
        for (int k = 0; k < n; ++k) {
            history_struct entry = historyEntry(101 + k, 9, 5, int16_t(k % 60));
            for (int p = 0; p < 3; ++p) {
                putHistory(entry, p, history::Current, 1, harmonic + float(p));
                putHistory(entry, p, history::Limit, 1, 1.0f);
                putHistory(entry, p, history::SecondLimit, 1, 2.0f);
                putHistory(entry, p, history::Values, 1, 230.0f + float(p)); // RMS voltage
            }
            records->TrendHistory[std::size_t(k)] = entry;
        }
    }
};

// Charts 0 and 3 are both visible and both have data waiting: 1.0 in the two-cycle set, 2.0 in the
// wave currents. Chart 3 must still read 0.0, because the drawing stops at the first visible chart
// of the group.
TEST_F(ChartData, OnlyTheFirstVisibleChartOfAGroupIsFilled)
{
    for (int i = 0; i < 768; ++i) {
        putDisplay(records->stats, 0, stats::TwoCycleSet, i, 1.0f);
        put<float>(records->waves, waves::Currents + 4 * std::size_t(i), 2.0f);
    }
    show(0, 0);
    window.PegoT[3].Visible = true;
    plot();
    EXPECT_EQ(window.PegoT[0].YData(0, 10), 1.0f);
    EXPECT_EQ(window.PegoT[3].YData(0, 10), 0.0f);
    EXPECT_EQ(host.monitor.count(4), 1u) << "the milliseconds in box 4";
    // std::stoi throws when the text does not begin with a number, so this checks that the box
    // holds a number without fixing its value.
    EXPECT_NO_THROW(std::stoi(host.monitor[4]));
}

TEST_F(ChartData, TheTwoCycleChartDrawsCurrentAndVoltageFromTheirSeries)
{
    // 205 points per series: current from value 205, voltage from 410.
    for (int i = 0; i < 205; ++i) {
        putDisplay(records->stats, 1, stats::TwoCycleSet, 205 + i, 0.5f);
        putDisplay(records->stats, 1, stats::TwoCycleSet, 410 + i, 320.0f);
    }
    // The values were written for phase index 1 alone, so the chart shows them only if the drawing
    // follows PlotPhase.
    window.PlotPhase = 1;
    show(0, -1);
    plot();
    const auto& chart = window.PegoT[0];
    EXPECT_EQ(chart.points(), 205);
    EXPECT_EQ(chart.YData(0, 0), 0.5f);
    EXPECT_EQ(chart.YData(1, 204), 320.0f);
}

// The filled entries are right-aligned: with 5000 points and 30 entries the first one lands on
// point 5000 - 30 = 4970 and the newest, window 130, on point 4999. Points before that read 0 and
// have an empty label. Labels are padded with spaces to eight characters.
TEST_F(ChartData, ThirtyFilledEntriesLandOnTheLastThirtyPointsOldestFirst)
{
    fillHistory(30, 0.05f);
    window.SelBottomChart = 4;
    window.SelHarmParam = 0;
    show(-1, 2);
    plot();
    const auto& chart = window.PegoB[2];
    EXPECT_EQ(chart.points(), 5000);
    EXPECT_EQ(chart.YData(0, 4969), 0.0f);
    EXPECT_FLOAT_EQ(chart.YData(0, 4970), 0.05f);
    EXPECT_FLOAT_EQ(chart.YData(2, 4999), 2.0f);
    EXPECT_EQ(chart.pointLabel(4969), "");
    EXPECT_EQ(chart.pointLabel(4970), "101     ");
    EXPECT_EQ(chart.pointLabel(4999), "130     ");
    // The largest value is the second limit line: 2 A gives the scale of
    // amperes.
    EXPECT_EQ(chart.left.label, "RMS (x1 Amps)");
}

// One harmonic value with its limit, and the axis expected from them. The factor turns stored
// amperes into the unit named in the label, and the maximum is in that unit, not in amperes.
struct HistoryScaleCase {
    float harmonic;
    float limit;
    const char* label;
    float factor;
    double maximum;
};

class HistoryScale : public ChartData, public ::testing::WithParamInterface<HistoryScaleCase> {};

TEST_P(HistoryScale, TheHarmonicHistoryScalesToItsLargestValue)
{
    const HistoryScaleCase& c = GetParam();
    // A single entry in slot 0 is drawn on the last point, 4999; the rest of the history stays
    // empty.
    history_struct entry = historyEntry(7, 0, 0, 0);
    putHistory(entry, 0, history::Current, 1, c.harmonic);
    putHistory(entry, 0, history::Limit, 1, c.limit);
    records->TrendHistory[0] = entry;
    window.SelBottomChart = 4;
    show(-1, 2);
    plot();
    const auto& chart = window.PegoB[2];
    EXPECT_EQ(chart.left.label, c.label);
    EXPECT_FLOAT_EQ(chart.YData(0, 4999), c.harmonic * c.factor);
    EXPECT_NEAR(chart.left.ManualMaxY, c.maximum, 1e-5);
    EXPECT_EQ(chart.left.ManualMinY, 0.0);
    // Whatever the limits work out to, the range used for drawing must have a positive width, also
    // for zero or negative data.
    EXPECT_LT(chart.shownRange(false).lower, chart.shownRange(false).upper);
}

INSTANTIATE_TEST_SUITE_P(Amperes, HistoryScale,
                         ::testing::Values(HistoryScaleCase{0.05f, 0.04f, "RMS (x0.01 Amps)", 100.0f, 6.0},
                                           HistoryScaleCase{12.0f, 10.0f, "RMS (x10 Amps)", 0.1f, 1.44},
                                           HistoryScaleCase{0.0f, 0.0f, "RMS (x1 Amps)", 1.0f, 1.0},
                                           // An absent harmonic: the analysis's rounding, no current.
                                           HistoryScaleCase{1.2e-17f, 0.0f, "RMS (x1 Amps)", 1.0f, 1.0},
                                           HistoryScaleCase{-1.0f, -2.0f, "RMS (x1 Amps)", 1.0f, 1.0}),
                         [](const ::testing::TestParamInfo<HistoryScaleCase>& info) {
                             return "Harmonic" + numberName(info.param.harmonic) + "_Limit" +
                                    numberName(info.param.limit);
                         });

// An empty history leaves nothing to scale by, so the range of the previous drawing is kept while
// values and labels are cleared. The parameter history is then drawn for the first time in this
// test with nothing to show, and must still have a usable range.
TEST_F(ChartData, EmptyHistoriesClearTheChartsAndKeepTheirScale)
{
    fillHistory(3, 0.5f);
    window.SelBottomChart = 4;
    show(-1, 2);
    plot();
    const Range drawn = window.PegoB[2].shownRange(false);
    records->TrendHistory.assign(5001, history_struct{});
    plot();
    EXPECT_EQ(window.PegoB[2].YData(0, 4999), 0.0f);
    EXPECT_EQ(window.PegoB[2].pointLabel(4999), "");
    EXPECT_EQ(window.PegoB[2].shownRange(false), drawn);

    window.SelBottomChart = 5;
    show(-1, 3);
    plot();
    EXPECT_LT(window.PegoB[3].shownRange(false).lower, window.PegoB[3].shownRange(false).upper);
}

// The requested length of 8000 exceeds the 5001 entries held, so the chart is cut to 5001 points.
// The harmonic values are NaN in each filled entry and must not reach the axis range, which has to
// stay finite. With a length of 100 the newest entry, window 102, sits on point 99.
TEST_F(ChartData, HistoriesReadOnlyTheEntriesTheTrendHistoryHolds)
{
    fillHistory(2, NaN);
    app.HistoryLength = 8000;
    window.SelBottomChart = 4;
    show(-1, 2);
    ASSERT_NO_FATAL_FAILURE(plot());
    EXPECT_EQ(window.PegoB[2].points(), 5001);
    const Range range = window.PegoB[2].shownRange(false);
    EXPECT_TRUE(std::isfinite(range.lower) && std::isfinite(range.upper));
    EXPECT_LT(range.lower, range.upper);

    app.HistoryLength = 100;
    plot();
    EXPECT_EQ(window.PegoB[2].points(), 100);
    EXPECT_EQ(window.PegoB[2].pointLabel(99), "102     ");
}

// History length: both history charts show the windows of the newest
// window numbers chosen that the trend history holds, one point each and all
// in view, through every drawing and the next test's set-up. The trend
// history is the analysis's: entries oldest first, one per analysed window;
// a test whose windows were not all analysed numbers them with gaps; a full
// history keeps its newest 5000 entries in order, the entry behind them
// empty. The harmonic history is drawn in the scale of its largest value,
// the newest entry's 0.001 A for each entry.
struct ShownCase {
    // The choice counts window numbers, not entries. With entries 2, 4, ... 300 and 100 chosen,
    // the windows 201 to 300 qualify; the first one stored is 202 = 2 + 2 x 100, so shownFrom is
    // 100 and 50 points remain.
    int chosen;
    int entries;
    int firstWindow;
    int step; // from one entry's window number to the next
    int shownFrom; // the entry on the first point
    double factor; // of the harmonic history's values
    const char* unit; // its axis's label
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to describe a failing
// case; without it the struct would be printed as raw bytes.
void PrintTo(const ShownCase& c, std::ostream* os)
{
    *os << c.chosen << " of " << c.entries << " entries from window " << c.firstWindow << " in steps of "
        << c.step;
}

class HistoryLength : public ChartData, public ::testing::WithParamInterface<ShownCase> {
protected:
    int windowOf(int entry) const { return GetParam().firstWindow + GetParam().step * entry; }

    // The values differ from entry to entry, so a chart shifted by one window fails on its values
    // as well as on its labels. The harmonic grows with k, which makes the newest entry set the
    // scale: 30 entries end at 0.030 A.
    void enterWindows()
    {
        const ShownCase& c = GetParam();
        for (int k = 0; k < c.entries; ++k) {
            history_struct entry = historyEntry(windowOf(k), 9, 5, int16_t(k % 60));
            for (int p = 0; p < 3; ++p) {
                putHistory(entry, p, history::Current, 1, 0.001f * float(k + 1));
                putHistory(entry, p, history::Values, 1, 230.0f + 0.001f * float(k));
            }
            records->TrendHistory[std::size_t(k)] = entry;
        }
    }
};

TEST_P(HistoryLength, TheHistoryChartsShowTheNewestWindowsChosenThatTheTestHas)
{
    const ShownCase& c = GetParam();
    enterWindows();
    // The choice is made before Plot_ini on purpose: the later checks hold only if it survives the
    // set-up of the next test.
    plots.showHistoryPoints(window, c.chosen);
    for (std::size_t b : {2u, 3u}) {
        EXPECT_EQ(window.PegoB[b].points(), c.chosen) << b;
        EXPECT_EQ(window.PegoB[b].PointsToShow, c.chosen) << b;
        EXPECT_FALSE(window.PegoB[b].Scrolling) << b;
    }
    plots.Plot_ini(window);
    // The expected number of points can be below the chosen length: 100 chosen of 30 entries gives
    // 30 - 0 = 30 points, while PointsToShow stays at 100.
    const int shown = c.entries - c.shownFrom;
    // Kind 4 is drawn on bottom chart 2 and kind 5 on bottom chart 3. Both must pick the same
    // windows from the same choice.
    for (int16_t kind : {4, 5}) {
        window.SelBottomChart = kind;
        window.SelHarmParam = kind == 4 ? 0 : 1; // the 2nd harmonic, the RMS voltage
        const std::size_t b = kind == 4 ? 2 : 3;
        show(-1, int(b));
        plot();
        const auto& chart = window.PegoB[b];
        ASSERT_EQ(chart.points(), shown) << kind << ": no point for a window the test does not have";
        EXPECT_EQ(chart.PointsToShow, c.chosen) << kind;
        for (int k = 0; k < shown; ++k) {
            const int entry = c.shownFrom + k;
            // Appending eight spaces and cutting at eight characters rebuilds the padded label for
            // numbers of different lengths, such as 101 and 6000.
            ASSERT_EQ(chart.pointLabel(k), (std::to_string(windowOf(entry)) + "        ").substr(0, 8))
                << kind << " point " << k;
            if (kind == 5) {
                // Exact equality works here because the expected value repeats the float
                // expression of enterWindows. The harmonic below is also multiplied by the axis
                // factor, so it needs a tolerance for rounding.
                ASSERT_EQ(chart.YData(0, k), 230.0f + 0.001f * float(entry)) << "point " << k;
            } else {
                ASSERT_FLOAT_EQ(chart.YData(0, k), float(0.001 * double(entry + 1) * c.factor)) << "point " << k;
            }
        }
        if (kind == 4) {
            EXPECT_EQ(chart.left.label, c.unit);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Points, HistoryLength,
                         ::testing::Values(
                             // 0.030 A at most: hundredths of an ampere
                             ShownCase{1, 30, 101, 1, 29, 100.0, "RMS (x0.01 Amps)"},
                             ShownCase{20, 30, 101, 1, 10, 100.0, "RMS (x0.01 Amps)"},
                             ShownCase{30, 30, 101, 1, 0, 100.0, "RMS (x0.01 Amps)"},
                             ShownCase{100, 30, 101, 1, 0, 100.0, "RMS (x0.01 Amps)"},
                             ShownCase{2000, 30, 101, 1, 0, 100.0, "RMS (x0.01 Amps)"},
                             // every other window stored: 100 window numbers, 50 windows; 0.150 A at most
                             ShownCase{100, 150, 2, 2, 100, 10.0, "RMS (x0.1 Amps)"},
                             ShownCase{200, 150, 2, 2, 50, 10.0, "RMS (x0.1 Amps)"},
                             ShownCase{1000, 150, 2, 2, 0, 10.0, "RMS (x0.1 Amps)"},
                             // a full history of windows 1001 to 6000; 5 A at most
                             ShownCase{2000, 5000, 1001, 1, 3000, 1.0, "RMS (x1 Amps)"},
                             ShownCase{100, 5000, 1001, 1, 4900, 1.0, "RMS (x1 Amps)"}),
                         [](const ::testing::TestParamInfo<ShownCase>& info) {
                             return "Show" + std::to_string(info.param.chosen) + "_Of" +
                                    std::to_string(info.param.entries) + "Entries";
                         });

// A choice of 0 withdraws the earlier 100: the chart returns to 5000 points with 20 in view and
// scrolling on. Drawing 30 entries then leaves the 5000 points in place, where a chosen length
// would shrink the chart to the windows that exist.
TEST_F(ChartData, WithoutAChoiceTheHistoryChartsHoldTheWholeHistoryScrolled)
{
    plots.showHistoryPoints(window, 100);
    plots.showHistoryPoints(window, 0);
    plots.Plot_ini(window);
    EXPECT_EQ(window.PegoB[2].points(), 5000);
    EXPECT_EQ(window.PegoB[2].PointsToShow, 20);
    EXPECT_TRUE(window.PegoB[2].Scrolling);
    fillHistory(30, 0.05f);
    window.SelBottomChart = 4;
    show(-1, 2);
    plot();
    EXPECT_EQ(window.PegoB[2].points(), 5000);
}

// The same chart changes the meaning of its series with the selection. Kind 6 draws the three
// phases as series 0 to 2; kind 4 draws one phase followed by its limit. With test category 1 a
// second limit follows, so red moves from series 1 to series 2 and series 1 turns yellow.
TEST_F(ChartData, AllThreePhasesAndASteadyStateLimitFollowTheLegendsColours)
{
    fillHistory(5, 1.0f);
    show(-1, 2);
    window.SelBottomChart = 6;
    plot();
    const auto& chart = window.PegoB[2];
    EXPECT_EQ(chart.subsetColour(0), Red);
    EXPECT_EQ(chart.subsetColour(1), Yellow);
    EXPECT_EQ(chart.subsetColour(2), Green);
    // fillHistory adds the phase index to the harmonic, so the third phase holds 1.0 + 2 = 3.0.
    EXPECT_FLOAT_EQ(chart.YData(2, 4999), 3.0f) << "phase C's 2nd harmonic";

    window.SelBottomChart = 4;
    plot();
    EXPECT_EQ(chart.subsetColour(0), Green);
    EXPECT_EQ(chart.subsetColour(1), Red) << "the steady-state limit line";

    put<int16_t>(app.setup, setup::TestCategory, 1);
    plot();
    EXPECT_EQ(chart.subsetColour(1), Yellow);
    EXPECT_EQ(chart.subsetColour(2), Red);
}

// With load type 2 the three phases hold 230, 231 and 232 V. The margin is a fifth of their spread
// on both sides: 0.2 x 2 = 0.4. HistXLabel 1 replaces the window number by the entry's time, so
// the fourth entry reads 9:05:03.
TEST_F(ChartData, ParameterHistoriesGetTheirUnitAndAMargin)
{
    put<int16_t>(app.setup, setup::LoadType, 2);
    plots.Plot_ini(window);
    fillHistory(4, 1.0f);
    window.SelBottomChart = 5;
    window.SelHarmParam = 1;
    app.HistXLabel = 1;
    show(-1, 3);
    plot();
    const auto& chart = window.PegoB[3];
    EXPECT_EQ(chart.left.label, "Volts");
    EXPECT_FLOAT_EQ(chart.YData(2, 4999), 232.0f);
    EXPECT_NEAR(chart.left.ManualMinY, 230.0 - 0.4, 1e-4);
    EXPECT_NEAR(chart.left.ManualMaxY, 232.0 + 0.4, 1e-4);
    EXPECT_EQ(chart.pointLabel(4999), "9:05:03 ");

    // A flat series: the limits are equal, the drawing gets a span.
    put<int16_t>(app.setup, setup::LoadType, 0);
    // Load type 0 leaves one phase at a constant 230 V, so the spread and with it the margin are
    // 0. Both manual limits become 230, and shownRange has to widen them or the axis would have no
    // height.
    plots.Plot_ini(window);
    plot();
    EXPECT_FLOAT_EQ(float(chart.left.ManualMinY), 230.0f);
    EXPECT_FLOAT_EQ(float(chart.left.ManualMaxY), 230.0f);
    EXPECT_LT(chart.shownRange(false).lower, 230.0);
    EXPECT_GT(chart.shownRange(false).upper, 230.0);
}

// The peaks and highest peaks of the three phases and the symmetric scale expected from them. Top
// kind 0 is checked on chart 0 with the first phase's peak; kind 4 is checked on chart 3, where
// both arrays matter.
struct CurrentScaleCase {
    const char* name;
    float peaks[3];
    float highest[3];
    int16_t topKind;
    double scale;
};

class CurrentScale : public ChartData, public ::testing::WithParamInterface<CurrentScaleCase> {};

TEST_P(CurrentScale, TheCurrentAxisTakesTheFirstStepAboveThePeak)
{
    const CurrentScaleCase& c = GetParam();
    for (int p = 0; p < 3; ++p) {
        put<float>(records->stats, stats::phase(p) + stats::PeakCurrent, c.peaks[p]);
        put<float>(records->stats, stats::phase(p) + stats::HighestPeak, c.highest[p]);
    }
    window.TopChartKind = c.topKind;
    show(c.topKind == 0 ? 0 : 3, -1);
    plot();
    const auto& chart = window.PegoT[c.topKind == 0 ? 0 : 3];
    EXPECT_DOUBLE_EQ(chart.left.ManualMaxY, c.scale) << c.name;
    EXPECT_DOUBLE_EQ(chart.left.ManualMinY, -c.scale) << c.name;
    EXPECT_GT(chart.left.fineStep, 0.0) << c.name;
    EXPECT_GT(chart.left.coarseStep, 0.0) << c.name;
}

// A step fits when 0.9 times it lies above the peak: 0.9 x 0.2 = 0.18 holds 0.1 A but not 0.2 A,
// and 0.9 x 7 = 6.3 does not hold 7.07 A, so 17.5 is taken. A peak too large for any step gets
// 80.5. For kind 4 the phase with the largest peak is chosen, the last one on a tie, and that
// phase's highest peak sets the scale: peaks 1, 3, 2 choose phase B, whose 1.0 A gives 1.8.
INSTANTIATE_TEST_SUITE_P(
    Steps, CurrentScale,
    ::testing::Values(CurrentScaleCase{"0.1 A: the smallest step", {0.1f, 0, 0}, {0, 0, 0}, 0, 0.2},
                      CurrentScaleCase{"0.2 A: the step 0.35 shown as 0.4", {0.2f, 0, 0}, {0, 0, 0}, 0, 0.4},
                      CurrentScaleCase{"7.07 A: 0.9 x 7 is not above it", {7.07f, 0, 0}, {0, 0, 0}, 0, 17.5},
                      CurrentScaleCase{"beyond every step", {100.0f, 0, 0}, {0, 0, 0}, 0, 80.5},
                      CurrentScaleCase{"equal peaks scale on phase C", {2, 2, 2}, {0.1f, 0.1f, 10}, 4, 17.5},
                      CurrentScaleCase{"phase B the largest", {1, 3, 2}, {0.1f, 1.0f, 10}, 4, 1.8}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// A peak of 0.1 A takes the smallest scale, 0.2. Its fine step is 0.2 / 7, about 0.0286, and its
// coarse step is half the scale. The fine step is compared with a tight tolerance so that a
// rounded value would fail.
TEST_F(ChartData, TheSmallestScaleKeepsASeventhOfItsRangeAsItsFineStep)
{
    put<float>(records->stats, stats::phase(0) + stats::PeakCurrent, 0.1f);
    show(0, -1);
    plot();
    const auto& axis = window.PegoT[0].left;
    EXPECT_NEAR(axis.fineStep, 0.2 / 7, 1e-12);
    EXPECT_DOUBLE_EQ(axis.coarseStep, 0.1);
}

// The first peak is taken over whole. After that the peak's magnitude counts, not its sign: from
// 1.0 and a new peak of -2.0 follows 1.0 + (2.0 - 1.0) / 10 = 1.1. Using the signed value would
// give 0.7.
TEST_F(ChartData, TheSmoothedPeakMovesATenthOfTheWayToEachNewPeak)
{
    show(0, -1);
    put<float>(records->stats, stats::phase(0) + stats::PeakCurrent, 1.0f);
    plot();
    EXPECT_FLOAT_EQ(plots.SmoothedPeak, 1.0f);
    put<float>(records->stats, stats::phase(0) + stats::PeakCurrent, -2.0f);
    plot();
    EXPECT_FLOAT_EQ(plots.SmoothedPeak, 1.1f);
}

// Slot h of the display set holds order h + 1, and the limits begin at slot 40, one per point.
// With the ini value at 0 the fundamental's bar is drawn as 0, but its limit stays and the record
// must hold its 5.0 again afterwards. Otherwise switching the fundamental on would have nothing
// left to show.
TEST_F(ChartData, TheFundamentalIsHeldAtZeroWhileItIsNotOnShow)
{
    putDisplay(records->stats, 0, stats::CurrentHarmonics, 0, 5.0f);
    putDisplay(records->stats, 0, stats::CurrentHarmonics, 2, 1.2f);
    putDisplay(records->stats, 0, stats::CurrentHarmonics, 40, 2.3f); // first limit of the fundamental
    show(-1, 0);
    put<float>(app.ini, ini::misc(12), 0.0f);
    plot();
    const auto& chart = window.PegoB[0];
    EXPECT_EQ(chart.points(), 40);
    EXPECT_EQ(chart.YData(0, 0), 0.0f);
    EXPECT_EQ(chart.YData(0, 2), 1.2f);
    EXPECT_EQ(chart.YData(1, 0), 2.3f);
    EXPECT_EQ(displayValue(records->stats, 0, stats::CurrentHarmonics, 0), 5.0f) << "restored";

    put<float>(app.ini, ini::misc(12), 1.0f);
    plot();
    EXPECT_EQ(chart.YData(0, 0), 5.0f);
}

// With the latest window at 0 the drawing clears the record's set itself, not just the chart. Only
// the set belonging to the selected kind is cleared by a drawing: kind 0 clears the current
// harmonics, kind 2 the highest currents, which is why the test draws twice.
TEST_F(ChartData, TheSetsAreZeroedBeforeTheFirstWindow)
{
    put<int32_t>(records->waves, waves::LatestWindow, 0);
    putDisplay(records->stats, 0, stats::CurrentHarmonics, 2, 1.2f);
    putDisplay(records->stats, 0, stats::HighestCurrent, 2, 1.5f);
    show(-1, 0);
    plot();
    EXPECT_EQ(window.PegoB[0].YData(0, 2), 0.0f);
    EXPECT_EQ(displayValue(records->stats, 0, stats::CurrentHarmonics, 2), 0.0f);
    window.BottomChartKind = 2;
    plot();
    EXPECT_EQ(displayValue(records->stats, 0, stats::HighestCurrent, 2), 0.0f);
}

// The highest set holds 120 values: at 400 Hz the second limit line of 50
// orders runs past it, and shows 0 there.
TEST_F(ChartData, At400HzNothingIsReadPastTheHighestCurrentSet)
{
    put<int16_t>(app.setup, setup::TestCategory, 1);
    put<int16_t>(app.setup, setup::Frequency, 2);
    plots.Plot_ini(window);
    for (int i = 0; i < 120; ++i)
        putDisplay(records->stats, 0, stats::HighestCurrent, i, 1.0f);
    // This value is a marker: a read beyond the set would bring 9.0 onto the chart. The second
    // limit line starts at slot 2 x 50 = 100, so point 19 reads slot 119, the last one, and point
    // 20 must be 0.
    putDisplay(records->stats, 0, stats::HighestVoltage, 0, 9.0f); // what lies behind the set
    window.BottomChartKind = 2;
    show(-1, 0);
    plot();
    const auto& chart = window.PegoB[0];
    EXPECT_EQ(chart.points(), 50);
    EXPECT_EQ(chart.YData(2, 19), 1.0f);
    EXPECT_EQ(chart.YData(2, 20), 0.0f);
    EXPECT_EQ(chart.YData(2, 49), 0.0f);
}

// The voltage harmonics of a window on a 230.4 V supply as the analysis
// leaves them: each order's row with its value and its limit from the limit
// set (IEC 61000-3-2 Annex A), in every window; the highest values' rows
// only for the orders whose voltage grew (the odd ones here, a supply with
// no even harmonics); the display sets with their limits, or none under the
// defaults' voltage page, and the third order's limit marked in slot 45.
struct VoltageBarsCase {
    // Code 2 gives a chart of 50 orders; the codes 0 and 1 give 40.
    int16_t frequency;
    int16_t bottomKind; // 1 this window, 3 the highest values
    int16_t voltagePage;
};

void PrintTo(const VoltageBarsCase& c, std::ostream* os)
{
    *os << "frequency code " << c.frequency << ", item " << c.bottomKind << ", voltage page " << c.voltagePage;
}

class VoltageBars : public ChartData, public ::testing::WithParamInterface<VoltageBarsCase> {
protected:
    // The table gives limits in percent, so the voltage turns them into volts. The latest and
    // highest values differ for the same odd order, 0.03 and 0.06 for the 3rd, so that drawing the
    // wrong set fails. Even orders have the value 0 in both.
    static constexpr float Supply = 230.4f;
    static float limitOf(int order) { return float(Supply * iec::supplyVoltageLimit(order) / 100.0); }
    static float latestValue(int order) { return order % 2 == 1 ? 0.01f * float(order) : 0.0f; }
    static float highestValue(int order) { return order % 2 == 1 ? 0.02f * float(order) : 0.0f; }

    // Index h stands for order h + 1; starting at 1 leaves the fundamental at 0. In the display
    // sets the limits follow the values, at orders + h.
    void enterWindow(int orders, bool limitsShown)
    {
        harlo_stats_phase& phase = records->stats.phase[0];
        for (int h = 1; h < orders; ++h) {
            const int order = h + 1;
            phase.order_rows[h].order = int16_t(order);
            phase.order_rows[h].v_value = latestValue(order);
            phase.order_rows[h].v_limit = limitOf(order);
            putDisplay(records->stats, 0, stats::VoltageHarmonics, h, latestValue(order));
            putDisplay(records->stats, 0, stats::VoltageHarmonics, orders + h, limitsShown ? limitOf(order) : 0.0f);
            // Even orders get no entry among the highest values, neither a row nor a display
            // limit. The test still expects their limit on the highest values' chart, so it has to
            // come from the window's own order_rows.
            if (highestValue(order) > 0.0f) {
                phase.largest_rows[h].order = int16_t(order);
                phase.largest_rows[h].v_value = highestValue(order);
                phase.largest_rows[h].v_limit = limitOf(order);
                putDisplay(records->stats, 0, stats::HighestVoltage, h, highestValue(order));
                putDisplay(records->stats, 0, stats::HighestVoltage, orders + h, limitsShown ? limitOf(order) : 0.0f);
            }
        }
        // Slot 45 is written last and overwrites what the loop put there. With 40 orders it is the
        // limit slot of order 6 (40 + 5); with 50 orders it is the value slot of order 46. The
        // chart must still show order 6's own limit and a value of 0 for order 46, so it cannot
        // simply copy the display set.
        putDisplay(records->stats, 0, stats::VoltageHarmonics, 45, limitOf(3));
        putDisplay(records->stats, 0, stats::HighestVoltage, 45, limitOf(3));
    }
};

// Every order's bar is its own value, and the limit line every order's
// limit, whatever the voltage measured; the defaults' voltage page hides
// the line.
TEST_P(VoltageBars, EveryOrderHasItsValueAndItsLimit)
{
    const VoltageBarsCase& c = GetParam();
    put<int16_t>(app.setup, setup::TestCategory, 1);
    put<int16_t>(app.setup, setup::Frequency, c.frequency);
    app.harmonicVar.voltage_page = c.voltagePage;
    // The chart's number of points depends on the frequency, and the set-up ran before the
    // frequency was written, so the charts are initialised again here.
    plots.Plot_ini(window);
    const int orders = c.frequency == 2 ? 50 : 40;
    enterWindow(orders, c.voltagePage <= 0);
    window.BottomChartKind = c.bottomKind;
    show(-1, 1);
    plot();
    const auto& chart = window.PegoB[1];
    ASSERT_EQ(chart.points(), orders);
    EXPECT_EQ(chart.YData(0, 0), 0.0f) << "the fundamental";
    for (int order = 2; order <= orders; ++order) {
        const float value = c.bottomKind == 1 ? latestValue(order) : highestValue(order);
        // A voltage page above 0 must give a limit of 0 at every order, even though order_rows
        // still holds the limits and slot 45 still holds the mark.
        const float limit = c.voltagePage > 0 ? 0.0f : limitOf(order);
        EXPECT_EQ(chart.YData(0, order - 1), value) << "order " << order;
        EXPECT_EQ(chart.YData(1, order - 1), limit) << "order " << order;
    }
}

INSTANTIATE_TEST_SUITE_P(Supplies, VoltageBars,
                         ::testing::Values(VoltageBarsCase{0, 1, 0}, VoltageBarsCase{0, 3, 0},
                                           VoltageBarsCase{1, 1, 0}, VoltageBarsCase{2, 1, 0},
                                           VoltageBarsCase{2, 3, 0}, VoltageBarsCase{0, 1, 1},
                                           VoltageBarsCase{0, 3, 1}),
                         [](const ::testing::TestParamInfo<VoltageBarsCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and requires them to be unique; the three codes together
                             // identify a case.
                             const VoltageBarsCase& c = info.param;
                             return "Frequency" + std::to_string(c.frequency) + "_Item" + std::to_string(c.bottomKind) +
                                    "_VoltagePage" + std::to_string(c.voltagePage);
                         });

} // namespace
} // namespace harlo::testing
