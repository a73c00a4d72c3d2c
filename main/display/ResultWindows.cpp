/*
 * Creates the status window and the summary grids on first use and reuses them until they are
 * hidden. Opening runs in a fixed order: a hidden window is deleted, a missing one is built, and
 * the window is then shown in front. The QPointer members tie these steps together, as they turn
 * null by themselves when their window is deleted.
 */
#include "ResultWindows.h"

#include "AppState.h"
#include "RunState.h"
#include "SetupState.h"
#include "frmAdditionalInfo.h"
#include "frmHarmSum.h"
#include "frmParamSum.h"
#include "frmVHarmSum.h"

namespace harlo {
namespace {

SummaryGridWindow* makeGrid(SummaryGrid grid, const AppState& state)
{
    switch (grid) {
    case SummaryGrid::CurrentHarmonics: return new frmHarmSum(state);
    case SummaryGrid::VoltageHarmonics: return new frmVHarmSum(state);
    case SummaryGrid::Parameters: return new frmParamSum(state);
    }
    return nullptr;
}

// A window the operator closed is loaded afresh at its next opening.
template <typename Window>
void dropClosed(QPointer<Window>& window)
{
    // Deleting clears the QPointer, which is what makes the caller's null check build a new
    // window.
    if (window && window->isHidden())
        delete window.data();
}

void bringForward(QWidget& window)
{
    // show does nothing for a window already open behind others, so raise and activateWindow
    // follow.
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

TestStatusFacts statusFacts(const AppState& app, const RunState* run, const SetupState* setup)
{
    // Without a run or a setup, the fields they would fill keep the defaults of TestStatusFacts.
    TestStatusFacts facts;
    facts.testNumber = app.CurrentTestNum;
    facts.testStatus = app.TestStatus;
    facts.startTime = app.TestStartTime;
    if (run) {
        facts.testDate = run->TestDate;
        facts.powerSource = run->PowerSourceName;
        facts.endTime = run->TestEndTime;
    }
    if (setup) {
        facts.fixedValue1 = setup->FixedValue1;
        facts.fixedValue2 = setup->FixedValue2;
    }
    return facts;
}

ResultWindows::ResultWindows(AppState& state, std::function<TestStatusFacts()> facts)
    : state_(state), facts_(std::move(facts))
{
}

ResultWindows::~ResultWindows()
{
    // The windows have no parent to delete them; a null pointer, for one never opened, is harmless
    // to delete.
    delete status_.data();
    for (QPointer<SummaryGridWindow>& grid : grids_)
        delete grid.data();
}

void ResultWindows::show_status_window()
{
    dropClosed(status_);
    if (!status_)
        status_ = new frmAdditionalInfo(state_, facts_);
    bringForward(*status_);
}

void ResultWindows::refreshStatusWindow()
{
    if (state_.StatusWindowOpen && status_)
        status_->info_update();
}

void ResultWindows::showSummaryGrid(SummaryGrid grid, const std::string& recordSource)
{
    // The enumerator's value is the index, so it must lie in 0 to 2.
    QPointer<SummaryGridWindow>& window = grids_[std::size_t(grid)];
    dropClosed(window);
    if (!window)
        window = makeGrid(grid, state_);
    window->rec_name(QString::fromStdString(recordSource));
    bringForward(*window);
}

frmAdditionalInfo* ResultWindows::statusWindow() const { return status_; }

SummaryGridWindow* ResultWindows::summaryGrid(SummaryGrid grid) const { return grids_[std::size_t(grid)]; }

} // namespace harlo
