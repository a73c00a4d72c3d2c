#include "TestWindows.h"

#include "ProgramReportWindow.h"

#include "AppState.h"
#include "ReportTestWindow.h"
#include "WordReportSteps.h"
#include "frmHARLOMain.h"
#include "frmReport.h"

#include <stdexcept>

namespace harlo {

ProgramReportWindow::ProgramReportWindow(AppState& app, TestWindows& windows, ProcessLauncher& launcher)
    : app_(app), windows_(windows), launcher_(launcher)
{
}

// A report window left open at the end goes before the steps it uses.
ProgramReportWindow::~ProgramReportWindow() { delete window_.data(); }

frmReport* ProgramReportWindow::window() const { return window_; }

void ProgramReportWindow::setTest(int32_t testNumber, QWidget* testWindow)
{
    testNumber_ = testNumber;
    testWindow_ = testWindow;
}

// Each report has a window of its own; the one before it, if still open,
// goes first, since it uses the steps that are made afresh here.
void ProgramReportWindow::showOnTop()
{
    auto* testWindow = dynamic_cast<ReportTestWindow*>(testWindow_);
    if (!testWindow || !windows_.run() || !app_.objMainForm)
        throw std::logic_error("a report is asked for without a test window of the program");
    delete window_.data();
    steps_ = std::make_unique<WordReportSteps>(app_, windows_.run()->runState(), app_.TestDb);
    window_ = new frmReport(app_, app_.objMainForm->menus(), *steps_, launcher_, testNumber_, *testWindow);
    window_->show();
    window_->raise();
}

void ProgramReportWindow::GeneratReport()
{
    if (window_)
        window_->GeneratReport();
}

} // namespace harlo
