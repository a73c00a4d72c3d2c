#pragma once

#include "TestRun.h"

#include "AdditionalInfo.h"
#include "TestWindowServices.h"

#include <QPointer>
#include <memory>
#include <string>

class QMdiSubWindow;

namespace harlo {

struct FrameServices;
class CardRelayLine;
class ProgramRunHost;
class ResultWindows;
class SetupSubsystem;
class frmFlicker;
class frmGraphics;
class ReportWindowSeam;

// The program's test windows: the one test run of the program and the
// window in which it is shown, made when the first test is set up.
class TestWindows final : public TestWindowServices {
public:
    TestWindows(AppState& app, FrameServices& services);
    ~TestWindows() override;

    // Loads the window afresh and prepares the accepted setup's test in it.
    void prepare(TestWindowKind kind);
    // Shows the window in the main window, maximised, with its caption.
    void show(const std::string& caption);
    // Closes the window unless its test is running.
    void unload();

    // One step of an unattended run; a command file at its end (or that
    // cannot be read) ends the program.
    void start_click(TestWindowKind window) override;
    // History length: the points of the harmonics window's two history
    // charts, kept for every test after.
    void setHistoryChartPoints(int points) override;
    void copyCharts(TestWindowKind window, bool topCharts) override;
    void showSummaryGrid(SummaryGrid grid, const std::string& recordSource) override;
    void showStatusWindow() override;
    std::optional<ReportedTest> reportedTest() override;
    void prepareTest(TestWindowKind window) override { prepare(window); }
    void showTestWindow(TestWindowKind, const std::string& caption) override { show(caption); }
    void unloadTestWindow(TestWindowKind) override { unload(); }
    void setFixedValuesAccepted(bool accepted) override;
    void showInstructionWindow(const std::optional<std::string>& caption, const std::string& text) override;
    void unloadInstructionWindow() override;
    bool testNumberRequested() override;
    void showTestNumberWindow() override;

    TestRun* run() { return run_.get(); }
    // The harmonics test window, once a harmonics test was set up.
    frmGraphics* graphics() const;
    // The flicker test window, once a flicker test was set up.
    frmFlicker* flicker() const;
    // The report window that the test windows hand their test to; none
    // until the program has one.
    void setReportWindow(ReportWindowSeam* report);
    ResultWindows& results() { return *results_; }

private:
    TestRun& ensureRun();
    SetupSubsystem& setup();
    // What the status window shows: the run's state once there is a run.
    TestStatusFacts statusFacts();

    AppState& app_;
    FrameServices& services_;
    std::unique_ptr<ResultWindows> results_;
    std::unique_ptr<ProgramRunHost> host_;
    std::unique_ptr<CardRelayLine> relay_;
    std::unique_ptr<TestRun> run_;
    // The window of the test set up: the harmonics or the flicker window,
    // each in its frame of the main window.
    QWidget* shownWindow() const;
    QMdiSubWindow* shownFrame() const;
    QMdiSubWindow* framed(QWidget* window);

    QPointer<frmFlicker> flicker_;
    QPointer<QMdiSubWindow> frame_;
    QPointer<frmGraphics> graphics_;
    QPointer<QMdiSubWindow> graphicsFrame_;
    bool harmonicsShown_ = false;
    // The History length chosen, 0 before any choice.
    int historyChartPoints_ = 0;
    ReportWindowSeam* report_ = nullptr;
};

} // namespace harlo
