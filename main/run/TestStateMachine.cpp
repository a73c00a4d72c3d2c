/*
 * Takes a test or a replay from one named state to the next, setting the status code, the window's
 * buttons and timers, the source and the card on the way. "Ini" makes things ready, "Started"
 * splits into a live and a replay path, and the endings hand over to the end-of-test handling. A
 * live start may first measure fixed reference values under status 2 and reach the running status
 * 5 later. Aborting, completing and pausing run their ending only while the state's SessionOpen
 * flag is set, so the start must have opened the session first.
 */
#include "TestStateMachine.h"

#include "AppState.h"
#include "IniPreparation.h"
#include "Paths.h"
#include "PowerPanel.h"
#include "ProgressControls.h"
#include "SetupState.h"
#include "TestDisplaySetup.h"
#include "TestFileNames.h"
#include "TimeOfDay.h"

#include <algorithm>
#include <cmath>

namespace harlo {
namespace {

constexpr int16_t ClassC = 2;
constexpr int16_t ClassD = 3;

// A code outside 0 to 2 keeps the frequency of the earlier preparation, so the run state is never
// left without a value.
float sourceFrequency(const setup_struct& setup, float previous)
{
    switch (setup.freq) {
    case 0: return 50.0f;
    case 1: return 60.0f;
    case 2: return 400.0f;
    default: return previous;
    }
}

} // namespace

void TestStateMachine::status(const std::string& text) { run_.host.setStatusText(PanelStatus, text); }

// The match is exact and case-sensitive; a name not listed here changes nothing.
void TestStateMachine::set_test_state(const std::string& state)
{
    if (state == "Ini")
        ini();
    else if (state == "Started")
        started();
    else if (state == "Aborted")
        aborted();
    else if (state == "Completed")
        completed();
    else if (state == "Paused")
        paused();
    else if (state == "Continued")
        continued();
}

void TestStateMachine::ini()
{
    run_.app.TestStatus = 0;
    setup_test_display(run_);
    run_.source.renew();
    if (!run_.live()) {
        status("Ready for replay of test #" + std::to_string(run_.app.CurrentTestNum) + "...");
        return;
    }
    prepareLiveTest();
}

void TestStateMachine::prepareLiveTest()
{
    // The nominal voltage and frequency go into the run state before the source is checked,
    // because the source's control object is rebuilt from them there.
    AppState& app = run_.app;
    RunState& state = run_.state;
    run_.tables.Get_limits();
    state.SourceFrequency = sourceFrequency(app.setup, state.SourceFrequency);
    state.SourceVoltage = nominalVoltage(app.setup).value_or(state.SourceVoltage);

    status("Setting up Power Source...");
    // A source already switched on is not checked again; its name then comes from what the earlier
    // check left behind.
    if (!run_.source.PowerIsOn())
        run_.source.check_source();
    showPowerState(run_.source.check_power_on());
    state.PowerSourceName = run_.source.source_name();
    run_.source.set_source_impedence();

    status("Setting up A/D card...");
    state.FixCode = app.setup.Fix_option;
    state.TestDate = localDate(run_.clock);
    // The card comes first because the analysis is prepared from the card's parameters. With
    // SimuMode 2 neither is prepared here.
    if (app.SimuMode != 2) {
        run_.acquisition.Prepare();
        run_.analysis.ini_prepare();
    }

    int32_t lastNumber = 0;
    if (run_.tables.lastTestNumber(lastNumber))
        app.CurrentTestNum = lastNumber;
    // The larger number wins, so numbering does not fall back: with 41 as the highest in the table
    // and 100 answered by the operator, 100 is kept. If the table gives nothing, the number
    // already held competes instead. Only when the result is still 0, and the question has not
    // been put before, is the operator asked.
    app.CurrentTestNum = std::max(app.CurrentTestNum, run_.state.AnsweredTestNumber);
    if (app.CurrentTestNum == 0 && !run_.frame.testNumberAsked()) {
        run_.window().Enabled = false;
        run_.frame.openTestNumberWindow();
    }
    const int32_t next = nextTestNumber(app.CurrentTestNum, Paths::programFolder(), app.defaults.HelpFileName);
    status("Ready for test #" + std::to_string(next) + "...");
}

// 0 hides the panel and disables the power button; 1 and other values show the panel, with only 1
// passed on as true.
void TestStateMachine::showPowerState(int16_t powerState)
{
    RunHost& host = run_.host;
    if (powerState == 0) {
        run_.window().cmdGraphics[PowerButton].Enabled = false;
        host.setStatusVisible(PowerPanel, false);
        host.setStatusText(PowerPanel, " ");
        return;
    }
    showPowerPanel(host, powerState == 1);
}

void TestStateMachine::showRunningButtons(bool pauseShown)
{
    auto& buttons = run_.window().cmdGraphics;
    buttons[StartButton].Visible = false;
    buttons[StopButton].Visible = true;
    buttons[PowerButton].Enabled = false;
    buttons[ReportButton].Enabled = false;
    buttons[PauseButton].Visible = pauseShown;
    buttons[ContinueButton].Visible = false;
}

void TestStateMachine::started()
{
    run_.frame.UpdateUIState("Test Started");
    ProgressControls(run_).show_progress_controls(0);
    run_.window().enable_UI(false);
    run_.display.Plot_ini();
    run_.rings().ReplayWindow = -1;
    if (run_.live())
        startLive();
    else
        startReplay();
}

void TestStateMachine::startReplay()
{
    TestWindowModel& window = run_.window();
    window.Display0[0].Caption[1] = std::to_string(run_.app.CurrentTestNum);
    status("Test replay started...");
    run_.app.TestStatus = 5;
    showRunningButtons(true);
    window.cmdGraphics[PauseButton].Enabled = true;
    window.Display0[3].Caption[0] = " Start time";
    window.Display0[3].Caption[1] = timeOfDayText(run_.app.TestStartTime);
    window.AD_timer.Enabled = false;
    // Both counts restart before the timer is enabled, so that the first replay tick finds them at
    // zero.
    run_.rings().RecallCount = 0;
    run_.state.WindowsReplayed = 0;
    // No analysis is initialized on this path, so the flag is set by hand; without it the endings
    // would return early.
    run_.state.SessionOpen = true;
    window.replay_timer.Enabled = true;
}

void TestStateMachine::startLive()
{
    AppState& app = run_.app;
    setup_struct& setup = app.setup;
    TestWindowModel& window = run_.window();
    app.TestStatus = 1;
    showRunningButtons(false);
    ++window.redraws;

    // A loss from before the test, not one of its own commands below (the
    // operator's Cancel to a failed one loses the link during the test).
    run_.state.LinkLostAtStart = run_.source.linkLost();
    if (run_.frame.menuChecked(RunMenu::AutoOnAndOff) || run_.frame.menuChecked(RunMenu::AutoOnManualOff)) {
        if (run_.source.turn_power_on(true) == 0)
            run_.host.setStatusVisible(PowerPanel, false);
        else
            showPowerState(1);
    }
    // The panel setting stays at 1 through the start and any measuring of fixed values; beginTest
    // then applies the setup's own choice, and abandonStart sets 0.
    run_.source.set_front_panel(1);
    // This must precede startAnalysis, which picks its class code by whether stored values were
    // accepted.
    takeStoredFixedValues();

    // Unattended, a test whose source under control stopped answering does
    // not start (the operator was told): nobody is there to bring it back.
    if ((!app.Interactive && run_.state.LinkLostAtStart) || !startAnalysis()) {
        abandonStart();
        return;
    }
    // The wait is settled before beginTest, which adds it to the projected end and saves the
    // setup.
    if (setup.Wait_Time <= 0 && setup.test_cat > 0)
        setup.Wait_Time = 10;
    // Status 2 means fixed values are being measured, so the test proper does not begin yet,
    // though the card's timer starts below all the same.
    if (app.TestStatus != 2)
        beginTest();

    run_.acquisition.resetCounters();
    window.AD_timer.Interval = AcquisitionInterval;
    window.replay_timer.Enabled = false;
    window.AD_timer.Enabled = true;
}

// Class C and D tests with fixed reference values reuse the stored values
// when the setup asks for no measuring run; without stored values they are
// measured for 30 seconds first.
void TestStateMachine::takeStoredFixedValues()
{
    AppState& app = run_.app;
    setup_struct& setup = app.setup;
    SetupState& stored = run_.setupState;
    const bool fixedValues = (setup.test_class == ClassC && setup.C_Fixed == 1) ||
                             (setup.test_class == ClassD && (setup.D_Fixed == 1 || app.D_VSD_Fixed == 1));
    auto copyStored = [&] {
        for (std::size_t p = 0; p < 3; ++p) {
            app.ini.fixed_value1[p] = stored.TestFixedValue1[p] = stored.FixedValue1[p];
            app.ini.fixed_value2[p] = stored.TestFixedValue2[p] = stored.FixedValue2[p];
        }
    };
    if (fixedValues && setup.fixed_dura == 0) {
        // The first phase alone decides: a zero there counts as no stored values for all three.
        if (stored.FixedValue1[0] == 0.0f) {
            setup.fixed_dura = 30;
        } else {
            run_.analysis.setFixedAccepted(true);
            copyStored();
        }
    }
    if (app.Air_Conditioner == 1 && setup.Limit_Type == 1)
        copyStored();
}

bool TestStateMachine::startAnalysis()
{
    // The code tells the analysis which procedure to open. Categories from 2 up use 100 plus
    // Test_Params, so 3 gives 103. Fixed-value variants have codes of their own, 30 and 40 for
    // measuring and 31 and 41 for accepted values. The rest use the class plus one, so class D,
    // stored as 3, gives 4.
    const AppState& app = run_.app;
    const setup_struct& setup = app.setup;
    if (setup.test_cat >= 2)
        return initialize(100 + setup.Test_Params);
    if (setup.test_class == ClassC && setup.C_Fixed == 1) {
        if (run_.analysis.FixedAccepted())
            return prepareAndInitialize(31);
        return measureFixedValues(30);
    }
    if (setup.test_class == ClassC && setup.CD_Fixed == 1)
        return prepareAndInitialize(51);
    if (setup.test_class == ClassD && setup.D_Fixed == 1) {
        if (run_.analysis.FixedAccepted())
            return prepareAndInitialize(41);
        return measureFixedValues(40);
    }
    if (setup.test_class == ClassD && app.D_VSD_Fixed == 1)
        return prepareAndInitialize(42);
    return initialize(setup.test_class + 1);
}

// Preparing again replaces any problem noted earlier; if a new one arises, initializing reports it
// and returns false, and the start is abandoned.
bool TestStateMachine::prepareAndInitialize(int32_t classCode)
{
    run_.acquisition.Prepare();
    run_.analysis.ini_prepare();
    return initialize(classCode);
}

// The analysis marks its session open when it opens.
bool TestStateMachine::initialize(int32_t classCode) { return run_.analysis.initializing(classCode); }

bool TestStateMachine::measureFixedValues(int32_t classCode)
{
    if (!initialize(classCode))
        return false;
    // Set only once the session is open, since startLive reads it to hold back beginTest.
    run_.app.TestStatus = 2;
    status("Getting fixed values");
    return true;
}

void TestStateMachine::beginTest()
{
    AppState& app = run_.app;
    TestWindowModel& window = run_.window();
    run_.source.set_front_panel(app.setup.FrontCntrl);
    run_.tables.SaveSetup();
    window.Display0[0].Caption[1] = std::to_string(app.CurrentTestNum);
    window.Display0[3].Caption[0] = " Start time";
    window.Display0[3].Caption[1] = timeOfDayText(app.TestStartTime);
    // The duration is in minutes: 2.5 becomes 150 seconds, and with a wait of 10 a start at 36000
    // projects an end at 36160.
    const auto testLength = std::llround(double(app.setup.test_input.duration) * 60.0);
    run_.state.TestEndTime = app.TestStartTime + std::chrono::seconds(app.setup.Wait_Time + testLength);
    // The summary row takes the projected end from the run state, so this follows the line that
    // sets it.
    run_.tables.save_test_summary("Start");
    status("Test started--");
    app.TestStatus = 5;
}

// The analysis session did not open (the operator has been told why): the
// test does not start, the source is handed back and the window offers Start
// again, which prepares the test afresh.
void TestStateMachine::abandonStart()
{
    run_.source.set_front_panel(0);
    run_.app.TestStatus = 0;
    run_.state.TestEnded = true;
    auto& buttons = run_.window().cmdGraphics;
    buttons[StartButton].Visible = true;
    buttons[StopButton].Visible = false;
    buttons[PowerButton].Enabled = run_.app.setup.Interface_method > 0;
    run_.window().enable_UI(true);
}

void TestStateMachine::aborted()
{
    // The card is stopped before the session check, so sampling ends even when no ending is due.
    run_.acquisition.AD_Stop();
    if (!run_.state.SessionOpen)
        return;
    status("Test aborted.");
    run_.app.TestStatus = AppState::TestAborted;
    end_.finish_test("Adborted");
}

// A live test's card may still be sampling when the operator ends an inrush
// or 24 x dmax procedure: it is stopped like at every other ending.
void TestStateMachine::completed()
{
    if (run_.live())
        run_.acquisition.AD_Stop();
    if (!run_.state.SessionOpen)
        return;
    status("Test completed.");
    run_.app.TestStatus = 6;
    end_.finish_test("Completed");
}

void TestStateMachine::paused()
{
    if (!run_.state.SessionOpen)
        return;
    run_.app.TestStatus = 8;
    status("Replay suspended.");
    end_.finish_test("Paused");
}

void TestStateMachine::continued()
{
    // Unlike startReplay, this leaves the replay and recall counts alone, so the replay goes on
    // from where it was suspended.
    status("Test replay continued...");
    run_.app.TestStatus = 5;
    showRunningButtons(true);
    ProgressControls(run_).show_progress_controls(0);
    run_.window().AD_timer.Enabled = false;
    run_.window().replay_timer.Enabled = true;
}

} // namespace harlo
