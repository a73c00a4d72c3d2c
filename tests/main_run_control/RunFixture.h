/*
 * Stands in for all the services a test run talks to, so that run control can be driven without a
 * source, a card or a window. One fake object implements the eight service interfaces, answers
 * from plain fields the test sets beforehand, and records what the run asked of it. The fixture
 * passes that same object to the run context once per interface, next to the application, setup
 * and run state, so a test acts on the run through these shared objects and then reads the log.
 * Hooks fired by source commands and event pumps let a test change things while the run is under
 * way.
 */
#pragma once

#include "AppState.h"
#include "Clock.h"
#include "EventPump.h"
#include "FixedReferenceValues.h"
#include "RunContext.h"
#include "SetupState.h"
#include "TempFolder.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace harlo::testing {

// Every call the test run makes on the services around it, in order, in one
// log; results and record contents as each test programs them.
class RunFakes final : public RunHost,
                       public RunMainWindow,
                       public RunSource,
                       public RunAcquisition,
                       public RunAnalysis,
                       public RunLibrary,
                       public RunDisplay,
                       public RunTables {
public:
    // An entry is the call's name followed by its arguments as text, such as "relay 2". Status
    // texts, messages, monitor lines and started programs go to their own containers instead, and
    // plain queries such as PowerIsOn or backlog leave no entry.
    std::vector<std::string> calls;
    std::vector<std::string> statusTexts; // panel 1, in order
    // Holds just the latest text of each panel, which statusText reads back; a panel never written
    // reads as empty.
    std::map<int, std::string> panelText;
    std::map<int, bool> panelVisible;
    std::map<int, std::string> panelPicture;
    std::map<RunMenu, bool> menus;
    std::vector<std::string> monitorLines;
    std::vector<std::string> messages; // shown to the operator
    // One entry per start, the program's path first and its arguments after it, recorded even when
    // startSucceeds is false.
    std::vector<std::vector<std::string>> startedPrograms;
    bool startSucceeds = true;
    bool asked = false;
    bool hasTestData = true;

    // Independent of the two results below: switching the output does not change it, so a test
    // that needs it to follow sets it itself, for example from onSourceCall.
    bool powerIsOn = false;
    int16_t powerState = -1;   // check_power_on
    int16_t switchResult = 1;  // turn_power_on
    std::string sourceName = "Zarn 4500";
    bool lostLink = false;
    // The message the link told its loss with, as the box shows it.
    std::string lostLinkMessage =
        "Source control failure.  Please check.\r\nThe link to the source at IP address 192.0.2.7 stopped answering.";
    // What the source does at a command (its link goes, say), by the call.
    std::function<void(const std::string& call)> onSourceCall;

    int32_t card = 0;
    // The backlog is queued less processed: 5 queued and 2 processed leave 3. Dropping it raises
    // processed to queued, while a reset sets both to 0.
    int32_t queued = 0;
    int32_t processed = 0;
    // Sum of the delays asked for, not the last one: 100 and then 50 leave 150.
    int32_t nextTick = 0;

    bool fixedAccepted = false;
    bool sessionOpens = true;
    int32_t terminationResult = 0; // what the session's end reports
    // initializing: advances the test number unless measuring fixed values,
    // and marks the session open as the analysis does; harlo_termination
    // marks a live test's session closed.
    AppState* app = nullptr;
    RunState* state = nullptr;
    std::chrono::seconds startTime{36000};
    // harlo_replay / harlo_flicker_replay: the stored records, one per call;
    // the end of the file after the last.
    std::vector<std::function<void(AnalysisRecords&)>> storedRecords;
    // Index of the next stored record to hand out; setting it back to 0 replays them from the
    // start.
    std::size_t replayed = 0;
    int32_t replayEnd = 1; // what the replay reports after the last stored record

    // While empty, lastTestNumber reports false and leaves the caller's number as it was.
    std::optional<int32_t> lastNumber;
    std::function<void()> onPump; // what an event pump runs

    // Compares whole entries, arguments included: counting "relay 1" does not count "relay 10",
    // and "relay" alone finds nothing.
    int count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }

    // RunHost
    std::string statusText(int panel) const override
    {
        // Uses find because operator[] would insert an entry and cannot be called in a const
        // method.
        const auto found = panelText.find(panel);
        return found == panelText.end() ? std::string() : found->second;
    }
    void setReadingValue(int index, const std::string& text) override
    {
        calls.push_back("Display0 " + std::to_string(index) + " " + text);
    }
    void placeInstructionWindow() override {}
    void setCurrentReadingVisible(bool) override {}
    void setCurrentReading(const std::string&) override {}
    void setInstruction(const std::string&) override {}
    void showInstruction(const std::string&) override {}
    void unloadInstructionWindow() override {}
    void hideInstructionWindow() override {}
    void showFixedValues(const FixedReferenceValues&) override {}
    void unloadFixedValues() override {}
    void setStatusText(int panel, const std::string& text) override
    {
        panelText[panel] = text;
        if (panel == 1)
            statusTexts.push_back(text);
    }
    void setStatusVisible(int panel, bool visible) override { panelVisible[panel] = visible; }
    void setStatusPicture(int panel, const std::filesystem::path& picture) override
    {
        // Keeps the file name without its folder, so that expectations do not depend on where the
        // program folder lies.
        panelPicture[panel] = picture.filename().string();
    }
    // A menu the test never set is entered as unchecked by operator[], so menus start out off.
    bool menuChecked(RunMenu menu) override { return menus[menu]; }
    void UpdateUIState(const std::string& state) override { calls.push_back("UpdateUIState " + state); }
    bool HasTestData() override { return hasTestData; }
    void enableTimer1() override { calls.push_back("Timer1"); }
    void refreshStatusWindow() override { calls.push_back("info_update"); }
    void beep() override { calls.push_back("beep"); }
    void showBanner() override { calls.push_back("banner"); }
    bool startProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments) override
    {
        std::vector<std::string> argv{program.string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        startedPrograms.push_back(argv);
        return startSucceeds;
    }
    void showMessage(const std::string& text) override { messages.push_back(text); }
    void closeTest() override { calls.push_back("File > Close"); }
    void closeProgram(int exitCode) override { calls.push_back("close program " + std::to_string(exitCode)); }
    void setMonitorText(int, const std::string&) override {}
    void addMonitorLine(const std::string& line) override { monitorLines.push_back(line); }
    bool testNumberAsked() override { return asked; }
    void openTestNumberWindow() override { calls.push_back("frmTestNumber"); }

    // RunSource
    void renew() override { calls.push_back("new objSource"); }
    bool PowerIsOn() override { return powerIsOn; }
    int32_t check_source() override
    {
        // Logged directly and not through sourceCall, so onSourceCall does not fire for it.
        calls.push_back("check_source");
        return 0;
    }
    int16_t check_power_on() override
    {
        // The hook runs before the result is read, so a hook that sets powerState decides what
        // this very call returns.
        sourceCall("check_power_on");
        return powerState;
    }
    int16_t turn_power_on(bool on) override
    {
        sourceCall(on ? "turn_power_on on" : "turn_power_on off");
        return switchResult;
    }
    void set_front_panel(int16_t lock) override { sourceCall("set_front_panel " + std::to_string(lock)); }
    void set_source_impedence() override { calls.push_back("set_source_impedence"); }
    std::string source_name() override { return sourceName; }
    bool linkLost() override { return lostLink; }
    std::string linkLostMessage() override { return lostLink ? lostLinkMessage : std::string(); }

    // RunAcquisition
    void Prepare() override { calls.push_back("AD.Prepare"); }
    void AD_Stop() override { calls.push_back("AD_Stop"); }
    int32_t cardCode() override { return card; }
    void setRelayLevel(int level) override { calls.push_back("relay " + std::to_string(level)); }
    int32_t backlog() override { return queued - processed; }
    void dropBacklog() override { processed = queued; }
    void resetCounters() override { queued = processed = 0; }
    void delayNextTick(int32_t milliseconds) override { nextTick += milliseconds; }

    // RunAnalysis
    void ini_prepare() override { calls.push_back("ini_prepare"); }
    bool initializing(int32_t classCode) override
    {
        calls.push_back("initializing " + std::to_string(classCode));
        // Class codes 30 and 40 keep the test number and start time. With CurrentTestNum at 7,
        // class code 0 makes it 8, and a session that fails to open leaves it at 7.
        if (sessionOpens && app && classCode != 30 && classCode != 40) {
            ++app->CurrentTestNum;
            app->TestStartTime = startTime;
        }
        // Outside the condition above, so the session is marked open for class codes 30 and 40
        // too.
        if (sessionOpens && state)
            state->SessionOpen = true;
        return sessionOpens;
    }
    bool FixedAccepted() override { return fixedAccepted; }
    void setFixedAccepted(bool accepted) override { fixedAccepted = accepted; }
    int32_t harlo_termination() override
    {
        calls.push_back("harlo_termination");
        // Goes by the mode at the time of the call: in mode 2 the session closes whatever
        // terminationResult says, and in a replay SessionOpen stays as it is.
        if (state && app && app->TestMode == 2)
            state->SessionOpen = false;
        return terminationResult;
    }
    int32_t harlo_replay(AnalysisRecords& records) override { return nextStored(records); }
    int32_t harlo_flicker_replay(AnalysisRecords& records) override { return nextStored(records); }

    // RunDisplay
    void Plot_ini() override { calls.push_back("Plot_ini"); }
    void display_data() override { calls.push_back("display_data"); }
    void display_plots() override { calls.push_back("display_plots"); }
    void display_flicker_data() override { calls.push_back("display_flicker_data"); }
    void display_flicker_plots() override { calls.push_back("display_flicker_plots"); }
    void show_class() override { calls.push_back("show_class"); }

    // RunTables
    void Get_limits() override { calls.push_back("Get_limits"); }
    void SaveSetup() override { calls.push_back("SaveSetup Database"); }
    bool lastTestNumber(int32_t& number) override
    {
        calls.push_back("last test_num");
        if (lastNumber)
            number = *lastNumber;
        return lastNumber.has_value();
    }
    void save_test_summary(const char* action) override { calls.push_back(std::string("save_test_summary ") + action); }
    void save_harmonics_summary() override { calls.push_back("save_harmonics_summary"); }
    void clear_harmonics_summary() override { calls.push_back("clear_harmonics_summary"); }
    void save_flicker_summary() override { calls.push_back("save_flicker_summary"); }

private:
    void sourceCall(const std::string& call)
    {
        // Logged before the hook runs, so the hook finds its own call last in the log and whatever
        // it causes comes after it.
        calls.push_back(call);
        if (onSourceCall)
            onSourceCall(call);
    }
    int32_t nextStored(AnalysisRecords& records)
    {
        // With two stored records the first two calls return 0 and the third, like each one after
        // it, returns replayEnd without touching the records. Both replay calls draw on this one
        // sequence.
        if (replayed >= storedRecords.size())
            return replayEnd;
        storedRecords[replayed++](records);
        return 0;
    }
};

