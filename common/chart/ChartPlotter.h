#pragma once

#include "ChartModel.h"

class QCustomPlot;

namespace harlo::chart {

// Draws a chart model on a plot, the one way the screen and the pictures
// draw it. `firstShown` is the first point in view when the chart holds
// more points than it shows at once.
class ChartPlotter {
public:
    // The points in view at once, never more than the chart holds.
    static int shownPoints(const ChartModel& model);
    // The first point in view when the newest points are shown.
    static int newestFirst(const ChartModel& model);

    static void apply(QCustomPlot& plot, const ChartModel& model, int firstShown);
};

} // namespace harlo::chart
