/*
 * Creates the program's single test run on first need, together with its host and relay line, and
 * keeps them for later tests. Preparing a test picks the harmonics or the flicker window, making
 * it if necessary; showing brings that window up, and unloading hides it without deleting
 * anything. One flag records which kind is current, and the frame, title and refresh follow it.
 * Requests that arrive before there is a run either create it, are remembered for it, or do
 * nothing.
 */
#include "TestWindows.h"

#include "AcquisitionService.h"
#include "AppState.h"
#include "ChartPicture.h"
#include "CardRelayLine.h"
#include "Clock.h"
#include "EventPump.h"
#include "ExitCodes.h"
#include "FrameServices.h"
#include "ProgramInfo.h"
#include "ProgramRunHost.h"
#include "Prompt.h"
#include "ResultWindows.h"
#include "SetupSubsystem.h"
#include "SourceLink.h"
#include "SourceState.h"
#include "TestInHand.h"
#include "frmFlicker.h"
#include "frmGraphics.h"
#include "frmHARLOMain.h"
#include "frmMainSourceControl.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <stdexcept>

namespace harlo {
namespace {

// The copied chart's picture, in pixels.
constexpr int CopiedChartWidth = 1000;
constexpr int CopiedChartHeight = 500;

} // namespace


// The result windows get a callback rather than a copy of the facts, so the status can be asked
// for before a run exists and reflects the state at that moment.
TestWindows::TestWindows(AppState& app, FrameServices& services)
    : app_(app), services_(services), results_(std::make_unique<ResultWindows>(app, [this] { return statusFacts(); }))
{
}

// A window without a frame (no main window) is deleted on its own.
TestWindows::~TestWindows()
{
    // Deleting a frame also deletes the window inside it, which clears that window's QPointer, so
    // the later delete of it does nothing. The windows refer to the run and must go first; run_ is
    // destroyed only after this body.
    delete frame_.data();
    delete graphicsFrame_.data();
    delete flicker_.data();
    delete graphics_.data();
}

SetupSubsystem& TestWindows::setup()
{
    auto* setup = dynamic_cast<SetupSubsystem*>(services_.setup.get());
    if (!setup)
        throw std::logic_error("the program runs without its test setup");
    return *setup;
}

// The run needs the card and its calibration, which start-up has made ready
// by the time a test is first set up.
TestRun& TestWindows::ensureRun()
{
    if (run_)
        return *run_;
    auto* acquisition = dynamic_cast<AcquisitionService*>(services_.acquisition.get());
    if (!acquisition)
        throw std::logic_error("the program runs without its acquisition");
    SetupSubsystem& setupSubsystem = setup();
    AD& ad = acquisition->objAD();
    // The run takes references to the host and the relay, so both are made before it. They are
    // also declared before run_ and hence destroyed after it. Since run_ is set last, a failure on
    // the way leaves it null and the next call starts over.
    host_ = std::make_unique<ProgramRunHost>(app_, setupSubsystem, *results_);
    relay_ = std::make_unique<CardRelayLine>(acquisition->drivers(), acquisition->card, ad);
    run_ = std::make_unique<TestRun>(TestRunParts{app_, setupSubsystem.state, setupSubsystem.objSetup, ad,
                                                  relay_.get(), frmMainSourceControl::instance().panel(),
                                                  SourceState::instance(), SourceLink::instance(), *host_,
                                                  acquisition->calibration,
                                                  Clock::instance(), EventPump::instance(),
                                                  [acquisition](const setup_struct& setup, const harlo_ini& ini) {
                                                      acquisition->analysisOpened(setup, ini);
                                                  }});
    // Host and run need each other, so the host learns of the run only now; prepare attaches the
    // window later.
    host_->attach(run_.get(), nullptr);
    // A length chosen before the run existed was only remembered and is handed over here.
    if (historyChartPoints_ > 0)
        host_->setHistoryChartPoints(historyChartPoints_);
    return *run_;
}

// Returns null without a main window, and the window then stands on its own. addSubWindow makes
// the frame delete itself on close; turning that off lets the same window and frame serve the next
// test.
QMdiSubWindow* TestWindows::framed(QWidget* window)
{
    if (!app_.objMainForm)
        return nullptr;
    QMdiSubWindow* frame = app_.objMainForm->mdiArea()->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    return frame;
}

// Each kind's window is made once and reused, or made again if its QPointer has become null. The
// host is attached before run.prepare, so it already has the right window while the run prepares,
// and the window loads last, from the prepared run.
void TestWindows::prepare(TestWindowKind kind)
{
    TestRun& run = ensureRun();
    harmonicsShown_ = kind == TestWindowKind::Harmonics;
    if (harmonicsShown_) {
        if (!graphics_) {
            graphics_ = new frmGraphics(run, app_, setup().state, report_);
            graphicsFrame_ = framed(graphics_);
        }
    } else if (!flicker_) {
        flicker_ = new frmFlicker(run, app_, setup().state, report_);
        frame_ = framed(flicker_);
    }
    host_->attach(&run, harmonicsShown_ ? nullptr : flicker_.data(), harmonicsShown_ ? graphics_.data() : nullptr);
    run.prepare(kind);
    if (harmonicsShown_)
        graphics_->load();
    else
        flicker_->load();
}

void TestWindows::setReportWindow(ReportWindowSeam* report)
{
    // Remembered for windows made later, and passed on to those that already exist.
    report_ = report;
    if (graphics_)
        graphics_->setReportWindow(report);
    if (flicker_)
        flicker_->setReportWindow(report);
}

frmGraphics* TestWindows::graphics() const { return graphics_; }
frmFlicker* TestWindows::flicker() const { return flicker_; }

QWidget* TestWindows::shownWindow() const
{
    // Null until a window of the current kind has been made. The casts give both branches one
    // common type.
    return harmonicsShown_ ? static_cast<QWidget*>(graphics_.data()) : static_cast<QWidget*>(flicker_.data());
}

QMdiSubWindow* TestWindows::shownFrame() const { return harmonicsShown_ ? graphicsFrame_ : frame_; }

void TestWindows::show(const std::string& caption)
{
    QWidget* window = shownWindow();
    if (!window)
        return;
    // Title and contents are renewed before the window appears, so the previous test's contents
    // are not shown first.
    window->setWindowTitle(QString::fromStdString(caption));
    if (harmonicsShown_)
        graphics_->refresh();
    else
        flicker_->refresh();
    // The operator's close hid the window inside its frame as well.
    window->show();
    if (QMdiSubWindow* frame = shownFrame())
        frame->showMaximized();
}

void TestWindows::unload()
{
    // When the run refuses to unload, everything stays as it is and the window remains open.
    if (!run_ || !run_->unload())
        return;
    if (graphics_)
        graphics_->unload();
    if (flicker_)
        flicker_->unload();
    // Hides both kinds with their frames, not just the current one; the objects are kept for the
    // next test.
    for (QWidget* window : {static_cast<QWidget*>(frame_.data()), static_cast<QWidget*>(graphicsFrame_.data()),
                            static_cast<QWidget*>(flicker_.data()), static_cast<QWidget*>(graphics_.data())})
        if (window)
            window->hide();
}

// A command file without a further group ends the unattended run normally.
void TestWindows::start_click(TestWindowKind)
{
    if (!run_ || !run_->loaded()) {
        Prompt::instance().message(QString::fromLatin1(ProgramInfo::Title),
                                   QStringLiteral("No test is set up for the command file to run."),
                                   PromptButtons::Ok, PromptIcon::Warning);
        // exit only asks the event loop to end and then returns, so the function must leave by
        // itself.
        QCoreApplication::exit(ExitFailed);
        return;
    }
    switch (run_->start_click()) {
    case TestRun::CommandStep::Started:
        if (harmonicsShown_ && graphics_)
            graphics_->refresh();
        else if (flicker_)
            flicker_->refresh();
        break;
    case TestRun::CommandStep::Ended: QCoreApplication::exit(ExitNormal); break;
    case TestRun::CommandStep::Failed: QCoreApplication::exit(ExitFailed); break;
    }
}

// Creates the run if there is none yet, so a setting made before the first test is not lost.
void TestWindows::setFixedValuesAccepted(bool accepted) { ensureRun().setFixedValuesAccepted(accepted); }

void TestWindows::showInstructionWindow(const std::optional<std::string>& caption, const std::string& text)
{
    // host_ exists only once ensureRun has returned.
    ensureRun();
    host_->showInstructionWindow(caption, text);
}

void TestWindows::unloadInstructionWindow()
{
    if (host_)
        host_->unloadInstructionWindow();
}

bool TestWindows::testNumberRequested() { return run_ && run_->runState().TestNumberPending != 0; }

void TestWindows::showTestNumberWindow()
{
    if (host_)
        host_->showTestNumberWindow();
}

void TestWindows::setHistoryChartPoints(int points)
{
    historyChartPoints_ = points;
    if (host_)
        host_->setHistoryChartPoints(points);
}

void TestWindows::showSummaryGrid(SummaryGrid grid, const std::string& recordSource)
{
    results_->showSummaryGrid(grid, recordSource);
}

void TestWindows::showStatusWindow() { results_->show_status_window(); }

// Before there is a run, the answer is the program's test status with the flag false; afterwards
// it also depends on the run's state and on whether the host has test data.
std::optional<ReportedTest> TestWindows::reportedTest()
{
    if (!run_)
        return ReportedTest{app_.TestStatus, false};
    return TestInHand::reported(app_, run_->runState(), host_ && host_->HasTestData());
}

TestStatusFacts TestWindows::statusFacts()
{
    const auto* setup = dynamic_cast<const SetupSubsystem*>(services_.setup.get());
    // The harlo:: prefix is needed because this member hides the free function of the same name. A
    // null pointer stands for a run or setup that does not exist.
    return harlo::statusFacts(app_, run_ ? &run_->runState() : nullptr, setup ? &setup->state : nullptr);
}

void TestWindows::copyCharts(TestWindowKind window, bool topCharts)
{
    if (!run_ || !run_->loaded())
        return;
    TestWindowModel& model = run_->window();
    const bool flicker = model.kind() == TestWindowModel::Kind::Flicker;
    // The request must match the kind the model holds: asking for harmonics charts while a flicker
    // test is loaded copies nothing.
    if (flicker != (window == TestWindowKind::Flicker))
        return;
    const auto copyShown = [](const auto& charts) {
        for (const auto& chart : charts)
            if (chart.Visible)
                chart::ChartPicture::copyToClipboard(chart, CopiedChartWidth, CopiedChartHeight);
    };
    if (topCharts)
        copyShown(model.PegoT);
    else
        copyShown(model.PegoB);
}

} // namespace harlo
