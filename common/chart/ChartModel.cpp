/*
 * Holds a chart's series, labels and styles and settles the range each Y axis is drawn with.
 * data_, colours_ and styles_ have one entry per subset, while each series and labels_ have one
 * per point; setSubsets and setPoints keep these sizes in step, and the index checks of the
 * accessors rely on that. New data or settings leave the shown ranges and the revision alone until
 * redraw is called, so callers fill the chart first and redraw last.
 */
#include "ChartModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace harlo::chart {
namespace {

const std::string NoLabel;

bool usable(double value) { return std::isfinite(value); }

// A range of one value gets a span that can be seen; a fixed foot stays
// the lowest value drawn.
Range withSpan(double lower, double upper, bool fixedFoot)
{
    // Values that are all 50 get the range 45 to 55, and all 0 get -1 to 1, as the widening is at
    // least 1. With a fixed foot, 0 to 0 becomes 0 to 1.
    if (lower == upper) {
        const double widen = std::max(std::abs(lower) * 0.1, 1.0);
        return {fixedFoot ? lower : lower - widen, upper + widen};
    }
    return {lower, upper};
}

} // namespace

ChartModel::ChartModel() { setSubsets(1); }

void ChartModel::setSubsets(int count)
{
    count = std::max(count, 1);
    // Resizing keeps the values and styles of the subsets that remain; only added ones start as
    // zeros, green and solid.
    data_.resize(std::size_t(count), std::vector<float>(std::size_t(points_), 0.0f));
    colours_.resize(std::size_t(count), Green);
    styles_.resize(std::size_t(count), SolidLine);
}

void ChartModel::setPoints(int count)
{
    points_ = std::max(count, 0);
    for (auto& series : data_)
        series.resize(std::size_t(points_), 0.0f);
    labels_.resize(std::size_t(points_));
}

float ChartModel::YData(int subset, int point) const
{
    if (subset < 0 || subset >= subsets() || point < 0 || point >= points_)
        return 0.0f;
    return data_[std::size_t(subset)][std::size_t(point)];
}

void ChartModel::setYData(int subset, int point, float value)
{
    if (subset == 0 && point == -1) {
        clearData();
        return;
    }
    if (subset < 0 || subset >= subsets() || point < 0 || point >= points_)
        return;
    data_[std::size_t(subset)][std::size_t(point)] = value;
}

void ChartModel::loadYData(const float* values, int count)
{
    setPoints(count);
    // The stride is the point count, so with 3 points subset 1 starts at values[3]. The caller
    // must supply subsets() * count values.
    for (std::size_t s = 0; s < data_.size(); ++s)
        std::copy_n(values + s * std::size_t(points_), points_, data_[s].begin());
}

void ChartModel::clearData()
{
    for (auto& series : data_)
        std::fill(series.begin(), series.end(), 0.0f);
    std::fill(labels_.begin(), labels_.end(), std::string());
}

const std::string& ChartModel::pointLabel(int point) const
{
    if (point < 0 || point >= points_)
        return NoLabel;
    return labels_[std::size_t(point)];
}

void ChartModel::setPointLabel(int point, std::string label)
{
    if (point >= 0 && point < points_)
        labels_[std::size_t(point)] = std::move(label);
}

Colour ChartModel::subsetColour(int subset) const
{
    return subset >= 0 && subset < subsets() ? colours_[std::size_t(subset)] : Black;
}

void ChartModel::setSubsetColour(int subset, Colour colour)
{
    if (subset >= 0 && subset < subsets())
        colours_[std::size_t(subset)] = colour & 0xFFFFFF;
}

int16_t ChartModel::lineStyle(int subset) const
{
    return subset >= 0 && subset < subsets() ? styles_[std::size_t(subset)] : SolidLine;
}

void ChartModel::setLineStyle(int subset, int16_t style)
{
    if (subset >= 0 && subset < subsets())
        styles_[std::size_t(subset)] = style;
}

bool ChartModel::onRightAxis(int subset) const
{
    // The right axis takes the last subsets: with 4 subsets and RightAxisSubsets 1, only subset 3
    // belongs to it.
    return RightAxisSubsets > 0 && subset >= subsets() - RightAxisSubsets;
}

bool ChartModel::drawnAsBars(int subset) const
{
    return PlottingMethod == BarsMethod && subset == 0;
}

void ChartModel::redraw()
{
    shownLeft_ = resolve(left, false, shownLeft_);
    if (RightAxisSubsets > 0)
        shownRight_ = resolve(right, true, shownRight_);
    ++redraws_;
    ++revision_;
}

Range ChartModel::resolve(const Axis& axis, bool rightAxis, Range previous) const
{
    // Starting from the infinities leaves both ends unusable when the axis has no finite value, so
    // an AutoScale axis then keeps its previous range.
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -std::numeric_limits<double>::infinity();
    for (int s = 0; s < subsets(); ++s) {
        if (onRightAxis(s) != rightAxis)
            continue;
        for (float value : data_[std::size_t(s)]) {
            if (!usable(value))
                continue;
            lowest = std::min(lowest, double(value));
            highest = std::max(highest, double(value));
        }
    }
    double lower = lowest;
    double upper = highest;
    if (axis.ScaleMode == FixedMinimum) {
        lower = axis.ManualMinY;
        // Data can raise the top but not lower it: with ManualMaxY 100, a highest value of 130
        // gives 130 and one of 80 gives 100.
        upper = usable(highest) ? std::max(axis.ManualMaxY, highest) : axis.ManualMaxY;
    } else if (axis.ScaleMode == FixedRange) {
        lower = axis.ManualMinY;
        upper = axis.ManualMaxY;
    }
    if (!usable(lower) || !usable(upper) || lower > upper)
        return previous;
    return withSpan(lower, upper, axis.ScaleMode == FixedMinimum);
}

} // namespace harlo::chart
