/*
 * Carries what a test run reports to the windows of the program. attach supplies the run and its
 * test window; until then the methods that need them do nothing. Results go from the run's records
 * into its window model through harmonics_, objPlots_ or FlickerTables, and the visible form is
 * refreshed afterwards. Operator windows are made when first needed and held in QPointers, which
 * turn null when a window is deleted. The status bar texts and pictures are kept here, so that
 * either can change without losing the other.
 */
#include "ProgramRunHost.h"

#include "AppState.h"
#include "DetachedProgram.h"
#include "FlickerTables.h"
#include "HarmonicsMessageLines.h"
#include "InputFile.h"
#include "ModSetup.h"
#include "Paths.h"
#include "ProgramInfo.h"
#include "Prompt.h"
#include "ResultWindows.h"
#include "SetupSubsystem.h"
#include "StatusPanels.h"
#include "TestFileNames.h"
#include "TestNumberWindow.h"
#include "frmFlicker.h"
#include "frmBanner.h"
#include "frmGraphics.h"
#include "frmDebug.h"
#include "frmHARLOMain.h"
#include "frmMsgBox.h"
#include "frmTestNumber.h"
#include "frmWarning.h"

#include <QApplication>
#include <QLabel>

namespace harlo {
namespace {

// These names are the keys by which menuChecked asks the main form's menus for a check mark, so
// they must match the names used there.
const char* menuName(RunMenu menu)
{
    switch (menu) {
    case RunMenu::AutoOnAndOff: return "mnuP2";
    case RunMenu::AutoOnManualOff: return "mnuP3";
    case RunMenu::NewReference: return "mnuNewRef";
    case RunMenu::AsciiFiles: return "mnuASCII";
    case RunMenu::ShowBanner: return "mnuShowBanner";
    }
    return "";
}

} // namespace

// objPlots_ and harmonics_ receive *this while run_ and the window pointers, declared after them,
// are not yet initialised. Their constructors may keep the reference but must not call back
// through it.
ProgramRunHost::ProgramRunHost(AppState& app, SetupSubsystem& setup, ResultWindows& results)
    : app_(app), setup_(setup), results_(results), objPlots_(app, *this),
      harmonics_(app, *this, setup.state.FixedValue1, setup.state.FixedValue2)
{
}

ProgramRunHost::~ProgramRunHost()
{
    // A window already deleted by its parent has left a null pointer here, and deleting null does
    // nothing. The test number window has to go in this body: it refers to testNumberModel_, which
    // is destroyed with the members afterwards, and its callback captures this object.
    delete instructions_.data();
    delete testNumber_.data();
    delete warning_.data();
}

void ProgramRunHost::attach(TestRun* run, frmFlicker* flicker, frmGraphics* graphics)
{
    // The run is not owned, and its plain pointer doesn't notice when the run ends, so it must be
    // replaced or cleared by another attach before then. The two form pointers clear themselves.
    run_ = run;
    flicker_ = flicker;
    graphics_ = graphics;
}

void ProgramRunHost::windowChanged()
{
    // The harmonics window takes precedence: the flicker form is refreshed only when no harmonics
    // window is attached.
    if (graphics_)
        graphics_->refresh();
    else if (flicker_)
        flicker_->refresh();
}

void ProgramRunHost::setHistoryChartPoints(int points)
{
    if (!run_)
        return;
    // The chart model takes the new length even when no harmonics window is open; only the redraw
    // depends on the window.
    objPlots_.showHistoryPoints(run_->harmonicsWindow(), points);
    if (graphics_) {
        requestRedraw(app_.TestStatus, *graphics_);
        graphics_->refresh();
    }
}

// The harmonics window redraws and keeps the legend; the flicker form has
// neither yet.
void ProgramRunHost::startReshow()
{
    if (graphics_)
        graphics_->startReshow();
}

bool ProgramRunHost::legendShown() const { return graphics_ && graphics_->legendShown(); }

void ProgramRunHost::showLegend(int16_t chartKind)
{
    if (graphics_)
        graphics_->showLegend(chartKind);
}

void ProgramRunHost::reloadLegend(int16_t chartKind)
{
    if (graphics_)
        graphics_->reloadLegend(chartKind);
}

void ProgramRunHost::unloadLegend()
{
    if (graphics_)
        graphics_->unloadLegend();
}

// ---- The status bar.

// A panel without a picture shows its text as it is, whoever set it.
std::string ProgramRunHost::statusText(int panel) const
{
    // With a picture, the status bar holds the markup built by showPanel, so the plain text has to
    // come from the stored copy.
    if (panelPictures_.count(panel) != 0)
        return panelTexts_.at(panel);
    return app_.objMainForm ? app_.objMainForm->sbStatusBar()->panelText(panel).toStdString() : std::string();
}

void ProgramRunHost::setStatusText(int panel, const std::string& text)
{
    // The text is stored before the main window is looked for, so one set too early is still there
    // for a later showPanel.
    panelTexts_[panel] = text;
    showPanel(panel);
}

void ProgramRunHost::setStatusVisible(int panel, bool visible)
{
    if (app_.objMainForm)
        app_.objMainForm->sbStatusBar()->setPanelVisible(panel, visible);
}

void ProgramRunHost::setStatusPicture(int panel, const std::filesystem::path& picture)
{
    // The status bar loads the picture by its name: only a regular file is
    // named there, as a FIFO would hold the window.
    if (InputFile(picture).isOpen())
        panelPictures_[panel] = picture;
    else
        panelPictures_.erase(panel);
    showPanel(panel);
}

// A panel with a picture shows the picture before its text.
void ProgramRunHost::showPanel(int panel)
{
    if (!app_.objMainForm)
        return;
    // The index operator adds an empty text for a panel that has been given only a picture.
    const QString text = QString::fromStdString(panelTexts_[panel]);
    const auto picture = panelPictures_.find(panel);
    if (picture == panelPictures_.end()) {
        app_.objMainForm->sbStatusBar()->setPanelText(panel, text);
        return;
    }
    // Both parts are escaped because the panel text is markup here: a < in a message would
    // otherwise start a tag. Passing both to one arg() call fills the places in a single pass, so
    // a %1 or %2 inside the path is left as it is.
    app_.objMainForm->sbStatusBar()->setPanelText(
        panel, QStringLiteral("<img src=\"%1\" height=\"14\"> %2")
                   .arg(QString::fromStdString(picture->second.string()).toHtmlEscaped(), text.toHtmlEscaped()));
}

// ---- The debug monitor.

void ProgramRunHost::setMonitorText(int index, const std::string& text)
{
    if (app_.objMainForm)
        app_.objMainForm->debugMonitor().setText(index, QString::fromStdString(text));
}

void ProgramRunHost::addMonitorLine(const std::string& line)
{
    if (app_.objMainForm)
        app_.objMainForm->debugMonitor().addLine(QString::fromStdString(line));
}

void ProgramRunHost::showMonitor()
{
    if (app_.objMainForm)
        app_.objMainForm->debugMonitor().show();
}

// ---- The test window.

void ProgramRunHost::display_data()
{
    // The model is filled before the refresh below, so the form draws the new values and not those
    // of the window before.
    if (run_)
        harmonics_.display_data(run_->window(), *run_->runState().records);
    if (graphics_)
        graphics_->refresh();
    else if (flicker_)
        flicker_->refresh();
}

void ProgramRunHost::Plot_ini()
{
    if (run_)
        objPlots_.Plot_ini(run_->window());
}

// The message lines and charts of the run's window take the latest
// window's results.
void ProgramRunHost::display_plots()
{
    if (!run_)
        return;
    AnalysisRecords& records = *run_->runState().records;
    // The chart drawing is handed over as a callback, which leaves it to harmonics_ whether and
    // when it runs. It captures locals by reference, so it must not be kept after this call.
    harmonics_.display_plots(run_->window(), records, run_->runState().recall.RecallCount,
                             [&] { objPlots_.plot_data(run_->window(), records); });
    if (graphics_)
        graphics_->refresh();
}

void ProgramRunHost::display_flicker_data()
{
    if (run_) {
        const RunState& state = run_->runState();
        // Only the value 1 turns on the inrush or the 24 x dmax option; any other value counts as
        // off.
        FlickerTables::display_flicker_data(run_->window(), state.records->output_f, app_.ini.load_type,
                                            {state.InrushTest == 1, state.Dmax24Test == 1},
                                            app_.TestStatus == AppState::TestAborted);
    }
    if (flicker_)
        flicker_->refresh();
}

// The window time, then the charts of the latest flicker window.
void ProgramRunHost::display_flicker_plots()
{
    if (!run_)
        return;
    const RunState& state = run_->runState();
    if (FlickerTables::showsWindowTime(app_.TestMode, app_.TestStatus, state.recall.RecallCount))
        HarmonicsMessageLines::display0_3(run_->window(), state.records->input);
    // With a window number of 0 there is no flicker window to plot, and the charts stay as they
    // are.
    if (state.records->output_f.window_no > 0)
        objPlots_.plot_flicker_data(run_->window(), *state.records);
    if (flicker_)
        flicker_->refresh();
}

void ProgramRunHost::setReadingValue(int index, const std::string& text)
{
    // An index outside Display0 is ignored, negative ones included; the sign is tested before the
    // cast to an unsigned type.
    if (run_ && index >= 0 && index < int(run_->window().Display0.size()))
        run_->window().Display0[std::size_t(index)].Caption[1] = text;
}

// ---- The instruction window of the inrush and 24 x dmax procedures.

frmMsgBox& ProgramRunHost::instructionWindow()
{
    // After an unload the pointer is null, so the next use makes a new window with none of the
    // earlier text, title or visibility settings.
    if (!instructions_)
        instructions_ = new frmMsgBox(QIcon(), app_.objMainForm);
    return *instructions_;
}

void ProgramRunHost::placeInstructionWindow()
{
    if (app_.objMainForm)
        instructionWindow().placeBeside(app_.objMainForm->pos());
}

// Like the other setters, this makes the window if there is none, but leaves it hidden until one
// of the show methods is called.
void ProgramRunHost::setCurrentReadingVisible(bool visible) { instructionWindow().LabelCurrent->setVisible(visible); }

void ProgramRunHost::setCurrentReading(const std::string& text)
{
    instructionWindow().LabelCurrent->setText(QString::fromStdString(text));
}

void ProgramRunHost::setInstruction(const std::string& text)
{
    instructionWindow().lblTestInstruction->setText(QString::fromStdString(text));
}

void ProgramRunHost::showInstruction(const std::string& caption)
{
    frmMsgBox& window = instructionWindow();
    window.setWindowTitle(QString::fromStdString(caption));
    window.show();
    window.raise();
}

void ProgramRunHost::showInstructionWindow(const std::optional<std::string>& caption, const std::string& text)
{
    // Place, text and title are set before show(), so the window doesn't appear with old contents.
    // Without a caption the title stays as it was.
    placeInstructionWindow();
    setInstruction(text);
    frmMsgBox& window = instructionWindow();
    if (caption)
        window.setWindowTitle(QString::fromStdString(*caption));
    window.show();
}

// Deletes the window with its contents, whereas hideInstructionWindow keeps them for the next
// show.
void ProgramRunHost::unloadInstructionWindow() { delete instructions_.data(); }

void ProgramRunHost::hideInstructionWindow()
{
    if (instructions_)
        instructions_->hide();
}

void ProgramRunHost::showTestNumberWindow()
{
    // Only brings an existing window forward; openTestNumberWindow is what makes one.
    if (!testNumber_)
        return;
    testNumber_->show();
    testNumber_->raise();
}

// ---- The fixed reference values just measured, for the operator to see:
// the window shows them as the setup's entered values, which they are now.

void ProgramRunHost::showFixedValues(const FixedReferenceValues&)
{
    setup_.forms.showFixedValues("Got Fixed");
}

void ProgramRunHost::unloadFixedValues() { setup_.forms.closeFixedValues(); }

// ---- The main window.

bool ProgramRunHost::menuChecked(RunMenu menu)
{
    return app_.objMainForm && app_.objMainForm->menus().checked(menuName(menu));
}

void ProgramRunHost::UpdateUIState(const std::string& state)
{
    if (app_.objMainForm)
        app_.objMainForm->UpdateUIState(state);
}

bool ProgramRunHost::HasTestData()
{
    // The namespace is needed: inside this class the plain name finds the member function, which
    // hides the free one.
    return run_ && harlo::HasTestData(app_.setup, run_->records().output, run_->records().output_f);
}

void ProgramRunHost::enableTimer1()
{
    if (app_.objMainForm)
        app_.objMainForm->Timer1().start();
}

void ProgramRunHost::refreshStatusWindow() { results_.refreshStatusWindow(); }

void ProgramRunHost::beep() { QApplication::beep(); }

bool ProgramRunHost::startProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments)
{
    return startDetachedProgram(program, arguments);
}

