#pragma once

#include "ChartModel.h"

#include <QWidget>

class QCustomPlot;
class QScrollBar;

namespace harlo::chart {

// A chart on screen: draws its model, with a scroll bar under the plot when
// the chart holds more points than it shows at once. A new drawing shows
// the newest points, unless the operator has scrolled away from them.
class ChartWidget final : public QWidget {
    Q_OBJECT
public:
    explicit ChartWidget(const ChartModel& model, QWidget* parent = nullptr);

    // Draws again when the model was asked to redraw since the last drawing.
    void refresh();
    // Draws now.
    void draw();

    // The first point in view, and the operator's scrolling to a point.
    int firstShown() const;
    void scrollTo(int first);
    bool scrollable() const;

    QCustomPlot* plot() const { return plot_; }

private:
    void scrolled(int value);

    const ChartModel& model_;
    QCustomPlot* plot_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    uint64_t drawnRevision_ = 0;
    bool followNewest_ = true;
    bool drawing_ = false;
};

} // namespace harlo::chart
