/*
 * Translates a ChartModel into QCustomPlot objects. apply throws away the plottables of the
 * drawing before, adds one per subset with all its points, and then lets the axis ranges decide
 * which part is in view. Data and styles are read as they are at the call, but the Y ranges are
 * those the model settled in its last redraw. Two tickers replace the library's own: one places
 * the point labels along X, the other keeps the fixed divisions along Y. The caller still has to
 * replot.
 */
#include "ChartPlotter.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace harlo::chart {
namespace {

QColor toQColor(Colour colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// Grid lines that show on the plot area whatever its colour.
QColor gridColour(Colour background)
{
    const QColor back = toQColor(background);
    return back.lightness() < 128 ? QColor(90, 90, 90) : QColor(200, 200, 200);
}

// More ticks than this on one axis means the steps do not suit the range.
constexpr double MostTicks = 200.0;

// The point labels in view, placed where each point is and left out where
// they would run into the label before them.
class PointLabelTicker final : public QCPAxisTicker {
public:
    // The ticker holds a reference to the axis, which must outlive it; apply installs it on the
    // very axis it refers to. labels[0] belongs to point `first`, the rest follow one by one.
    PointLabelTicker(const QCPAxis& axis, std::vector<QString> labels, int first, QString widthSample)
        : axis_(axis), labels_(std::move(labels)), first_(first), widthSample_(std::move(widthSample))
    {
    }

    void generate(const QCPRange& range, const QLocale&, QChar, int, QVector<double>& ticks,
                  QVector<double>* subTicks, QVector<QString>* tickLabels) override
    {
        ticks.clear();
        if (subTicks)
            subTicks->clear();
        if (tickLabels)
            tickLabels->clear();
        const QFontMetrics metrics(axis_.tickLabelFont());
        const double width = axis_.axisRect() ? axis_.axisRect()->width() : 0.0;
        // With 100 points across 500 pixels each point takes 5. If labels are 30 wide and the gap
        // is 4, point 0 is centred at 2.5 and ends at 17.5, so the next centre must reach 36.5:
        // points 1 to 6 lose their labels and point 7, at 37.5, gets one.
        const double pixelsPerPoint = range.size() > 0 ? std::max(width, 1.0) / range.size() : 1.0;
        const double gap = metrics.horizontalAdvance(QLatin1Char(' '));
        // The sample sets a least width for each label, so short labels are spaced as widely as
        // the sample would be.
        const int sampleWidth = widthSample_.isEmpty() ? 0 : metrics.horizontalAdvance(widthSample_);
        // Far left of any pixel position, so the first label in view is not dropped for want of
        // room.
        double lastRight = -1e300;
        for (std::size_t i = 0; i < labels_.size(); ++i) {
            const QString& label = labels_[i];
            const double point = double(first_) + double(i);
            if (label.trimmed().isEmpty() || point < range.lower || point > range.upper)
                continue;
            const double half = std::max(metrics.horizontalAdvance(label), sampleWidth) / 2.0;
            const double centre = (point - range.lower) * pixelsPerPoint;
            if (centre - half < lastRight + gap)
                continue;
            lastRight = centre + half;
            ticks.append(point);
            if (tickLabels)
                tickLabels->append(label);
        }
    }

private:
    const QCPAxis& axis_;
    std::vector<QString> labels_;
    int first_;
    QString widthSample_;
};

// Fixed divisions: a tick every coarse step, with the fine steps between.
class DivisionTicker final : public QCPAxisTickerFixed {
public:
    DivisionTicker(double coarse, double fine)
    {
        setTickStep(coarse);
        // ssNone makes the axis keep exactly this step, however many ticks result; applyAxis
        // therefore checks the count before it chooses this ticker.
        setScaleStrategy(ssNone);
        // A coarse step of 10 with a fine step of 2 gives 5 parts and so 4 ticks between. A fine
        // step of 0 or less, or one that would need 20 or more ticks, gives none.
        const double between = fine > 0 ? std::round(coarse / fine) - 1 : 0;
        subTicks_ = between > 0 && between < 20 ? int(between) : 0;
    }
    int getSubTickCount(double) override { return subTicks_; }

private:
    int subTicks_ = 0;
};

void applyAxis(QCPAxis& axis, const Axis& settings, Range range, const QColor& grid)
{
    axis.setVisible(true);
    axis.setLabel(QString::fromStdString(settings.label));
    axis.setRange(range.lower, range.upper);
    // A range of 0 to 1000 with a coarse step of 1 would need 1000 ticks, so it gets the automatic
    // ticker. The positive step is tested first because the division depends on it.
    const bool fixed = settings.FixedDivisions && settings.coarseStep > 0 &&
                       (range.upper - range.lower) / settings.coarseStep <= MostTicks;
    if (fixed)
        axis.setTicker(QSharedPointer<QCPAxisTicker>(new DivisionTicker(settings.coarseStep, settings.fineStep)));
    else
        axis.setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
    axis.grid()->setPen(QPen(grid, 0, Qt::DotLine));
}

QPen linePen(const ChartModel& model, int subset)
{
    QPen pen(toQColor(model.subsetColour(subset)));
    pen.setWidthF(1.5);
    pen.setStyle(model.lineStyle(subset) == DashedLine ? Qt::DashLine : Qt::SolidLine);
    return pen;
}

void addSubset(QCustomPlot& plot, const ChartModel& model, int subset, const QVector<double>& keys)
{
    QVector<double> values(keys.size());
    for (int p = 0; p < keys.size(); ++p)
        values[p] = double(model.YData(subset, p));
    QCPAxis* valueAxis = model.onRightAxis(subset) ? plot.yAxis2 : plot.yAxis;
    if (model.drawnAsBars(subset)) {
        auto* bars = new QCPBars(plot.xAxis, valueAxis);
        // The width is in points, not pixels: bars one point apart leave 0.4 of a point free
        // between them.
        bars->setWidth(0.6);
        bars->setPen(Qt::NoPen);
        bars->setBrush(toQColor(model.subsetColour(subset)));
        // `true` promises sorted keys and spares the plot a sort; it holds because apply numbers
        // the keys upwards from 0.
        bars->setData(keys, values, true);
        return;
    }
    QCPGraph* graph = plot.addGraph(plot.xAxis, valueAxis);
    graph->setPen(linePen(model, subset));
    graph->setData(keys, values, true);
}

} // namespace

int ChartPlotter::shownPoints(const ChartModel& model)
{
    const int points = model.points();
    return model.PointsToShow > 0 ? std::min(model.PointsToShow, points) : points;
}

int ChartPlotter::newestFirst(const ChartModel& model)
{
    return std::max(model.points() - shownPoints(model), 0);
}

void ChartPlotter::apply(QCustomPlot& plot, const ChartModel& model, int firstShown)
{
    plot.clearPlottables();
    plot.setBackground(toQColor(model.DeskColor));
    plot.axisRect()->setBackground(toQColor(model.GraphBackColor));
    const QColor grid = gridColour(model.GraphBackColor);

    const int points = model.points();
    QVector<double> keys(points);
    for (int p = 0; p < points; ++p)
        keys[p] = p;
    // Subsets are added in order and later ones are drawn over earlier ones, so bars of subset 0
    // stay beneath the lines.
    for (int s = 0; s < model.subsets(); ++s)
        addSubset(plot, model, s, keys);

    // At least 1, so a chart without points still gets an X range of some width, -0.5 to 0.5.
    const int shown = std::max(shownPoints(model), 1);
    // With 500 points and 100 shown, the first point is held within 0 to 400; 400 gives the X
    // range 399.5 to 499.5. The half point at each end leaves room for whole bars.
    const int first = std::clamp(firstShown, 0, newestFirst(model));
    std::vector<QString> labels;
    labels.reserve(std::size_t(shown));
    for (int p = first; p < first + shown && p < points; ++p)
        labels.push_back(QString::fromStdString(model.pointLabel(p)));
    plot.xAxis->setLabel(QString::fromStdString(model.XAxisLabel));
    plot.xAxis->setRange(first - 0.5, first + shown - 0.5);
    plot.xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new PointLabelTicker(
        *plot.xAxis, std::move(labels), first, QString::fromStdString(model.PointLabelWidthSample))));
    plot.xAxis->grid()->setVisible(false);

    applyAxis(*plot.yAxis, model.left, model.shownRange(false), grid);
    if (model.RightAxisSubsets > 0) {
        applyAxis(*plot.yAxis2, model.right, model.shownRange(true), grid);
        // The library leaves the numbers of a right axis off by default. Its grid is hidden below,
        // so only the left axis draws lines across the plot.
        plot.yAxis2->setTickLabels(true);
        plot.yAxis2->grid()->setVisible(false);
    } else {
        plot.yAxis2->setVisible(false);
    }
}

} // namespace harlo::chart
