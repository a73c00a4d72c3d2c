/*
 * Drives the test state machine by state name against the faked application of RunFixture and
 * checks what is left behind. A table of transitions feeds one or more states to a fresh fixture,
 * then compares the complete call log, the status texts, the status number and the six buttons.
 * The separate tests after it cover results the table has no column for: the power indicator,
 * source settings, timers, projected end, fixed values and the replay display. They share a small
 * fixture that builds the machine on top of RunFixture, and they set application fields by hand
 * before sending a state.
 */
#include "CaseName.h"
#include "RunFixture.h"
#include "TestStateMachine.h"

#include <gtest/gtest.h>

namespace harlo::testing {
namespace {

using Calls = std::vector<std::string>;

// One row of the table. The call and text lists are compared whole and in order, so an extra,
// missing or swapped entry fails the row.
struct Transition {
    std::string name;
    // Runs after the test has turned AutoOnAndOff off and before the first state is sent, so a row
    // that wants the source switched automatically turns the menu entry on here.
    std::function<void(RunFixture&)> arrange;
    std::vector<std::string> states;
    Calls calls;
    std::vector<std::string> statusTexts;
    // Expected number after the last state. In the rows below it is 0 after Ini or a start that
    // was given up, 2 while fixed values are measured, 5 while running, 6 completed, 7 aborted and
    // 8 paused.
    int32_t TestStatus;
    // Visible and Enabled of Start, Stop, Power, Report, Pause, Continue.
    std::string visible;
    // Same order as visible, but independent of it: a live Ini expects "101100" visible and
    // "110011" enabled, so Stop is enabled while hidden, and Power and Report are shown but
    // disabled.
    std::string enabled;
};

// The pointer to member lets one loop read either Visible or Enabled. It yields one character per
// button in cmdGraphics order, so adding or reordering buttons changes every expected string in
// the table.
std::string bits(const TestWindowModel& window, bool TestWindowModel::Button::*flag)
{
    std::string text;
    for (const auto& button : window.cmdGraphics)
        text += button.*flag ? '1' : '0';
    return text;
}

// Calls of a live start with the fixture's default setup and no automatic switching, hence no
// turn_power_on. This list and LiveEnd are copied into the table while it is initialised, so both
// must stay defined above it.
const Calls StartClassA = {"UpdateUIState Test Started", "Plot_ini", "set_front_panel 1", "initializing 1",
                           "set_front_panel 0", "SaveSetup Database", "save_test_summary Start"};
// The end of a live test asks the source under control whether it still
// answers, unless switching its output off has asked it. The fakes analyse
// no block: every test and replay here ends without a window, and so
// writes no row in the results tables.
const Calls LiveEnd = {"set_front_panel 0", "harlo_termination", "check_power_on", "UpdateUIState Test Completed"};

// Appends the parts in the order given. For the completed test that makes 7 start calls, 1
// AD_Stop, 4 calls of LiveEnd and 2 closing calls, 14 in all.
Calls join(std::initializer_list<Calls> parts)
{
    Calls all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The class alone does not decide the run. With C_Fixed the rows expect initializing 30 when
// nothing is stored and 31 when values are, and with CD_Fixed they expect 51.
void classC(RunFixture& f) { f.app.setup.test_class = 2; }
// Combined with D_Fixed this gives initializing 40 for measuring and 41 once values are accepted;
// with D_VSD_Fixed it gives 42.
void classD(RunFixture& f) { f.app.setup.test_class = 3; }

// The announced test number is one above the last one known: lastNumber 40 gives #41. Rows that
// measure fixed values stop after initializing 30 or 40, with neither SaveSetup nor a summary,
// because no numbered test has begun yet. Replay rows expect no call to the source, the front
// panel or the card. Each expected list covers all the states of its row, not just the last.
const std::vector<Transition> Transitions = {
    {"live Ini without source control",
     [](RunFixture& f) { f.fakes.powerState = 0; f.fakes.lastNumber = 40; },
     {"Ini"},
     {"new objSource", "Get_limits", "check_source", "check_power_on", "set_source_impedence", "AD.Prepare",
      "ini_prepare", "last test_num"},
     {"Setting up Power Source...", "Setting up A/D card...", "Ready for test #41..."}, 0, "101100", "110011"},
    {"live Ini with the source already under control",
     [](RunFixture& f) { f.fakes.powerIsOn = true; f.fakes.powerState = 1; f.fakes.lastNumber = 7; },
     {"Ini"},
     {"new objSource", "Get_limits", "check_power_on", "set_source_impedence", "AD.Prepare", "ini_prepare",
      "last test_num"},
     {"Setting up Power Source...", "Setting up A/D card...", "Ready for test #8..."}, 0, "101100", "111011"},
    {"live Ini in replay-only mode prepares no card",
     [](RunFixture& f) { f.app.SimuMode = 2; f.fakes.lastNumber = 7; },
     {"Ini"},
     {"new objSource", "Get_limits", "check_source", "check_power_on", "set_source_impedence", "last test_num"},
     {"Setting up Power Source...", "Setting up A/D card...", "Ready for test #8..."}, 0, "101100", "111011"},
    {"live Ini on a new installation asks for the test number",
     [](RunFixture& f) { f.fakes.lastNumber = 0; },
     {"Ini"},
     {"new objSource", "Get_limits", "check_source", "check_power_on", "set_source_impedence", "AD.Prepare",
      "ini_prepare", "last test_num", "frmTestNumber"},
     {"Setting up Power Source...", "Setting up A/D card...", "Ready for test #1..."}, 0, "101100", "111011"},
    {"live Ini on a new database counts on past the data files kept",
     [](RunFixture& f) {
         // The database knows no test, so the number has to come from the file created below:
         // 000009 in its name makes the next test #10. The test number window is still expected to
         // open.
         f.fakes.lastNumber = 0;
         // The directory has to exist first, because std::ofstream creates a file but no
         // directories.
         std::filesystem::create_directories(f.folder.path() / "data_files");
         std::ofstream(f.folder.path() / "data_files" / "HARLOL_F-000009.harlo_data") << "stored";
     },
     {"Ini"},
     {"new objSource", "Get_limits", "check_source", "check_power_on", "set_source_impedence", "AD.Prepare",
      "ini_prepare", "last test_num", "frmTestNumber"},
     {"Setting up Power Source...", "Setting up A/D card...", "Ready for test #10..."}, 0, "101100", "111011"},
    {"replay Ini touches neither source nor card",
     [](RunFixture& f) { f.replay(); f.app.CurrentTestNum = 40; },
     {"Ini"},
     {"new objSource"},
     {"Ready for replay of test #40..."}, 0, "101110", "111001"},
    {"live Class A test starts with the source switched on",
     [](RunFixture& f) { f.fakes.menus[RunMenu::AutoOnAndOff] = true; },
     {"Started"},
     {"UpdateUIState Test Started", "Plot_ini", "turn_power_on on", "set_front_panel 1", "initializing 1",
      "set_front_panel 0", "SaveSetup Database", "save_test_summary Start"},
     {"Test started--"}, 5, "011100", "110011"},
    {"an unattended test does not start on a source that stopped answering",
     [](RunFixture& f) {
         // All three settings matter. The start gets as far as taking the front panel, then hands
         // it back with set_front_panel 0 before any initializing, and leaves status 0, no text
         // and the buttons of a test that is ready.
         f.fakes.menus[RunMenu::AutoOnAndOff] = true;
         f.app.Interactive = false;
         f.fakes.lostLink = true;
     },
     {"Started"},
     {"UpdateUIState Test Started", "Plot_ini", "turn_power_on on", "set_front_panel 1", "set_front_panel 0"},
     {}, 0, "101100", "111011"},
    {"an operator's test starts on a source that stopped answering",
     [](RunFixture& f) {
         // The same lost link as in the row above, but with an operator present the full normal
         // start is expected.
         f.app.Interactive = true;
         f.fakes.lostLink = true;
     },
     {"Started"}, StartClassA, {"Test started--"}, 5, "011100", "110011"},
    {"Class C without stored fixed values measures them first",
     [](RunFixture& f) { classC(f); f.app.setup.C_Fixed = 1; }, {"Started"},
     {"UpdateUIState Test Started", "Plot_ini", "set_front_panel 1", "initializing 30"},
     {"Getting fixed values"}, 2, "011100", "110011"},
    {"Class C with stored fixed values reuses them",
     [](RunFixture& f) { classC(f); f.app.setup.C_Fixed = 1; f.setupState.FixedValue1 = {1.5f, 1.6f, 1.7f}; },
     {"Started"},
     {"UpdateUIState Test Started", "Plot_ini", "set_front_panel 1", "AD.Prepare", "ini_prepare",
      "initializing 31", "set_front_panel 0", "SaveSetup Database", "save_test_summary Start"},
     {"Test started--"}, 5, "011100", "110011"},
    {"Class C 5-25 W",
     [](RunFixture& f) { classC(f); f.app.setup.CD_Fixed = 1; },
     {"Started"}, join({{"UpdateUIState Test Started", "Plot_ini", "set_front_panel 1", "AD.Prepare",
                         "ini_prepare", "initializing 51", "set_front_panel 0", "SaveSetup Database",
                         "save_test_summary Start"}}),
     {"Test started--"}, 5, "011100", "110011"},
    {"Class D measuring fixed values",
     [](RunFixture& f) { classD(f); f.app.setup.D_Fixed = 1; },
     {"Started"}, {"UpdateUIState Test Started", "Plot_ini", "set_front_panel 1", "initializing 40"},
     {"Getting fixed values"}, 2, "011100", "110011"},
    {"Class D with accepted fixed values",
     [](RunFixture& f) { classD(f); f.app.setup.D_Fixed = 1; f.fakes.fixedAccepted = true; f.app.setup.fixed_dura = 20; },
     {"Started"},
     {"UpdateUIState Test Started", "Plot_ini", "set_front_panel 1", "AD.Prepare", "ini_prepare",
      "initializing 41", "set_front_panel 0", "SaveSetup Database", "save_test_summary Start"},
     {"Test started--"}, 5, "011100", "110011"},
    {"Class D VSD",
     [](RunFixture& f) { classD(f); f.app.D_VSD_Fixed = 1; f.app.setup.fixed_dura = 20; },
     {"Started"},
     {"UpdateUIState Test Started", "Plot_ini", "set_front_panel 1", "AD.Prepare", "ini_prepare",
      "initializing 42", "set_front_panel 0", "SaveSetup Database", "save_test_summary Start"},
     {"Test started--"}, 5, "011100", "110011"},
    {"flicker test",
     [](RunFixture& f) { f.useFlickerWindow(); f.app.setup.Test_Params = 3; f.app.setup.FrontCntrl = 1; },
     {"Started"},
     {"UpdateUIState Test Started", "Plot_ini", "set_front_panel 1", "initializing 103", "set_front_panel 1",
      "SaveSetup Database", "save_test_summary Start"},
     {"Test started--"}, 5, "011100", "110011"},
    {"replay start",
     [](RunFixture& f) { f.replay(); },
     {"Started"}, {"UpdateUIState Test Started", "Plot_ini"},
     {"Test replay started..."}, 5, "011110", "110011"},
    {"live abort",
     [](RunFixture& f) { f.fakes.menus[RunMenu::AutoOnAndOff] = true; },
     {"Started", "Aborted"},
     {"UpdateUIState Test Started", "Plot_ini", "turn_power_on on", "set_front_panel 1", "initializing 1",
      "set_front_panel 0", "SaveSetup Database", "save_test_summary Start", "AD_Stop", "set_front_panel 0",
      "harlo_termination", "turn_power_on off", "UpdateUIState Test Completed", "save_test_summary End",
      "clear_harmonics_summary"},
     {"Test started--", "Test aborted.", "Test aborted. No verdict: the test was aborted."}, 7, "101100", "111111"},
    {"live completion stops the card too",
     [](RunFixture&) {},
     {"Started", "Completed"},
     join({StartClassA, {"AD_Stop"}, LiveEnd, {"save_test_summary End", "clear_harmonics_summary"}}),
     {"Test started--", "Test completed."}, 6, "101100", "111111"},
    {"a second Stop only stops the card",
     [](RunFixture&) {},
     {"Started", "Aborted", "Aborted"},
     join({StartClassA, {"AD_Stop"}, LiveEnd, {"save_test_summary End", "clear_harmonics_summary", "AD_Stop"}}),
     {"Test started--", "Test aborted.", "Test aborted. No verdict: the test was aborted."}, 7, "101100", "111111"},
    {"replay paused and continued",
     [](RunFixture& f) { f.replay(); },
     {"Started", "Paused", "Continued"},
     {"UpdateUIState Test Started", "Plot_ini", "UpdateUIState Test Completed", "clear_harmonics_summary"},
     {"Test replay started...", "Replay suspended.", "Test replay continued..."}, 5, "011010", "110011"},
    {"replay paused",
     [](RunFixture& f) { f.replay(); },
     {"Started", "Paused"},
     {"UpdateUIState Test Started", "Plot_ini", "UpdateUIState Test Completed", "clear_harmonics_summary"},
     {"Test replay started...", "Replay suspended."}, 8, "011001", "110111"},
    {"unknown state does nothing", [](RunFixture&) {}, {"ini", "Adborted", ""}, {}, {}, -99, "111111",
     "111111"},
};

// Carries only the row. The application state lives in the RunFixture made inside the test body.
class TransitionTable : public ::testing::TestWithParam<Transition> {};

// Checks come after the last state only, so calls and texts add up over all states while status
// and buttons show the final one. A live abort therefore expects three texts but only status 7.
TEST_P(TransitionTable, CallsTextsStatusAndButtons)
{
    const Transition& row = GetParam();
    RunFixture f;
    // Has to come before arrange, or it would undo the rows that turn automatic switching on.
    f.fakes.menus[RunMenu::AutoOnAndOff] = false;
    row.arrange(f);
    EndOfTest end(f.run);
    TestStateMachine machine(f.run, end);
    for (const auto& state : row.states)
        machine.set_test_state(state);

    EXPECT_EQ(f.fakes.calls, row.calls);
    EXPECT_EQ(f.fakes.statusTexts, row.statusTexts);
    EXPECT_EQ(f.app.TestStatus, row.TestStatus);
    EXPECT_EQ(bits(f.run.window(), &TestWindowModel::Button::Visible), row.visible);
    EXPECT_EQ(bits(f.run.window(), &TestWindowModel::Button::Enabled), row.enabled);
}

// gtest accepts only letters, digits and underscores in these names and needs them distinct, while
// the row names hold spaces and punctuation, so caseName converts them. Inside this namespace a
// bare testing means harlo::testing, which is why gtest's own is written with a leading ::.
INSTANTIATE_TEST_SUITE_P(StateMachine, TransitionTable, ::testing::ValuesIn(Transitions),
                         [](const auto& info) { return testing::caseName(info.param.name); });

// Members are initialised in the order declared, after the base that supplies run. Moving machine
// above end would hand it an object not yet constructed. Unlike the table, this leaves
// AutoOnAndOff as the fixture sets it.
struct Machine : RunFixture {
    EndOfTest end{run};
    TestStateMachine machine{run, end};
};

// The sign of powerState picks the indicator: 1 shows red, -1 shows green, and 0 hides the panel
// and leaves a single blank as text.
TEST(StateMachine, PowerIndicatorFollowsTheSourceOutput)
{
    // The padding is part of the expected text, since the comparison is exact. The blank of the
    // hidden case is spelled std::string(" ") because the three tuples in the braced list must
    // have one type.
    const std::string blanks(30, ' ');
    for (auto [state, visible, picture, text] :
         {std::tuple{int16_t(1), true, "red.bmp", "POWER IS ON" + blanks},
          std::tuple{int16_t(-1), true, "green.bmp", "POWER IS OFF" + blanks},
          std::tuple{int16_t(0), false, "", std::string(" ")}}) {
        Machine m;
        m.fakes.powerState = state;
        m.machine.set_test_state("Ini");
        EXPECT_EQ(m.fakes.panelVisible[3], visible) << state;
        EXPECT_EQ(m.fakes.panelPicture[3], picture) << state;
        EXPECT_EQ(m.fakes.panelText[3], text) << state;
        EXPECT_EQ(m.state.PowerSourceName, "Zarn 4500");
    }
}

TEST(StateMachine, IniTakesSourceSettingsAndAsksTheTestNumberOncePerRun)
{
    Machine m;
    // The settings are codes, not values: freq 1 must come out as 60.0, and voltage 2 must take
    // the 100.0 given in other_voltage.
    m.app.setup.freq = 1;
    m.app.setup.voltage = 2;
    m.app.setup.other_voltage = 100.0f;
    m.app.setup.Fix_option = 1;
    std::tm noon{};
    // std::tm counts years from 1900 and months from 0, so 11 is December.
    noon.tm_year = 2026 - 1900;
    noon.tm_mon = 11;
    noon.tm_mday = 14;
    noon.tm_hour = 12;
    // A negative value lets mktime work out daylight saving itself. At noon, an hour's shift
    // either way could not change the date being checked.
    noon.tm_isdst = -1;
    m.clock.setTime(std::chrono::system_clock::from_time_t(std::mktime(&noon)));
    m.machine.set_test_state("Ini");
    EXPECT_EQ(m.state.SourceFrequency, 60.0f);
    EXPECT_EQ(m.state.SourceVoltage, 100.0f);
    EXPECT_EQ(m.state.FixCode, 1);
    EXPECT_EQ(m.state.TestDate, std::chrono::year_month_day(std::chrono::year(2026), std::chrono::December,
                                                             std::chrono::day(14)));
    EXPECT_EQ(m.fakes.count("frmTestNumber"), 1);
    EXPECT_FALSE(m.run.window().Enabled);

    // Once answered, the window is not offered again.
    m.fakes.asked = true;
    // The first Ini has already logged frmTestNumber, so without clearing the log the count below
    // would find that old entry.
    m.fakes.calls.clear();
    m.machine.set_test_state("Ini");
    EXPECT_EQ(std::count(m.fakes.calls.begin(), m.fakes.calls.end(), "frmTestNumber"), 0);
}

// The projected end is the duration in minutes turned into seconds, plus the wait time in force.
// For categories 1 and 2 a wait of 0 or -3 is replaced by 10: 2.5 minutes give 150 + 10 = 160. A
// wait of 60 is kept, giving 600 + 60 = 660, and category 0 keeps its 0, giving 60.
TEST(StateMachine, LiveStartArmsTheCountdownAndProjectsTheEnd)
{
    struct Case {
        int16_t category;
        int16_t waitTime;
        float duration;
        int16_t waitAfter;
        int64_t projectedEnd; // seconds after TestStartTime
    };
    for (const Case& c : {Case{1, 0, 2.5f, 10, 160}, Case{2, -3, 10.0f, 10, 610}, Case{0, 0, 1.0f, 0, 60},
                          Case{1, 60, 10.0f, 60, 660}}) {
        Machine m;
        if (c.category == 2)
            m.useFlickerWindow();
        m.app.setup.test_cat = c.category;
        m.app.setup.Wait_Time = c.waitTime;
        m.app.setup.test_input.duration = c.duration;
        // Blocks left waiting from before the start. The backlog must be 0 afterwards, so that old
        // data does not count towards the new test.
        m.fakes.queued = 3;
        m.machine.set_test_state("Started");
        EXPECT_EQ(m.app.setup.Wait_Time, c.waitAfter);
        EXPECT_EQ((m.state.TestEndTime - m.app.TestStartTime).count(), c.projectedEnd);
        EXPECT_TRUE(m.run.window().AD_timer.Enabled);
        EXPECT_EQ(m.run.window().AD_timer.Interval, 250);
        EXPECT_FALSE(m.run.window().replay_timer.Enabled);
        EXPECT_EQ(m.fakes.backlog(), 0);
        EXPECT_EQ(m.run.window().uiEnabled, false);
        EXPECT_EQ(m.run.window().Display0[0].Caption[1], "1");
        EXPECT_EQ(m.run.window().Display0[3].Caption[0], " Start time");
        EXPECT_EQ(m.run.window().Display0[3].Caption[1], "10:00:00");
    }
}

// Three cases: nothing stored, so a 30 second measurement is set up; values stored, so they are
// copied to ini and accepted at once; and an air conditioner, whose stored value is copied without
// being marked accepted.
TEST(StateMachine, FixedValueRunKeepsStoredValuesOrMeasuresForThirtySeconds)
{
    Machine measuring;
    measuring.app.setup.test_class = 2;
    measuring.app.setup.C_Fixed = 1;
    measuring.machine.set_test_state("Started");
    EXPECT_EQ(measuring.app.setup.fixed_dura, 30);
    EXPECT_FALSE(measuring.fakes.fixedAccepted);
    EXPECT_EQ(measuring.app.CurrentTestNum, 0); // a measuring run takes no test number

    Machine reusing;
    reusing.app.setup.test_class = 3;
    reusing.app.setup.D_Fixed = 1;
    reusing.setupState.FixedValue1 = {250.0f, 251.0f, 252.0f};
    reusing.setupState.FixedValue2 = {0.9f, 0.8f, 0.7f};
    reusing.machine.set_test_state("Started");
    EXPECT_TRUE(reusing.fakes.fixedAccepted);
    EXPECT_EQ(reusing.app.setup.fixed_dura, 0);
    // Exact float comparison works here because the values are expected to be carried over
    // unchanged. One element of each array is checked, at different positions.
    EXPECT_EQ(reusing.app.ini.fixed_value1[2], 252.0f);
    EXPECT_EQ(reusing.app.ini.fixed_value2[0], 0.9f);

    // Sets no test_class or fixed-value flag; the copy is expected from Air_Conditioner and
    // Limit_Type alone.
    Machine airConditioner;
    airConditioner.app.Air_Conditioner = 1;
    airConditioner.app.setup.Limit_Type = 1;
    airConditioner.setupState.FixedValue1 = {700.0f, 0, 0};
    airConditioner.machine.set_test_state("Started");
    EXPECT_EQ(airConditioner.app.ini.fixed_value1[0], 700.0f);
    EXPECT_FALSE(airConditioner.fakes.fixedAccepted);
}

// A start that fails here must take back what it already did: status 0, timer off, user interface
// enabled again and Start visible, with no start summary saved for a test that never ran.
TEST(StateMachine, ASessionThatDoesNotOpenLeavesTheTestUnstarted)
{
    Machine m;
    m.fakes.sessionOpens = false;
    m.machine.set_test_state("Started");
    EXPECT_EQ(m.app.TestStatus, 0);
    EXPECT_FALSE(m.run.window().AD_timer.Enabled);
    EXPECT_TRUE(m.run.window().uiEnabled);
    // The test counts as ended although it never ran, and the Aborted sent below must then add no
    // harlo_termination.
    EXPECT_TRUE(m.state.TestEnded);
    EXPECT_TRUE(m.run.window().cmdGraphics[StartButton].Visible);
    EXPECT_EQ(std::count(m.fakes.calls.begin(), m.fakes.calls.end(), "save_test_summary Start"), 0);
    // Checked before Aborted is sent, since that may add calls of its own. The front panel must be
    // released as the last step of giving up.
    EXPECT_EQ(m.fakes.calls.back(), "set_front_panel 0");

    // Stop can still be pressed: nothing is ended twice.
    m.machine.set_test_state("Aborted");
    EXPECT_EQ(std::count(m.fakes.calls.begin(), m.fakes.calls.end(), "harlo_termination"), 0);
}

// Replay takes number and time from what was stored: test 41 stays 41, and 9 * 3600 + 5 * 60 + 7 =
// 32707 seconds must read 09:05:07, with leading zeros.
TEST(StateMachine, ReplayStartShowsTheStoredStartAndArmsTheReplayTimer)
{
    Machine m;
    m.replay();
    m.app.CurrentTestNum = 41;
    m.app.TestStartTime = std::chrono::seconds(9 * 3600 + 5 * 60 + 7);
    // A leftover count, so that the 0 expected below has to come from the start itself.
    m.rings.RecallCount = 12;
    // Left running as if by an earlier live test. The replay start must switch it off as well as
    // arm its own timer, so that only one of the two is running.
    m.run.window().AD_timer.Enabled = true;
    m.machine.set_test_state("Started");
    EXPECT_EQ(m.run.window().Display0[0].Caption[1], "41");
    EXPECT_EQ(m.run.window().Display0[3].Caption[1], "09:05:07") << "the one time form of every window";
    EXPECT_FALSE(m.run.window().AD_timer.Enabled);
    EXPECT_TRUE(m.run.window().replay_timer.Enabled);
    EXPECT_EQ(m.rings.RecallCount, 0);
    EXPECT_EQ(m.rings.ReplayWindow, -1);
    EXPECT_TRUE(m.run.window().ProgressBar.Visible);
}

} // namespace
} // namespace harlo::testing
