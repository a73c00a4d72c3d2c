#pragma once

namespace harlo {

namespace chart {
class ChartModel;
}

// What a report needs of the test window whose Report button asked for it:
// the selectors whose handling redraws the window's charts, the two charts,
// and the buttons that the report holds back while it runs. The harmonics
// and the flicker window each fill it.
class ReportTestWindow {
public:
    virtual ~ReportTestWindow() = default;

    // cmbPhase: 0, 1 or 2 for phase A, B or C; -1 clears the selection.
    virtual void selectPhase(int phase) = 0;
    // The bottom chart selector cmbBot by list index (the flicker window's 7
    // is the Pst chart, 8 the Plt chart).
    virtual void selectBottomChart(int index) = 0;
    virtual chart::ChartModel& topChart() = 0;
    virtual chart::ChartModel& bottomChart() = 0;
    // Report and Start, given back as the report window closes.
    virtual void enableReportAndStart() = 0;
};

} // namespace harlo
