/*
 * Shows a chart model on screen with a scroll bar for charts that hold more points than are in
 * view. refresh draws only when the model's revision has moved, while scrolling redraws at once
 * from the bar's value. followNewest_ links the two: it decides whether the next draw jumps to the
 * newest points or stays where the operator left it.
 */
#include "ChartWidget.h"

#include "ChartPlotter.h"

#include <qcustomplot.h>

#include <QScrollBar>
#include <QVBoxLayout>

namespace harlo::chart {

ChartWidget::ChartWidget(const ChartModel& model, QWidget* parent)
    : QWidget(parent), model_(model), plot_(new QCustomPlot(this)), scroll_(new QScrollBar(Qt::Horizontal, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(plot_, 1);
    layout->addWidget(scroll_);
    scroll_->setVisible(false);
    connect(scroll_, &QScrollBar::valueChanged, this, &ChartWidget::scrolled);
    draw();
}

void ChartWidget::refresh()
{
    if (model_.revision() != drawnRevision_)
        draw();
}

void ChartWidget::draw()
{
    // Setting the bar's range and value emits valueChanged; the flag makes scrolled ignore that,
    // so it neither draws twice nor changes followNewest_.
    drawing_ = true;
    const int last = ChartPlotter::newestFirst(model_);
    scroll_->setRange(0, last);
    scroll_->setPageStep(std::max(ChartPlotter::shownPoints(model_), 1));
    scroll_->setVisible(last > 0);
    if (followNewest_)
        scroll_->setValue(last);
    drawing_ = false;
    ChartPlotter::apply(*plot_, model_, scroll_->value());
    plot_->replot();
    drawnRevision_ = model_.revision();
}

int ChartWidget::firstShown() const { return scroll_->value(); }

// Takes the same path as the operator's scrolling, so reaching the end also resumes following. The
// bar limits the value to its range.
void ChartWidget::scrollTo(int first) { scroll_->setValue(first); }

bool ChartWidget::scrollable() const { return scroll_->maximum() > 0; }

// The operator's scrolling: back at the newest points, the chart follows
// them again.
void ChartWidget::scrolled(int value)
{
    if (drawing_)
        return;
    followNewest_ = value >= scroll_->maximum();
    ChartPlotter::apply(*plot_, model_, value);
    plot_->replot();
}

} // namespace harlo::chart
