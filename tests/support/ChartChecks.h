#pragma once

// What the test windows' charts show, as the chart tests of the plots and of
// whole test runs check it.

#include "TestWindowModel.h"
#include "clsAllPlots.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace harlo::testing {

// Shows a test window's bottom chart `bottom` alone, as the bottom
// selector's item `kind` does.
inline void showBottomChart(TestWindowModel& window, std::size_t bottom, int16_t kind)
{
    for (std::size_t i = 0; i < window.PegoB.size(); ++i)
        window.PegoB[i].Visible = i == bottom;
    window.BottomChartKind = kind;
}

// A time of day as the flicker charts label their points: the hour without
// a leading zero, the minutes and seconds with one, filled to eight
// characters.
inline std::string flickerTimeLabel(int hour, int minute, int second)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", hour, minute, second);
    std::string label = text;
    label.resize(8, ' ');
    return label;
}

inline std::string flickerTimeLabel(const int16_t (&time)[3]) { return flickerTimeLabel(time[0], time[1], time[2]); }

// One window on the flicker window's four charts of one value per window.
struct PerWindowPoint {
    std::array<float, 4> values; // its dmax, dc, instantaneous Pst and mean voltage
    std::string label;           // its time
};

// The four charts of one value per window: the bottom selector's items 3
// to 6, on the bottom chart and in the series that draw them, under their
// axes' labels.
struct PerWindowChart {
    int16_t kind;
    std::size_t bottom;
    int subset;
    const char* axis;
};

inline constexpr PerWindowChart PerWindowCharts[] = {
    {3, 2, 2, "dmax (%)"},
    {4, 2, 2, "dc (%)"},
    {5, 3, 0, "Instant Pst"},
    {6, 3, 0, "Voltage RMS"},
};

// Each of the four charts of one value per window, drawn from `records`,
// shows `windows`, oldest first, on its last points, each with its value
// and time, under its axis's label; the points before them hold 0 with
// empty labels.
inline void expectPerWindowChartsShow(clsAllPlots& plots, TestWindowModel& window, const AnalysisRecords& records,
                                      const std::vector<PerWindowPoint>& windows)
{
    for (const PerWindowChart& shown : PerWindowCharts) {
        SCOPED_TRACE(shown.axis);
        showBottomChart(window, shown.bottom, shown.kind);
        plots.plot_flicker_data(window, records);
        const TestWindowModel::Chart& chart = window.PegoB[shown.bottom];
        ASSERT_EQ(chart.points(), 600);
        EXPECT_EQ(chart.left.label, shown.axis);
        const int firstPoint = 600 - int(windows.size());
        for (int k = 0; k < firstPoint; ++k) {
            ASSERT_EQ(chart.YData(shown.subset, k), 0.0f) << "point " << k;
            ASSERT_EQ(chart.pointLabel(k), "") << "point " << k;
        }
        for (int k = firstPoint; k < 600; ++k) {
            const PerWindowPoint& point = windows[std::size_t(k - firstPoint)];
            ASSERT_EQ(chart.YData(shown.subset, k), point.values[std::size_t(shown.kind - 3)]) << "point " << k;
            ASSERT_EQ(chart.pointLabel(k), point.label) << "point " << k;
        }
    }
}

} // namespace harlo::testing
