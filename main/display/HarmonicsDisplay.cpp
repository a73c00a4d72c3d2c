/*
 * Runs the two display passes of the window, each inside a guard that turns a std::exception into
 * a line on the debug monitor.
 */
#include "HarmonicsDisplay.h"

#include "RunHost.h"

#include <exception>

namespace harlo {

HarmonicsDisplay::HarmonicsDisplay(const AppState& app, RunHost& host, const std::array<float, 3>& ratedValue,
                                   const std::array<float, 3>& ratedPF)
    : host_(host), tables_(app), lines_(app, host, ratedValue, ratedPF)
{
}

void HarmonicsDisplay::display_data(TestWindowModel& form, const AnalysisRecords& records)
{
    guarded("the result tables", [&] { tables_.display_data(form, records); });
}

void HarmonicsDisplay::display_plots(TestWindowModel& form, const AnalysisRecords& records, int32_t recallCount,
                                     const std::function<void()>& drawCharts)
{
    // Both steps share one guard: if the message lines throw, the charts are not drawn in this
    // pass and keep what they had.
    guarded("the message lines and charts", [&] {
        lines_.showLines(form, records, recallCount);
        drawCharts();
    });
}

// A window that cannot be shown is no reason to end the test.
void HarmonicsDisplay::guarded(const char* pass, const std::function<void()>& steps)
{
    try {
        steps();
    } catch (const std::exception& error) {
        // Only exceptions derived from std::exception end here; others pass on to the caller.
        host_.addMonitorLine("The window is shown in part: " + std::string(pass) + " cannot be shown: " +
                             error.what());
    }
}

} // namespace harlo
