// The chart on screen: scrolling through a long history, the newest points
// in view unless the operator scrolled away, and point labels thinned.

#include "ChartWidget.h"

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <string>

namespace harlo::chart {
namespace {

ChartModel history(int points, int shown)
{
    ChartModel chart;
    chart.setSubsets(3);
    chart.setPoints(points);
    chart.PointsToShow = shown;
    chart.Scrolling = true;
    for (int p = 0; p < points; ++p)
        chart.setPointLabel(p, std::to_string(p));
    chart.redraw();
    return chart;
}

TEST(ChartWidgetTest, ANewDrawingShowsTheNewestPointsUnlessTheOperatorScrolledAway)
{
    ChartModel chart = history(5000, 20);
    ChartWidget widget(chart);
    widget.resize(600, 300);
    EXPECT_TRUE(widget.scrollable());
    // With 5000 points and 20 shown, the newest window starts at 5000 - 20 = 4980. The axis begins
    // half a point earlier, at 4979.5, so the first point is not cut by the edge.
    EXPECT_EQ(widget.firstShown(), 4980);
    EXPECT_DOUBLE_EQ(widget.plot()->xAxis->range().lower, 4979.5);

    widget.scrollTo(100);
    chart.redraw();
    widget.refresh();
    EXPECT_EQ(widget.firstShown(), 100) << "scrolled away: the view stays";
    EXPECT_DOUBLE_EQ(widget.plot()->xAxis->range().lower, 99.5);

    // 4980 is the last possible start for 5000 points, so scrolling there by hand counts as being
    // at the newest again. With 6000 points the view then moves on to 6000 - 20 = 5980.
    widget.scrollTo(4980);
    chart.setPoints(6000);
    chart.redraw();
    widget.refresh();
    EXPECT_EQ(widget.firstShown(), 5980) << "back at the newest: the view follows them";
}

TEST(ChartWidgetTest, AChartThatShowsAllItsPointsDoesNotScroll)
{
    // A PointsToShow of 0 shows the whole history, so nothing is left to scroll even though
    // history() sets Scrolling.
    ChartModel chart = history(40, 0);
    ChartWidget widget(chart);
    EXPECT_FALSE(widget.scrollable());
    EXPECT_EQ(widget.firstShown(), 0);
}

TEST(ChartWidgetTest, OnlyLabelsInViewAreDrawnThinnedSoTheyDoNotOverlap)
{
    ChartModel chart = history(5000, 20);
    // The view holds points 4980 to 4999. Seven of them, 4980, 4983 and so on to 4998, divide by 3
    // and have empty labels, which leaves 13 candidates for a tick.
    for (int p = 0; p < 5000; ++p)
        chart.setPointLabel(p, p % 3 == 0 ? "" : "12:00:01"); // repeated and empty
    chart.redraw();
    ChartWidget widget(chart);
    widget.resize(300, 200);
    widget.show();
    widget.draw();
    widget.plot()->replot();
    const QCPAxis& axis = *widget.plot()->xAxis;
    const QVector<double> ticks = axis.tickVector();
    const QVector<QString> labels = axis.tickVectorLabels();
    ASSERT_FALSE(ticks.isEmpty());
    EXPECT_LT(ticks.size(), 13) << "13 labels in view do not fit in 300 pixels";
    const QFontMetrics metrics(axis.tickLabelFont());
    const int width = metrics.horizontalAdvance(QStringLiteral("12:00:01"));
    for (int i = 0; i < ticks.size(); ++i) {
        EXPECT_GE(ticks[i], 4980) << "in view";
        EXPECT_EQ(labels[i], QStringLiteral("12:00:01"));
        if (i > 0) {
            // Neighbouring ticks must be at least one label's width apart in pixels, or their
            // equally wide texts would run into each other.
            EXPECT_GE(axis.coordToPixel(ticks[i]) - axis.coordToPixel(ticks[i - 1]), width);
        }
    }
}

TEST(ChartWidgetTest, FixedDivisionsTickEveryCoarseStepAndAStepOfZeroLeavesTheTicksToTheDrawing)
{
    ChartModel chart;
    chart.setPoints(10);
    chart.left.ScaleMode = FixedRange;
    chart.left.ManualMinY = -50;
    chart.left.ManualMaxY = 50;
    chart.left.FixedDivisions = true;
    chart.left.coarseStep = 25;
    chart.left.fineStep = 12.5;
    chart.redraw();
    ChartWidget widget(chart);
    widget.resize(400, 300);
    widget.plot()->replot();
    // Both ends of the range get a tick, and the fine step of 12.5 adds none to this vector.
    EXPECT_EQ(widget.plot()->yAxis->tickVector(), (QVector<double>{-50, -25, 0, 25, 50}));

    // Neither step can advance from one end of the range to the other, so the test only bounds the
    // number of ticks, which the drawing picks itself.
    for (double step : {0.0, -1.0}) {
        chart.left.coarseStep = step;
        chart.left.fineStep = step;
        chart.redraw();
        widget.refresh();
        widget.plot()->replot();
        const QVector<double> ticks = widget.plot()->yAxis->tickVector();
        EXPECT_GE(ticks.size(), 2) << step;
        EXPECT_LE(ticks.size(), 20) << step;
    }
}

} // namespace
} // namespace harlo::chart