void ProgramRunHost::showMessage(const std::string& text)
{
    Prompt::instance().message(QString::fromLatin1(ProgramInfo::Title), QString::fromStdString(text),
                               PromptButtons::Ok, PromptIcon::Information);
}

void ProgramRunHost::closeTest()
{
    if (app_.objMainForm)
        app_.objMainForm->closeTest();
}

void ProgramRunHost::closeProgram(int exitCode)
{
    // Without a main window to close, the event loop is told directly to end with the exit code.
    if (app_.objMainForm)
        app_.objMainForm->closeProgram(exitCode);
    else
        QCoreApplication::exit(exitCode);
}

// ---- The test number window.

bool ProgramRunHost::testNumberAsked() { return run_ && run_->runState().TestNumberAsked != 0; }

void ProgramRunHost::openTestNumberWindow()
{
    if (!run_ || !app_.TestDb)
        return;
    // Model and window are made together, and the model is replaced only once the window is gone,
    // so a live window keeps the model it refers to. An existing window is reused and only opened
    // again below.
    if (!testNumber_) {
        testNumberModel_ = std::make_unique<TestNumberWindow>(*app_.TestDb, app_.CurrentTestNum, run_->runState());
        testNumber_ = new frmTestNumber(
            *testNumberModel_,
            [this](bool enabled) {
                // run_ is read when the callback fires, not when it is made, so a run must be
                // attached for as long as the window can call it.
                run_->window().Enabled = enabled;
                windowChanged();
            },
            QIcon(), app_.objMainForm);
    }
    testNumber_->openForIni(highestDataFileNumber(Paths::programFolder(), app_.defaults.HelpFileName));
}

// ---- The data-saving warning and the completion banner.

void ProgramRunHost::showSavingWarning(int16_t saveCode)
{
    if (!warning_)
        warning_ = new frmWarning(app_, app_.objMainForm);
    // The code is set before Show, so the window has it from the moment it opens.
    warning_->warn_code = saveCode;
    warning_->Show();
    warning_->placeBesideMainWindow();
}

void ProgramRunHost::unloadSavingWarning()
{
    if (warning_)
        warning_->close();
}

void ProgramRunHost::showBanner()
{
    if (!run_)
        return;
    // exec() holds this call until the banner closes but runs an event loop of its own, so timers
    // and other events are still handled. The banner is given the run's records, so the run has to
    // outlast it.
    frmBanner banner(app_, run_->records().stats, run_->records().output_f, app_.objMainForm);
    banner.exec();
}

} // namespace harlo
