#pragma once

#include "HarmonicsMessageLines.h"
#include "HarmonicsResultTables.h"

#include <functional>

namespace harlo {

// The display pass of a harmonics window, as the run reaches it through its
// host: the result tables first, then the message lines and the charts. A
// pass that fails leaves what it has not reached as it was and tells the
// debug monitor why; the test goes on.
class HarmonicsDisplay {
public:
    // ratedValue and ratedPF: the setup's fixed reference values per phase.
    HarmonicsDisplay(const AppState& app, RunHost& host, const std::array<float, 3>& ratedValue,
                     const std::array<float, 3>& ratedPF);

    void display_data(TestWindowModel& form, const AnalysisRecords& records);
    // drawCharts puts the window's results on the charts in view.
    void display_plots(TestWindowModel& form, const AnalysisRecords& records, int32_t recallCount,
                       const std::function<void()>& drawCharts);

private:
    // pass: what the steps show, as the debug monitor names it.
    void guarded(const char* pass, const std::function<void()>& steps);

    RunHost& host_;
    HarmonicsResultTables tables_;
    HarmonicsMessageLines lines_;
};

} // namespace harlo
