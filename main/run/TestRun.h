#pragma once

#include "BlockQueue.h"

#include "AD_Process.h"
#include "AcquisitionHost.h"
#include "AcquisitionTimer.h"
#include "AcquisitionWindow.h"
#include "BlockPump.h"
#include "CalibrationImport.h"
#include "EndOfTest.h"
#include "FlickerButtons.h"
#include "HarmonicsSelection.h"
#include "ProgramEnd.h"
#include "RecallSlider.h"
#include "ReplayLoops.h"
#include "ResultsTables.h"
#include "RunContext.h"
#include "RunState.h"
#include "StartCountdown.h"
#include "TestStateMachine.h"
#include "TestStepSequencer.h"
#include "TestWindowModel.h"
#include "TestWindowServices.h"
#include "ZarnlRunLibrary.h"
#include "ZarnlSessionLibrary.h"
#include "clsSourceControl.h"

#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace harlo {

class AD;
class Clock;
class EventPump;
class ImpedanceRelay;
class SourceControlPanel;
class SourceLink;
class SourceState;
class clsSetup;

// What a test run shows and uses of the program's windows beyond the test
// window itself: the main window's status bar, menus and timer, the debug
// monitor, the operator's windows, and the data-saving warning of the start
// countdown.
class TestRunHost : public RunHost, public RunMainWindow, public SelectionEffects {
public:
    virtual void showSavingWarning(int16_t saveCode) = 0;
    virtual void unloadSavingWarning() = 0;
    virtual void showMonitor() = 0;

    // The window's controls changed outside a display pass (a change of
    // state, a selection): the window shows them again.
    virtual void windowChanged() {}

    // A host without a test window on screen has neither redraw nor legend.
    void startReshow() override {}
    bool legendShown() const override { return false; }
    void showLegend(int16_t) override {}
    void reloadLegend(int16_t) override {}
    void unloadLegend() override {}
};

// The parts of the program a test run works with, one each for the run.
struct TestRunParts {
    AppState& app;
    SetupState& setupState;
    clsSetup& setup;
    AD& ad;
    ImpedanceRelay* relay = nullptr; // none without a card
    SourceControlPanel& sourcePanel;
    SourceState& sourceState;
    SourceLink& sourceLink;
    TestRunHost& host;
    // What start-up derived from the calibration in force.
    const CalibrationState& calibration;
    Clock& clock;
    EventPump& events;
    // Told each analysis session the run opens, once it is open: the
    // simulated card of a bench without lab hardware leaks where the
    // session's analysis expects a card to. None without one.
    std::function<void(const setup_struct& setup, const harlo_ini& ini)> analysisOpened {};
};

