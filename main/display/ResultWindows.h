#pragma once

#include "AdditionalInfo.h"
#include "TestWindowServices.h"

#include <QPointer>
#include <array>
#include <functional>
#include <string>

namespace harlo {

struct AppState;
struct RunState;
struct SetupState;
class SummaryGridWindow;
class frmAdditionalInfo;

// What the status window shows of the program's state: the run's date,
// source and end time once there is a run, and the setup's fixed values
// when there is a setup.
TestStatusFacts statusFacts(const AppState& app, const RunState* run, const SetupState* setup);

// The windows that show a test's state and results beside its test window:
// the status window and the three result summary grids. Each exists once,
// not modal and without an owner; a closed one is loaded afresh when opened
// again.
class ResultWindows {
public:
    // facts: what the status window shows, asked at every refresh.
    ResultWindows(AppState& state, std::function<TestStatusFacts()> facts);
    ~ResultWindows();
    ResultWindows(const ResultWindows&) = delete;
    ResultWindows& operator=(const ResultWindows&) = delete;

    // View > Test Status: the status window opened, or brought to the front.
    void show_status_window();
    // The end of a test: the open status window shows the state of the
    // moment; a closed one stays closed.
    void refreshStatusWindow();
    // The Test menu's result grids: the records read anew into the one
    // window of the grid, which is shown and brought to the front.
    void showSummaryGrid(SummaryGrid grid, const std::string& recordSource);

    frmAdditionalInfo* statusWindow() const;
    SummaryGridWindow* summaryGrid(SummaryGrid grid) const;

private:
    AppState& state_;
    std::function<TestStatusFacts()> facts_;
    QPointer<frmAdditionalInfo> status_;
    std::array<QPointer<SummaryGridWindow>, 3> grids_;
};

} // namespace harlo
