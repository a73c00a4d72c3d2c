#include "TestRun.h"

#include "AD.h"
#include "AppState.h"
#include "FlickerSelectors.h"
#include "PowerPanel.h"
#include "ProgramInfo.h"
#include "Prompt.h"
#include "SessionFailure.h"
#include "SetupState.h"
#include "SourceControlPanel.h"
#include "SourceLink.h"
#include "SourceState.h"
#include "HeldMessages.h"
#include "MemoryReserve.h"
#include "harlo_zarnl_api.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <variant>

namespace harlo {
namespace {

// The trend history that each tick starts afresh.
constexpr int32_t TrendLength = 5000;
// The replay runs inside one tick of its timer, this long after the start.
constexpr int ReplayTimerMs = 200;
// The one source model whose frequency must be fixed before a harmonics
// test carries this in its model name.
constexpr const char* FixedFrequencyModel = "45";
// The setup's impedance selection of the source's programmable impedance.
constexpr int16_t ProgrammableImpedance = 3;
// Said where the memory a test gave back is still too little to go on.
constexpr const char* CannotGoOnText = "the program cannot go on: there is not enough memory to draw its windows.";

} // namespace

TestRun::TestRun(TestRunParts parts)
    : parts_(parts),
      replayLibrary_(parts.app),
      process_(parts.app, parts.setupState, runState_, session_, parts.host),
      sequencer_(parts.app, runState_, process_, parts.host, parts.ad.queue),
      pump_(parts.ad, sequencer_, *this, *this, parts.clock, parts.events),
      countdown_(*this, parts.clock),
      tables_(*parts.app.TestDb),
      context_{parts.app, parts.setupState, runState_, &harmonicsWindow_, parts.host, parts.host, *this,
               *this, *this, *this, *this, *this, parts.clock, parts.events},
      end_(context_),
      machine_(context_, end_),
      flickerButtons_(context_),
      replay_(context_, machine_)
{
    flickerButtons_.set_test_state = [this](const std::string& state) { set_test_state(state); };
    flickerButtons_.impedanceOff = [this] { impedanceOff(); };
    process_.set_test_state = [this](const std::string& state) { set_test_state(state); };
    sequencer_.set_test_state = [this](const std::string& state) { set_test_state(state); };
    sequencer_.finish_test = [this](const std::string& state) { finish_test(state); };
    timer_.setHandler([this] { AD_timer_tick(); });
    // A tick that falls due while the replay runs inside the previous one
    // (Continue during a replay) is dropped.
    replayTimer_.setObjectName(QStringLiteral("replay_timer"));
    replayTimer_.setInterval(ReplayTimerMs);
    replayTimer_.setHandler([this] { replay_timer_tick(); });
}

TestRun::~TestRun() = default;

void TestRun::tell(const std::string& text) const
{
    Prompt::instance().message(QString::fromLatin1(ProgramInfo::Title), QString::fromStdString(text),
                               PromptButtons::Ok, PromptIcon::Warning);
}

// ---- The state machine and the timers.

void TestRun::noteStopCause(const std::string& told) { runState_.noteStopCause(told); }

// The state machine keeps the timers' state in the window's controls; the
// real timers follow it after every change of state.
void TestRun::set_test_state(const std::string& state)
{
    machine_.set_test_state(state);
    if (state == "Started" && window().AD_timer.Enabled) {
        countdown_.arm();
        parts_.ad.queue.restart();
        warningShown_ = 0;
    }
    applyTimers();
    parts_.host.windowChanged();
}

void TestRun::finish_test(const std::string& state)
{
    end_.finish_test(state);
    applyTimers();
    parts_.host.windowChanged();
}

void TestRun::applyTimers()
{
    TestWindowModel& model = window();
    if (model.AD_timer.Enabled) {
        timer_.setInterval(model.AD_timer.Interval > 0 ? model.AD_timer.Interval : TestStateMachine::AcquisitionInterval);
        timer_.setEnabled(true);
    } else {
        timer_.setEnabled(false);
    }
    if (!model.replay_timer.Enabled)
        replayTimer_.setEnabled(false);
    else if (!replayTimer_.Enabled())
        replayTimer_.setEnabled(true);
}

CountdownSetup TestRun::countdownSetup() const
{
    const setup_struct& setup = parts_.app.setup;
    return {setup.Wait_Time, setup.test_cat, setup.save_code, parts_.app.ModeText};
}

// Every tick of either timer starts the trend history afresh, for the
// selections the window shows then.
void TestRun::startTrendHistory()
{
    if (window().kind() == TestWindowModel::Kind::Harmonics)
        selection().copySelections();
    parts_.app.HistoryLength = TrendLength;
    session_.harlo_ini_hist(TrendLength);
    AnalysisRecords& records = *runState_.records;
    // The library writes as many entries as it was told to keep.
    records.TrendHistory.assign(std::size_t(TrendLength) + 1, history_struct{});
    records.output.window_no = 0;
}

// The flicker window keeps no trend history.
void TestRun::prepareTick()
{
    if (flicker())
        runState_.records->output_f.window_no = 0;
    else
        startTrendHistory();
}

void TestRun::AD_timer_tick()
{
    try {
        acquisitionTick();
    } catch (const std::bad_alloc&) {
        stopForLackOfMemory();
    }
}

void TestRun::acquisitionTick()
{
    prepareTick();
    if (countdown_.ShowStartCountdown(warningShown_, countdownSetup()) > 0)
        return;
    // Each test judges its own class: a Class A window of an earlier test
    // must not hold a Class D test at Class A.
    runState_.ClassALatched = false;
    pump_.AcquisitionTick(*this);
    window().AD_timer.Enabled = timer_.Enabled();
}

// The memory ran out as the tick made room for the test (its recall rings,
// its blocks): the test cannot go on, and ends aborted as a test whose data
// is not kept. It is told once its records are complete and what it held is
// given back, so that the windows can be drawn again. Where even then too
// little is left to draw them, the messages are written out, not shown,
// and the program ends saying why: drawing without memory would crash.
void TestRun::stopForLackOfMemory()
{
    std::optional<NobodyAnswers> nobody;
    {
        const HeldMessages held;
        if (!runState_.SessionOpen) {
            AD_Stop();
            tell(testStoppedText(HARLO_E_NO_MEMORY, 0, {}));
        } else {
            noteDataNotKept(HARLO_E_NO_MEMORY, parts_.app, runState_);
            set_test_state("Aborted");
        }
        runState_.recall.release();
        if (!MemoryReserve::left())
            nobody.emplace();
    }
    applyTimers();
    if (nobody) {
        std::fprintf(stderr, "%s: %s\n", ProgramInfo::Title, CannotGoOnText);
        std::fflush(stderr);
        ProgramEnd::now(ExitFailed);
    }
}

// The program ends while a live test runs (a signal, a fatal error, a
// message that nobody answers): the test ends as a Stop ends it, so that its
// records say how it ended. A test whose own end was under way (its source
// still talking) is recorded as that end records it. Where the card or the
// source fails as the test is closed, the test is recorded without them.
// Where nobody can act on a message now, each is written to standard error.
std::string TestRun::closeAtProgramEnd()
{
    if (!context_.live())
        return {};
    const std::optional<std::string> ending = end_.endingUnrecorded();
    if (!ending && !runState_.SessionOpen)
        return {};
    std::optional<NobodyAnswers> nobody;
    if (!operatorAnswers())
        nobody.emplace();
    const bool measuring = parts_.app.TestStatus == 2;
    const int32_t number = parts_.app.CurrentTestNum;
    if (ending) {
        end_.recordWithoutHardware(*ending);
    } else {
        try {
            set_test_state("Aborted");
        } catch (const ProgramEnd::ClosingCut&) {
            end_.recordWithoutHardware("Aborted");
        }
    }
    applyTimers();
    if (measuring)
        return "the run measuring the fixed values was stopped";
    const bool aborted = parts_.app.TestStatus == AppState::TestAborted;
    return "test " + std::to_string(number) + (ending ? " was ending" : " was running") + " and is recorded as " +
           (aborted ? "aborted" : "completed");
}

// An operator sits at a program that no command file runs: the closing's
// messages are shown, and answered, there. (Where no window is seen, the
// prompt says so itself, which cuts the closing short as any end does.)
bool TestRun::operatorAnswers() const { return parts_.app.Interactive; }

void TestRun::replay_timer_tick()
{
    replayTimer_.setEnabled(false);
    AppState& app = parts_.app;
    if (app.RecallSize <= 0)
        app.RecallSize = RecallRings::Length;
    if (app.RecallType <= 0)
        app.RecallType = 1;
    prepareTick();
    runState_.ClassALatched = false;
    if (flicker()) {
        // The replay draws what the selectors show now.
        TestWindowModel& model = window();
        model.SelPhase = int16_t(std::max(model.cmbPhase.ListIndex, 0));
        model.SelBottomChart = int16_t(model.cmbBot.ListIndex);
        replay_.replay_flicker();
    } else {
        replay_.replay_harmonics();
    }
    window().replay_timer.Enabled = false;
    applyTimers();
    // The end of the replay set the window's controls after its last drawing
    // (the slider, the kept and the last window's numbers, the buttons).
    parts_.host.windowChanged();
}

// ---- The window and its buttons.

void TestRun::loadWindow(TestWindowKind kind)
{
    const bool flicker = kind == TestWindowKind::Flicker;
    TestWindowModel& model = flicker ? flickerWindow_ : harmonicsWindow_;
    model = flicker ? TestWindowModel::flicker() : TestWindowModel::harmonics();
    context_.TestWindow = &model;
    // The flicker test's procedure is the setup's choice of test.
    const AcquisitionSetup chosen = AcquisitionSetup::from(parts_.app.setup, 0);
    runState_.InrushTest = flicker ? chosen.InrushTest : int16_t(0);
    runState_.Dmax24Test = flicker ? chosen.Dmax24Test : int16_t(0);
    model.enable_UI(true);
    if (flicker) {
        FlickerSelectors::load(model, parts_.app.TestStatus);
    } else {
        selection().selectAtLoad();
    }
    // Both windows open under the harmonics window's name: the menus treat
    // them alike.
    parts_.host.UpdateUIState("Open frmGraphics");
    model.cmdGraphics[StartButton].Enabled = true;
    model.cmdGraphics[PowerButton].Enabled = context_.live() && parts_.app.setup.Interface_method >= 1;
    parts_.host.setStatusVisible(2, false);
    loaded_ = true;
}

void TestRun::prepare(TestWindowKind kind)
{
    // A setup accepted anew tells its preparation's problems anew, and its
    // window offers the report of no test made before it.
    toldPreparation_.reset();
    runState_.LastTest.reset();
    loadWindow(kind);
    set_test_state("Ini");
}

// The test runs: its window stays.
bool TestRun::running() const { return parts_.app.TestStatus == 5; }

// The window's unload runs once, however the window is closed.
bool TestRun::unload()
{
    if (running())
        return false;
    if (loaded_)
        impedanceOff();
    timer_.setEnabled(false);
    replayTimer_.setEnabled(false);
    // The card's digital outputs, the impedance relay among them, go low
    // when the flicker window goes.
    if (loaded_ && flicker())
        parts_.ad.releaseDigitalOutputs();
    loaded_ = false;
    parts_.host.setStatusVisible(2, false);
    return true;
}

bool TestRun::closeWindow()
{
    if (running())
        return false;
    parts_.host.closeTest();
    return true;
}

void TestRun::rearmFlickerRing() { parts_.ad.flickerRing.FlickerRingReset = -1; }

void TestRun::Start()
{
    if (flicker())
        flickerButtons_.resetSequence();
    if (!parts_.setupState.SetupStored || runState_.TestEnded)
        set_test_state("Ini");
    if (!context_.live() && runState_.ReplayClosed)
        reopenReplay();
    if (!flicker()) {
        selection().select(HarmonicsSelector::Top, 0);
        selection().select(HarmonicsSelector::Bottom, 0);
        fixSourceFrequency();
    }
    set_test_state("Started");
    if (flicker())
        flickerButtons_.started();
}

// A replay that has run opens its stored test again from the beginning.
void TestRun::reopenReplay()
{
    AppState& app = parts_.app;
    const int32_t result =
        session_.harlo_ini_replay(app.version, app.setup, app.ini, app.fileNames, app.harmonicVar, app.flickerVar);
    if (result != 0)
        tell("The stored test " + app.DataFileName + " cannot be opened again for its replay.");
    app.TestStatus = 0;
    runState_.ReplayClosed = false;
}

// A live test that used the source's programmable impedance
// leaves it switched off; the next test identifies the source again.
void TestRun::impedanceOff()
{
    const setup_struct& setup = parts_.app.setup;
    if (context_.live() && setup.Interface_method != 0 && setup.cal.System_code == ProgrammableImpedance)
        parts_.sourcePanel.qv_SetImpedance(0, 0, 0);
    parts_.sourceState.SourceIdentified = false;
}

void TestRun::fixSourceFrequency()
{
    if (parts_.sourceState.PowerIsOn && parts_.sourceState.ModelName.contains(QLatin1String(FixedFrequencyModel)))
        parts_.sourceLink.SendSourceCommand(QStringLiteral("FREQ:MODE FIX"), 0);
}

void TestRun::Stop()
{
    if (flicker())
        flickerButtons_.Stop();
    else
        set_test_state("Aborted");
}

// Switches the source's output over: off when it says it is on, else on.
void TestRun::Power()
{
    if (!source_)
        renew();
    const bool on = source_->check_power_on() == 1;
    source_->turn_power_on(on ? 0 : clsSourceControl::True);
    showPowerPanel(parts_.host, !on);
}

void TestRun::Pause() { set_test_state("Paused"); }
void TestRun::Continue() { set_test_state("Continued"); }

TestRun::CommandStep TestRun::start_click()
{
    CommandFile& file = parts_.app.commandFile;
    if (!file.isOpen())
        return CommandStep::Ended;
    // The test before was aborted (its signal, its source or its data file
    // lost, the operator was told why, or a Stop): the tests after it would
    // be lost the same way, and the run has failed.
    if (parts_.app.TestStatus == AppState::TestAborted || linkLost()) {
        file.close();
        return CommandStep::Failed;
    }
    const CommandFile::Step step = file.nextGroup();
    if (const auto* error = std::get_if<CommandFile::Error>(&step)) {
        tell(error->message);
        file.close();
        return CommandStep::Failed;
    }
    const auto* group = std::get_if<CommandFile::Group>(&step);
    if (group == nullptr) {
        file.close();
        return runState_.ResultsNotWritten ? CommandStep::Failed : CommandStep::Ended;
    }
    for (const std::string& line : group->lines)
        parts_.sourceLink.SendSourceCommand(QString::fromStdString(line), group->pause);
    Start();
    // A test that could not start opened no session, and no later group
    // would fare better: nobody is there to mend the setup or to bring back
    // the source.
    if (!runState_.SessionOpen) {
        file.close();
        return CommandStep::Failed;
    }
    return CommandStep::Started;
}

void TestRun::showProgress(const std::string& caption, float percent)
{
    TestWindowModel& model = window();
    model.lblProgress[0].Caption = caption;
    model.ProgressBar.value = std::clamp(int(percent), 0, 100);
}

} // namespace harlo