// The test windows' run: the harmonics and the flicker window's controls,
// their Start, Stop, Pause and Continue, the acquisition and replay timers,
// and the command-file step, wired to the state machine, the card, the
// analysis library, the source and the test database.
//
// Each timer tick is a method, so that the program drives it from Qt timers
// and a test from its own loop in virtual time.
class TestRun final : private RunSource,
                      private RunAcquisition,
                      private RunAnalysis,
                      private RunLibrary,
                      private RunDisplay,
                      private RunTables,
                      private TestStates,
                      private AcquisitionHost,
                      public AcquisitionWindow {
public:
    explicit TestRun(TestRunParts parts);
    ~TestRun() override;

    // Loads the window afresh, makes it the test window and prepares the
    // test in it ("Ini").
    void prepare(TestWindowKind kind);
    // The window is unloaded: a running test refuses (false).
    bool unload();
    // The operator closes the window: a running test refuses (false);
    // otherwise the test is closed as File > Close closes it, so that the
    // menus offer the next test.
    bool closeWindow();
    bool loaded() const { return loaded_; }

    // The window's buttons but Report, which belongs to the report window.
    // Every button of the flicker window first has the acquisition cut its
    // flicker blocks from empty rings again.
    void rearmFlickerRing();
    void Start();
    void Stop();
    void Power();
    void Pause();
    void Continue();
    // The setup's acceptance: fixed reference values in hand or not.
    void setFixedValuesAccepted(bool accepted) { setFixedAccepted(accepted); }

    // One step of an unattended run: the next group of the command file is
    // sent to the source and Start pressed. Ended when the file has no more
    // groups, Failed when a group cannot be read, its test cannot start, the
    // test before ended aborted or the source under control was lost: the
    // run is over either way.
    enum class CommandStep { Started, Ended, Failed };
    CommandStep start_click();

    // The ticks of the window's two timers. A test that the acquisition
    // tick finds no memory for ends aborted, and the operator is told why.
    void AD_timer_tick();
    void replay_timer_tick();

    // What the program's test window shows.
    TestWindowModel& window() { return *context_.TestWindow; }
    // The harmonics window's controls, whichever window is the test window.
    TestWindowModel& harmonicsWindow() { return harmonicsWindow_; }
    // The harmonics window's chart selectors, with the host's redraw and
    // legend window.
    HarmonicsSelection selection() { return HarmonicsSelection(window(), parts_.app, parts_.host); }
    // The window's recall slider and move buttons.
    RecallSlider slider() { return RecallSlider(context_); }
    // The charts and message lines drawn again from the current results,
    // for the selections the window now shows.
    void redisplay() { parts_.host.display_plots(); }
    // The flicker window's controls and its charts of the current results.
    TestWindowModel& flickerWindow() { return flickerWindow_; }
    void redisplayFlicker() { parts_.host.display_flicker_plots(); }
    const RunState& runState() const { return runState_; }
    RunState& runState() { return runState_; }
    const AnalysisRecords& records() const { return *runState_.records; }
    // The acquisition timer is due (its tick runs the whole acquisition).
    bool acquisitionDue() const { return timer_.Enabled(); }
    bool replayDue() const { return replayTimer_.Enabled(); }
    // The run's ending of the latest test: output.dat lines written so far.
    int16_t OutputRunCount() const { return end_.OutputRunCount; }

    // AcquisitionWindow
    AcquisitionTimer& AD_timer() override { return timer_; }
    void showProgress(const std::string& caption, float percent) override;

private:
    bool running() const;
    bool flicker() const { return context_.TestWindow->kind() == TestWindowModel::Kind::Flicker; }
    void set_test_state(const std::string& state) override;
    void noteStopCause(const std::string& told) override;
    void finish_test(const std::string& state);
    void acquisitionTick();
    void stopForLackOfMemory();
    std::string closeAtProgramEnd();
    bool operatorAnswers() const;
    void applyTimers();
    void startTrendHistory();
    // What each tick of either timer starts from.
    void prepareTick();
    void loadWindow(TestWindowKind kind);
    void reopenReplay();
    void fixSourceFrequency();
    void impedanceOff();
    void tell(const std::string& text) const;
    // Tells a failed preparation, unless it is the one last told.
    void tellPreparation(const std::string& text);
    TestSummaryValues summaryValues() const;
    // The tables a write fills, as the operator is told of them.
    struct WrittenTables {
        const char* name;
        bool several;
    };
    static constexpr WrittenTables TheResultsTables{"The results tables", true};
    void reportTableWrite(const WrittenTables& tables, const TableWrite& write);
    CountdownSetup countdownSetup() const;

    // RunSource
    void renew() override;
    bool PowerIsOn() override;
    int32_t check_source() override;
    int16_t check_power_on() override;
    int16_t turn_power_on(bool on) override;
    void set_front_panel(int16_t lock) override;
    void set_source_impedence() override;
    std::string source_name() override;
    bool linkLost() override;
    std::string linkLostMessage() override;

    // RunAcquisition
    void Prepare() override;
    void AD_Stop() override;
    int32_t cardCode() override;
    void setRelayLevel(int level) override;
    int32_t backlog() override;
    void dropBacklog() override;
    void resetCounters() override;
    void delayNextTick(int32_t milliseconds) override;

    // RunAnalysis
    void ini_prepare() override;
    bool initializing(int32_t classCode) override;
    bool FixedAccepted() override;
    void setFixedAccepted(bool accepted) override;

    // RunLibrary
    int32_t harlo_termination() override;
    int32_t harlo_replay(AnalysisRecords& records) override;
    int32_t harlo_flicker_replay(AnalysisRecords& records) override;

    // RunDisplay
    void Plot_ini() override;
    void show_class() override;

    // RunTables
    void Get_limits() override;
    void SaveSetup() override;
    bool lastTestNumber(int32_t& number) override;
    void save_test_summary(const char* action) override;
    void save_harmonics_summary() override;
    void clear_harmonics_summary() override;
    void save_flicker_summary() override;

    // AcquisitionHost
    std::string statusText(int panel) const override;
    void setStatusText(int panel, const std::string& text) override;
    void setStatusVisible(int panel, bool visible) override;
    void showSavingWarning(int16_t saveCode) override;
    void unloadSavingWarning() override;
    void setMonitorText(int index, const std::string& text) override;
    void addMonitorLine(const std::string& line) override;
    void showMonitor() override;
    void resetRecall(bool harmonics) override;

    TestRunParts parts_;
    RunState runState_;
    ZarnlSessionLibrary session_;
    ZarnlRunLibrary replayLibrary_;
    AD_Process process_;
    TestStepSequencer sequencer_;
    BlockPump pump_;
    StartCountdown countdown_;
    ResultsTables tables_;
    std::unique_ptr<clsSourceControl> source_;
    TestWindowModel harmonicsWindow_ = TestWindowModel::harmonics();
    TestWindowModel flickerWindow_ = TestWindowModel::flicker();
    RunContext context_;
    EndOfTest end_;
    TestStateMachine machine_;
    FlickerButtons flickerButtons_;
    ReplayLoops replay_;
    AcquisitionTimer timer_;
    AcquisitionTimer replayTimer_;
    bool loaded_ = false;
    int16_t warningShown_ = 0;
    // Why the card or the analysis settings could not be prepared for the
    // test; a test is not started on a failed preparation.
    std::optional<std::string> preparationProblem_;
    // The failed preparation the operator was last told of. Start prepares
    // again what the setup's acceptance prepared, and a problem that is still
    // the same is not told again: "The test cannot start" says it.
    std::optional<std::string> toldPreparation_;
    // Whatever ends the program ends a running live test first.
    ProgramEnd::WorkUnderWay workUnderWay_{[this] { return closeAtProgramEnd(); }};
};

} // namespace harlo
