// The chart model: subsets and points, the bulk load, point labels, and the
// ranges its axes are drawn with.

#include "ChartModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace harlo::chart {
namespace {

TEST(ChartModelTest, TheBulkLoadTakesTheSubsetsOneAfterTheOther)
{
    ChartModel chart;
    chart.setSubsets(3);
    chart.setPoints(10);
    const std::vector<float> values = {1, 2, 3, 4, 10, 20, 30, 40, 100, 200, 300, 400};
    // The second argument is the number of points per subset, and it replaces the 10 set before.
    // Point p of subset s comes from values[4 * s + p], so point 3 of subset 2 is values[11],
    // which is 400.
    chart.loadYData(values.data(), 4);
    EXPECT_EQ(chart.points(), 4);
    EXPECT_EQ(chart.YData(0, 0), 1.0f);
    EXPECT_EQ(chart.YData(0, 3), 4.0f);
    EXPECT_EQ(chart.YData(1, 0), 10.0f);
    EXPECT_EQ(chart.YData(2, 3), 400.0f);
    // Outside the data: nothing, and no write.
    EXPECT_EQ(chart.YData(3, 0), 0.0f);
    EXPECT_EQ(chart.YData(0, 4), 0.0f);
    // Point 9 was valid under the set-up of 10 points but lies outside the 4 loaded ones. The
    // write is dropped and does not enlarge the data.
    chart.setYData(1, 9, 5.0f);
    EXPECT_EQ(chart.points(), 4);
}

TEST(ChartModelTest, PointMinusOneOfSubsetZeroEmptiesDataAndLabels)
{
    ChartModel chart;
    chart.setSubsets(2);
    chart.setPoints(5);
    chart.setYData(1, 2, 7.5f);
    chart.setPointLabel(2, "12:00:01");
    chart.setPointLabel(3, "12:00:01"); // labels repeat
    chart.setPointLabel(4, "");
    EXPECT_EQ(chart.pointLabel(3), "12:00:01");
    // This index is a command and not a point: it clears the values of the other subsets and the
    // labels as well.
    chart.setYData(0, -1, 0.0f);
    EXPECT_EQ(chart.YData(1, 2), 0.0f);
    EXPECT_EQ(chart.pointLabel(2), "");
    EXPECT_EQ(chart.points(), 5) << "the set-up's point count stays";
}

TEST(ChartModelTest, PerSubsetSettingsFollowTheSubsetCount)
{
    ChartModel chart;
    chart.setSubsets(3);
    chart.setSubsetColour(2, Yellow);
    chart.setLineStyle(0, DashedLine);
    // Colours keep red in the low byte and blue in the high one, so yellow, which is red plus
    // green, reads 0x00FFFF.
    EXPECT_EQ(chart.subsetColour(2), 0x00FFFFu);
    EXPECT_EQ(chart.lineStyle(0), DashedLine);
    // The right axis takes its subsets from the end: with three subsets and a count of 1, it gets
    // subset 2 alone.
    chart.RightAxisSubsets = 1;
    EXPECT_FALSE(chart.onRightAxis(1));
    EXPECT_TRUE(chart.onRightAxis(2));
    chart.PlottingMethod = BarsMethod;
    EXPECT_TRUE(chart.drawnAsBars(0));
    EXPECT_FALSE(chart.drawnAsBars(1));
    EXPECT_EQ(chart.subsetColour(3), Black) << "no such subset";
}

struct ScaleCase {
    // Shown only in failure messages. GoogleTest allows no spaces or commas in test names, so the
    // suite numbers its cases instead.
    const char* name;
    int16_t mode;
    double manualMin;
    double manualMax;
    std::vector<float> data;
    Range expected;
};

class ChartScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ChartScaleTest, TheAxisTakesItsRangeAtTheRedraw)
{
    const ScaleCase& c = GetParam();
    ChartModel chart;
    chart.setPoints(int(c.data.size()));
    chart.loadYData(c.data.data(), int(c.data.size()));
    chart.left.ScaleMode = c.mode;
    chart.left.ManualMinY = c.manualMin;
    chart.left.ManualMaxY = c.manualMax;
    // Changed settings and data reach the shown range only here, so the redraw must come after all
    // of them.
    chart.redraw();
    EXPECT_EQ(chart.shownRange(false), c.expected) << c.name;
}

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// A fixed minimum keeps the manual maximum until data exceeds it: 4.5 lifts 3 to 4.5, while 2
// leaves it at 3. A range without height is widened on both sides, by a tenth of the value at 230
// (23 each way, 207 to 253) and by 1 at 0.5 (-0.5 to 1.5).
INSTANTIATE_TEST_SUITE_P(
    Modes, ChartScaleTest,
    ::testing::Values(ScaleCase{"fitted", AutoScale, 0, 0, {2, -3, 5}, {-3, 5}},
                      ScaleCase{"fitted, NaN left out", AutoScale, 0, 0, {2, NaN, 5}, {2, 5}},
                      ScaleCase{"fixed minimum, data below the maximum", FixedMinimum, 0, 3, {1, 2}, {0, 3}},
                      ScaleCase{"fixed minimum, data above the maximum", FixedMinimum, 0, 3, {1, 4.5f}, {0, 4.5}},
                      ScaleCase{"fixed minimum, no bars", FixedMinimum, 0, 2.5, {0, 0}, {0, 2.5}},
                      ScaleCase{"fixed minimum, all at the foot", FixedMinimum, 0, 0, {0, 0}, {0, 1}},
                      ScaleCase{"fixed range", FixedRange, -50, 50, {80, -90}, {-50, 50}},
                      ScaleCase{"flat range gets a span", FixedRange, 230, 230, {230}, {207, 253}},
                      ScaleCase{"flat small range", FixedRange, 0.5, 0.5, {}, {-0.5, 1.5}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ChartModelTest, AnInvertedOrNotANumberRangeKeepsTheRangeDrawnBefore)
{
    ChartModel chart;
    chart.setPoints(2);
    chart.left.ScaleMode = FixedRange;
    chart.left.ManualMinY = 0;
    chart.left.ManualMaxY = 6;
    chart.redraw();
    const Range drawn{0, 6};
    // The range to be kept must be in place first, or the later comparisons would prove nothing.
    ASSERT_EQ(chart.shownRange(false), drawn);

    chart.left.ManualMinY = 1.4e10;
    chart.left.ManualMaxY = -1.4e10;
    chart.redraw();
    EXPECT_EQ(chart.shownRange(false), drawn);

    // The minimum goes back to a valid 0, so that the NaN maximum is the only reason left to
    // refuse the range.
    chart.left.ManualMaxY = std::nan("");
    chart.left.ManualMinY = 0;
    chart.redraw();
    EXPECT_EQ(chart.shownRange(false), drawn);

    // A fitted axis without data keeps its range too.
    chart.left.ScaleMode = AutoScale;
    const std::vector<float> none = {NaN, NaN};
    chart.loadYData(none.data(), 2);
    chart.redraw();
    EXPECT_EQ(chart.shownRange(false), drawn);
    // A redraw that keeps the old range still counts as one.
    EXPECT_EQ(chart.redraws(), 4);
}

TEST(ChartModelTest, TheRightAxisFitsOnlyItsOwnSubsets)
{
    ChartModel chart;
    chart.setSubsets(2);
    const std::vector<float> values = {1, 2, -300, 300};
    chart.loadYData(values.data(), 2);
    // Subset 1 moves to the right axis. If the left axis still fitted it, its range would be -300
    // to 300 instead of 1 to 2.
    chart.RightAxisSubsets = 1;
    chart.redraw();
    EXPECT_EQ(chart.shownRange(false), (Range{1, 2}));
    EXPECT_EQ(chart.shownRange(true), (Range{-300, 300}));
}

} // namespace
} // namespace harlo::chart
