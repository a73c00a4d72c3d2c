#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace harlo::chart {

// Colours are 32-bit numbers with red in the lowest byte (0x00BBGGRR).
using Colour = uint32_t;
inline constexpr Colour Black = 0x000000;
inline constexpr Colour Red = 0x0000FF;
inline constexpr Colour Green = 0x00FF00;
inline constexpr Colour Yellow = 0x00FFFF;
inline constexpr Colour Blue = 0xFF0000;
inline constexpr Colour White = 0xFFFFFF;

// Line style codes of a subset.
inline constexpr int16_t DashedLine = 5;
inline constexpr int16_t SolidLine = 6;

// Plotting methods: lines, or the first subset as bars under the limit lines.
inline constexpr int16_t LinesMethod = 0;
inline constexpr int16_t BarsMethod = 1;

// Y scale modes: fitted to the drawn data, fixed minimum, fixed minimum and
// maximum.
inline constexpr int16_t AutoScale = 0;
inline constexpr int16_t FixedMinimum = 1;
inline constexpr int16_t FixedRange = 3;

// One Y axis: its title, scale and divisions. A division step of 0 or less
// leaves the ticks to the drawing.
struct Axis {
    std::string label;
    int16_t ScaleMode = AutoScale;
    double ManualMinY = 0.0;
    double ManualMaxY = 0.0;
    bool FixedDivisions = false;
    double fineStep = 0.0;
    double coarseStep = 0.0;
};

// The range an axis is drawn with.
struct Range {
    double lower = 0.0;
    double upper = 1.0;
    bool operator==(const Range&) const = default;
};

// One chart of a test window or a report picture as plain data: the
// settings of the program's chart vocabulary, the data of every subset and
// the point labels. It needs no widget: the run and its tests work on it,
// and a ChartWidget draws it. Appearance switches and factors that change
// nothing the program relies on have no place here.
class ChartModel {
public:
    ChartModel();

    // Number of subsets (data series); the per-subset settings follow it.
    void setSubsets(int count);
    int subsets() const { return int(colours_.size()); }
    // Points per subset; data and labels follow it.
    void setPoints(int count);
    int points() const { return points_; }
    int PointsToShow = 0;
    bool Scrolling = false;

    // One data value; point -1 of subset 0 empties the data and labels.
    float YData(int subset, int point) const;
    void setYData(int subset, int point, float value);
    // The bulk load: `count` values per subset, the subsets one after the
    // other in `values`. The chart then holds `count` points.
    void loadYData(const float* values, int count);
    // All data 0 and every point label empty.
    void clearData();

    const std::string& pointLabel(int point) const;
    void setPointLabel(int point, std::string label);
    std::string PointLabelWidthSample;

    std::string XAxisLabel;
    Axis left;  // YAxisLabel, scale mode, ManualMinY/ManualMaxY, divisions
    Axis right; // drawn only when RightAxisSubsets > 0
    int RightAxisSubsets = 0;

    int16_t PlottingMethod = LinesMethod;
    int LimitLineSubsets = 0;

    Colour subsetColour(int subset) const;
    void setSubsetColour(int subset, Colour colour);
    int16_t lineStyle(int subset) const;
    void setLineStyle(int subset, int16_t style);

    // Which chart of a window's group is shown; never the widget's state.
    bool Visible = true;

    // Outer background, plot area and frame.
    Colour DeskColor = 0xC0C0C0;
    Colour GraphBackColor = Black;
    Colour ShadowColor = 0x808080;

    // PEactions := 0: draw with the new settings and data. Each axis takes
    // its range now; a range that would come out inverted or not a number
    // keeps the one drawn before.
    void redraw();
    int redraws() const { return redraws_; }
    Range shownRange(bool rightAxis) const { return rightAxis ? shownRight_ : shownLeft_; }
    // Whether the subset is drawn against the right axis.
    bool onRightAxis(int subset) const;
    // Whether the subset is drawn as bars.
    bool drawnAsBars(int subset) const;
    // Changes each time the chart is asked to redraw, so that a widget knows
    // when to draw again.
    uint64_t revision() const { return revision_; }

private:
    Range resolve(const Axis& axis, bool rightAxis, Range previous) const;

    int points_ = 0;
    std::vector<std::vector<float>> data_;
    std::vector<std::string> labels_;
    std::vector<Colour> colours_;
    std::vector<int16_t> styles_;
    Range shownLeft_;
    Range shownRight_;
    int redraws_ = 0;
    uint64_t revision_ = 0;
};

} // namespace harlo::chart
