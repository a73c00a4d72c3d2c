#pragma once

#include "ChartModel.h"
#include "ReportTestWindow.h"

#include <cmath>
#include <string>
#include <vector>

namespace harlo::testing {

// A test window whose selectors redraw real charts: the top chart a yellow
// current wave under a red line, the bottom chart yellow bars under a red
// limit line beside a subset that is blue on screen already. The selected
// phase scales the data, so each phase draws differently. Every call is
// logged.
class FakeReportTestWindow final : public ReportTestWindow {
public:
    FakeReportTestWindow()
    {
        top.setSubsets(2);
        top.setSubsetColour(0, chart::Yellow);
        top.setSubsetColour(1, chart::Red);
        bottom.setSubsets(3);
        bottom.PlottingMethod = chart::BarsMethod;
        bottom.LimitLineSubsets = 1;
        bottom.setSubsetColour(0, chart::Yellow);
        bottom.setSubsetColour(1, chart::Red);
        bottom.setSubsetColour(2, chart::Blue);
        draw(1.0f);
    }

    void selectPhase(int phase) override
    {
        calls.push_back("phase " + std::to_string(phase));
        draw(float(phase + 2));
    }
    void selectBottomChart(int index) override { calls.push_back("bottom " + std::to_string(index)); }
    chart::ChartModel& topChart() override { return top; }
    chart::ChartModel& bottomChart() override { return bottom; }
    void enableReportAndStart() override { calls.push_back("enableReportAndStart"); }

    chart::ChartModel top;
    chart::ChartModel bottom;
    std::vector<std::string> calls;

private:
    void draw(float scale)
    {
        constexpr int WavePoints = 200;
        top.setPoints(WavePoints);
        for (int p = 0; p < WavePoints; ++p) {
            top.setYData(0, p, scale * float(std::sin(p * 2 * M_PI / WavePoints)));
            top.setYData(1, p, scale * 0.8f);
        }
        constexpr int Harmonics = 40;
        bottom.setPoints(Harmonics);
        for (int p = 0; p < Harmonics; ++p) {
            bottom.setYData(0, p, scale);
            bottom.setYData(1, p, scale * 1.5f);
            bottom.setYData(2, p, scale * 0.5f);
            bottom.setPointLabel(p, std::to_string(p + 1));
        }
        top.redraw();
        bottom.redraw();
    }
};

} // namespace harlo::testing