// Runs what the test queued whenever the run lets events run.
class ScriptedPump final : public EventPump {
public:
    explicit ScriptedPump(RunFakes& fakes) : fakes_(fakes) {}
    void pump() override
    {
        // Counted before the hook, so a hook that reads the count sees 1 during the first pump.
        ++pumps;
        if (fakes_.onPump)
            fakes_.onPump();
    }
    int pumps = 0;

private:
    RunFakes& fakes_;
};

// A test run on fakes: program folder in a temporary folder, a virtual
// clock, the harmonics test window, and a single-phase Class A harmonics
// live test set up.
struct RunFixture {
    // Members are built in the order declared and destroyed in reverse. The folder must come
    // before the environment variable that takes its path, and the states, fakes, clock and pump
    // before the run context that is given them.
    TempFolder folder;
    ScopedEnv home{"HARLO_HOME", folder.path().string()};
    AppState app;
    SetupState setupState;
    RunState state;
    // A reference to the pointer itself, not to the records, so it still holds good when the run
    // allocates or replaces them.
    std::unique_ptr<AnalysisRecords>& records = state.records;
    RecallRings& rings = state.recall;
    TestWindowModel harmonicsWindow = TestWindowModel::harmonics();
    TestWindowModel flickerWindow = TestWindowModel::flicker();
    RunFakes fakes;
    VirtualClock clock{1000};
    ScriptedPump pump{fakes};
    // The eight mentions of fakes fill one service interface each. Since they are one object, the
    // log keeps the order of calls across different services.
    RunContext run{app,   setupState, state, &harmonicsWindow, fakes, fakes, fakes, fakes,
                   fakes, fakes,      fakes, fakes,            clock, pump};

    RunFixture()
    {
        // Without these two pointers initializing and harlo_termination would still log and return
        // their results, but change neither the test number nor SessionOpen.
        fakes.app = &app;
        fakes.state = &state;
        app.TestMode = 2;
        app.Interactive = true;
        app.RecallSize = 500;
        app.setup.test_cat = 1;
        app.setup.test_class = 0;
        app.setup.freq = 0;
        app.setup.voltage = 1;
        app.setup.load_type = 0;
        app.setup.Wait_Time = 0;
        app.setup.Interface_method = 1;
        app.setup.save_code = 3;
        app.setup.test_input.duration = 2.5f;
    }

    // Category and window change together, so that the setup and the window the run writes to
    // agree; call it before starting the run.
    void useFlickerWindow()
    {
        app.setup.test_cat = 2;
        run.TestWindow = &flickerWindow;
    }
    // Changes the mode alone. Until the test fills storedRecords, the first replay call already
    // reports the end.
    void replay() { app.TestMode = 1; }

    std::string outputDat() const
    {
        // Binary mode keeps line ends as written, so a test can compare exact bytes. A missing
        // file reads as an empty string, the same as an empty one.
        std::ifstream in(folder.path() / "output.dat", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

} // namespace harlo::testing
