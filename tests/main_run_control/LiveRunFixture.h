#pragma once

// Tests run the way the program runs them, in virtual time: the simulated
// NI-DAQmx card of the demonstration with its calibration, the analysis
// library itself, the test database, the setup's acceptance and a test
// window's controls; no source under computer control.

#include "AcquisitionService.h"
#include "AcquisitionTesting.h"
#include "AppState.h"
#include "CardRelayLine.h"
#include "Database.h"
#include "ModSetup.h"
#include "MiscLimits.h"
#include "Paths.h"
#include "Recordset.h"
#include "ReplayOpening.h"
#include "SetupAcceptance.h"
#include "SetupFormModel.h"
#include "SetupNeighbours.h"
#include "SetupTextFile.h"
#include "SourceControlPanel.h"
#include "SourceLink.h"
#include "SourceState.h"
#include "TempFolder.h"
#include "TerminationSignals.h"
#include "TestRun.h"
#include "ZarnlAnalysisLibrary.h"
#include "clsSetup.h"

#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace harlo::testing {

namespace fs = std::filesystem;

// The demonstration card's signal: 230 V at 50 Hz, a load of 5 A with 1.2 A
// of the 3rd, 0.6 A of the 5th and 0.3 A of the 7th harmonic (RMS values).
constexpr double SupplyVolts = 230.0;
constexpr double LoadFundamental = 5.0;
constexpr double LoadRms = 5.185556864985669; // sqrt(25 + 1.44 + 0.36 + 0.09)

// The main window and the operator's windows, recording what they were
// shown and asked.
class RecordingHost final : public TestRunHost {
public:
    std::map<int, std::string> panels;
    std::vector<std::string> statusHistory;
    std::vector<std::string> monitorLines;
    std::vector<std::string> uiStates;
    std::vector<std::string> messages;
    // The operator's prompt window, one line an action: "unload", "place",
    // "hide", "text " and its text, "show " and its caption.
    std::vector<std::string> promptWindow;
    int testsClosed = 0; // File > Close
    std::vector<int> programClosings; // exit codes
    int timer1 = 0;
    std::set<RunMenu> checkedMenus;
    int displays = 0;
    std::function<void(int index)> onMonitorText; // what runs as a debug monitor box is written
    std::vector<std::vector<std::string>> startedPrograms; // the program, then its arguments
    // What starts a program; without it every start succeeds and nothing runs.
    std::function<bool(const fs::path& program, const std::vector<std::string>& arguments)> onStartProgram;
    std::function<void()> onRefreshStatusWindow;  // what the end of a test refreshes
    // What the charts' set-up and a flicker window's display run.
    std::function<void()> onPlotIni;
    std::function<void()> onFlickerPlots;
    std::function<void()> onDisplayData; // what a harmonics window's display meets

    std::string statusText(int panel) const override
    {
        const auto found = panels.find(panel);
        return found == panels.end() ? std::string() : found->second;
    }
    void setStatusText(int panel, const std::string& text) override
    {
        panels[panel] = text;
        if (panel == 1)
            statusHistory.push_back(text);
    }
    void setStatusVisible(int, bool) override {}
    void setStatusPicture(int, const fs::path&) override {}
    void setMonitorText(int index, const std::string&) override
    {
        if (onMonitorText)
            onMonitorText(index);
    }
    void addMonitorLine(const std::string& line) override { monitorLines.push_back(line); }
    void Plot_ini() override
    {
        if (onPlotIni)
            onPlotIni();
    }
    void display_data() override
    {
        ++displays;
        if (onDisplayData)
            onDisplayData();
    }
    void display_plots() override {}
    void display_flicker_data() override { ++displays; }
    void display_flicker_plots() override
    {
        if (onFlickerPlots)
            onFlickerPlots();
    }
    void setReadingValue(int, const std::string&) override {}
    void placeInstructionWindow() override { promptWindow.push_back("place"); }
    void setCurrentReadingVisible(bool) override {}
    void setCurrentReading(const std::string&) override {}
    void setInstruction(const std::string& text) override { promptWindow.push_back("text " + text); }
    void showInstruction(const std::string& caption) override { promptWindow.push_back("show " + caption); }
    void unloadInstructionWindow() override { promptWindow.push_back("unload"); }
    void hideInstructionWindow() override { promptWindow.push_back("hide"); }
    void showFixedValues(const FixedReferenceValues&) override {}
    void unloadFixedValues() override {}

    bool menuChecked(RunMenu menu) override { return checkedMenus.count(menu) != 0; }
    void UpdateUIState(const std::string& state) override { uiStates.push_back(state); }
    bool HasTestData() override { return true; }
    void enableTimer1() override { ++timer1; }
    void refreshStatusWindow() override
    {
        if (onRefreshStatusWindow)
            onRefreshStatusWindow();
    }
    void beep() override {}
    void showBanner() override {}
    bool startProgram(const fs::path& program, const std::vector<std::string>& arguments) override
    {
        startedPrograms.push_back({program.string()});
        startedPrograms.back().insert(startedPrograms.back().end(), arguments.begin(), arguments.end());
        return onStartProgram ? onStartProgram(program, arguments) : true;
    }
    void showMessage(const std::string& text) override { messages.push_back(text); }
    void closeTest() override { ++testsClosed; }
    void closeProgram(int exitCode) override { programClosings.push_back(exitCode); }
    bool testNumberAsked() override { return true; }
    void openTestNumberWindow() override {}

    void showSavingWarning(int16_t) override {}
    void unloadSavingWarning() override {}
    void showMonitor() override {}
};

// The setup form's model, loaded on first use like the form, with what its
// rules reach outside it.
class Forms final : public SetupFormAccess {
public:
    SetupFormModel& frmSetup() override
    {
        if (!model)
            model = std::make_unique<SetupFormModel>(links);
        return *model;
    }
    void unloadSetupForm() override { model.reset(); }
    SetupFormLinks links;
    std::unique_ptr<SetupFormModel> model;
};

// The setup's neighbours: accepting a setup prepares the test in the run's
// window; the rest of the program is not needed here.
class RunNeighbours final : public SetupNeighbours {
public:
    TestRun* run = nullptr;
    AcquisitionService* acquisition = nullptr;
    const AppState* app = nullptr;
    void DisplayFreqClicked(int16_t) override {}
    void UpdateUIState(std::string_view) override {}
    void setMenuEnabled(std::string_view, bool) override {}
    void showHelp(int32_t) override {}
    bool startProgram(const std::string&) override { return false; }
    int16_t CardCode() override { return DaqmxCard; }
    bool ThreePhaseSystem() override { return false; }
    std::optional<std::string> acquisitionRefusal() override
    {
        return acquisition->objAD().refusal(AcquisitionSetup::from(app->setup, 0));
    }
    void unloadTestWindow(TestWindowKind) override { run->unload(); }
    void showTestWindow(TestWindowKind, const std::string&) override {}
    void showInrushReadings() override {}
    void copyCharts(TestWindowKind, bool) override {}
    void prepareTest(TestWindowKind window) override { run->prepare(window); }
    void showInstructionWindow(const std::optional<std::string>&, const std::string&) override {}
    void unloadInstructionWindow() override {}
    void setFixedValuesAccepted(bool) override {}
    bool testNumberRequested() override { return false; }
    void showTestNumberWindow() override {}
    void clearPowerIsOn() override {}
    bool sourceNeedsCompensation() override { return false; }
    int16_t InterfaceType() override { return 0; }
    void setInterfaceType(int16_t) override {}
    std::string identifySource(int16_t, const std::string&, const std::string&) override { return {}; }
    void setSerialLink(int16_t, int32_t) override {}
    void serialLink(int16_t&, int32_t&) override {}
    void linkSettingsChanged() override {}
    void viewBus() override {}
};

// What the interface does while a test or replay lets events run: here,
// whatever the test asks for.
class ScriptedEvents final : public EventPump {
public:
    void pump() override
    {
        ++pumps;
        if (onPump)
            onPump(pumps);
    }
    std::function<void(int pumps)> onPump;
    int pumps = 0;
};

// The operator's run-mode choice at start-up: the card that was found, or
// simulation from the recordings.
class RealWhenFound final : public RunModeSelector {
public:
    RealWhenFound(AcquisitionService& acquisition, AppState& app, bool simulation = false)
        : acquisition_(acquisition), app_(app), simulation_(simulation)
    {
    }
    int32_t SelectRunMode(std::optional<int32_t>) override
    {
        const CardProbe probe = acquisition_.DetectADCard();
        if (simulation_) {
            acquisition_.setNoCard();
            app_.RealAD = false;
            app_.SimuMode = 1;
            app_.ModeText = ModeSimuOrReplay;
            return 0;
        }
        app_.RealAD = true;
        app_.ModeText = ModeRealTest;
        return probe.serial;
    }

private:
    AcquisitionService& acquisition_;
    AppState& app_;
    bool simulation_;
};

class LiveRunTest : public AcquisitionTest {
protected:
    void SetUp() override
    {
        AcquisitionTest::SetUp();
        Clock::install(&clock);
        EventPump::install(&events);
        Paths::prepareProgramFolder();
        fs::create_directories(Paths::systemFolder());
        std::ofstream(Paths::inProgram(Paths::CardTypeFile)) << cardWord() << "\r\n";
        writeSimCard();
        writeCalibration();
        database = std::make_unique<db::Database>(db::Database::testDatabaseFile(), db::DatabaseKind::Test);
        app.TestDb = database.get();
        // The dmax list stores its limit as the program's setup forms do.
        forms.links.writeDmaxLimit = [this](float percent) {
            writeDmaxLimit(*database, app.setup.limit_table, percent);
        };
        app.Interactive = false;
        app.DisplayRate = 1;
        acquisition = std::make_unique<AcquisitionService>(app);
        RealWhenFound selector(*acquisition, app, simulationMode());
        acquisition->LoadCalibration(Paths::inSystem(Paths::CalibrationImportFile), selector);
        ASSERT_EQ(acquisition->card.CardCode, expectedCard());
        relay = std::make_unique<CardRelayLine>(acquisition->drivers(), acquisition->card, acquisition->objAD());
        run = std::make_unique<TestRun>(TestRunParts{app, setupState, objSetup, acquisition->objAD(), relay.get(),
                                                     panel, sourceState, link, host,
                                                     acquisition->calibration,
                                                     clock, events,
                                                     [this](const setup_struct& setup, const harlo_ini& ini) {
                                                         acquisition->analysisOpened(setup, ini);
                                                     }});
        neighbours.run = run.get();
        neighbours.acquisition = acquisition.get();
        neighbours.app = &app;
    }
    // The demonstration's NI-DAQmx card; a test may give it another family
    // or another signal, or run in simulation mode.
    virtual std::string cardWord() const { return "MNI"; }
    virtual int32_t expectedCard() const { return DaqmxCard; }
    virtual bool simulationMode() const { return false; }
    virtual void writeCalibration()
    {
        fs::copy_file(fs::path(HARLO_DEMO_DIR) / "HARLO calibration.dat",
                      Paths::inSystem(Paths::CalibrationOutputFile));
    }
    virtual void writeSimCard()
    {
        fs::copy_file(fs::path(HARLO_DEMO_DIR) / "simcard.ini", Paths::inProgram(Paths::SimCardFile));
    }
    // The demonstration's card with the `[signal]` section's lines given.
    static void writeSimCardSignal(const std::string& signal)
    {
        std::ofstream(Paths::inProgram(Paths::SimCardFile))
            << "[card]\nfamily = DAQmx\nmax_rate = 250000\nserial = 48879\ndevices = Dev1\n[signal]\n" << signal;
    }
    // The card on a 230 V, 50 Hz supply with a load of `amps` A in phase
    // with its voltage.
    static void writeResistiveLoadCard(const std::string& amps)
    {
        writeSimCardSignal("frequency = 50\nvoltage = 230\ncurrent = " + amps + "\ncurrent_angle = 0\n");
    }
    // The card on a 50 Hz supply of `volts` (230 V unless given), with a
    // load of 5 A, whose voltage changes rectangularly by `percent` % at
    // `hertz`.
    static void writeRectangularlyModulatedCard(const std::string& hertz, const std::string& percent,
                                                const std::string& volts = "230")
    {
        std::ofstream(Paths::inProgram(Paths::SimCardFile))
            << "[card]\nfamily = DAQmx\nmax_rate = 250000\nserial = 48879\ndevices = Dev1\n"
               "[signal]\nfrequency = 50\nvoltage = "
            << volts << "\ncurrent = 5\nmodulation = rectangular\nmodulation_frequency = " << hertz
            << "\nmodulation_percent = " << percent << "\n";
    }

    void TearDown() override
    {
        run.reset();
        relay.reset();
        acquisition.reset();
        app.TestDb = nullptr;
        database.reset();
        Clock::install(nullptr);
        EventPump::install(nullptr);
        AcquisitionTest::TearDown();
    }

    // The demonstration's steady-state Class A setup, accepted as the setup
    // form takes it, with the test's length and category changed and what
    // `adjust` changes. The test is prepared in its window.
    void acceptSetup(int16_t testCategory, float minutes, int16_t interfaceMethod = 0,
                     const std::function<void(setup_struct&)>& adjust = {})
    {
        SetupFileContent content;
        const SetupFileResult loaded =
            SetupTextFile::load(fs::path(HARLO_DEMO_DIR) / "Steady_A.harlo_setup", content);
        ASSERT_TRUE(loaded.ok) << loaded.error;
        app.setup = content.setup;
        app.setup.test_cat = testCategory;
        app.setup.default_input.duration = minutes;
        app.setup.test_input.duration = minutes;
        app.setup.Wait_Time = 0;
        app.setup.Interface_method = interfaceMethod;
        if (adjust)
            adjust(app.setup);
        app.TestMode = 2;
        ASSERT_TRUE(acceptance.ByPass("File"));
        ASSERT_TRUE(run->loaded());
    }

    // A setup file taken over as the program takes one over at its start:
    // `source` (the demonstration's file unless given) without countdown,
    // with a test of 3 s and the lines given, loaded and accepted.
    void takeOverSetupFile(std::map<std::string, std::string> lines,
                           const fs::path& source = fs::path(HARLO_DEMO_DIR) / "Steady_A.harlo_setup")
    {
        lines.emplace("Wait Time", "0");
        lines.emplace("Default duration", "0.05");
        std::ifstream in(source, std::ios::binary);
        std::string text(std::istreambuf_iterator<char>(in), {});
        for (const auto& [key, value] : lines) {
            const std::size_t at = text.find("\n" + key + " = ");
            ASSERT_NE(at, std::string::npos) << key;
            const std::size_t end = text.find('\r', at);
            text.replace(at + 1, end - at - 1, key + " = " + value);
        }
        fs::path file = Paths::inProgram("Taken_over.harlo_setup");
        std::ofstream(file, std::ios::binary) << text;
        ASSERT_TRUE(SetupFile("Load", file, app, setupState));
        app.TestMode = 2;
        ASSERT_TRUE(acceptance.ByPass("File"));
    }

    // Presses Start and lets the acquisition timer tick until the test is over.
    void runLiveTest()
    {
        run->Start();
        ticksToTheEnd();
    }
    void ticksToTheEnd()
    {
        for (int tick = 0; run->acquisitionDue(); ++tick) {
            ASSERT_LT(tick, 1000) << "the test does not end";
            clock.advance(250);
            run->AD_timer_tick();
        }
    }

    // Three ticks into the started test (the countdown is over), the
    // operator's Stop, then the test to its end. The acquisition runs inside
    // a tick: Stop comes from the interface while it runs.
    void stopAfterThreeTicks()
    {
        for (int tick = 0; tick < 3; ++tick) {
            clock.advance(250);
            run->AD_timer_tick();
        }
        run->Stop();
        ticksToTheEnd();
    }

    // A command file of `groups` groups, each setting the source's voltage,
    // opened as the main window opens it for an unattended run.
    void openCommandGroups(int groups)
    {
        std::ofstream commands(Paths::inProgram("commands.lst"));
        for (int group = 0; group < groups; ++group)
            commands << "1,0\r\nVOLT 230\r\n";
        commands << "0\r\n";
        commands.close();
        ASSERT_TRUE(app.commandFile.open(Paths::inProgram("commands.lst")));
    }
    void openTwoCommandGroups() { openCommandGroups(2); }

    // Opens the stored test as the test list does and replays it in its
    // window; Continue follows every pause.
    void replayTest(const std::string& dataFile, TestWindowKind kind = TestWindowKind::Harmonics)
    {
        ZarnlAnalysisLibrary library;
        ASSERT_TRUE(openStoredTest(app, library, dataFile, ""));
        objSetup.retrieve();
        run->prepare(kind);
        run->Start();
        for (int tick = 0; run->replayDue(); ++tick) {
            ASSERT_LT(tick, 10) << "the replay does not end";
            run->replay_timer_tick();
            if (app.TestStatus == 8) {
                ++pauses;
                run->Continue();
            }
        }
    }
    int pauses = 0;

    // The rows of a results table, each as its values' texts.
    std::vector<std::vector<std::string>> rows(db::Source table)
    {
        std::vector<std::vector<std::string>> all;
        db::Recordset records(*database, table);
        const int fields = int(records.definition().columns.size());
        if (records.recordCount() == 0)
            return all;
        for (records.moveFirst(); !records.eof(); records.moveNext()) {
            std::vector<std::string> row;
            for (int f = 0; f < fields; ++f)
                row.push_back(records.value(f).toString().toStdString());
            all.push_back(row);
        }
        return all;
    }

    // One statistic ("mean", "HIGH" or "LOW") of a parameter of Rms_summary,
    // of each phase in the table's order.
    std::vector<double> rmsStatisticOfEachPhase(const std::string& parameter, const char* statistic)
    {
        std::vector<double> values;
        db::Recordset records(*database, db::Source::RmsSummary);
        if (records.recordCount() == 0)
            return values;
        for (records.moveFirst(); !records.eof(); records.moveNext())
            if (records.value("Parameter").toString().trimmed().toStdString() == parameter)
                values.push_back(records.value(statistic).toDouble());
        return values;
    }
    // The same of the first phase.
    double rmsStatistic(const std::string& parameter, const char* statistic)
    {
        const std::vector<double> values = rmsStatisticOfEachPhase(parameter, statistic);
        if (values.empty()) {
            ADD_FAILURE() << parameter << " is not in Rms_summary";
            return 0.0;
        }
        return values.front();
    }
    double rmsMean(const std::string& parameter) { return rmsStatistic(parameter, "mean"); }

    // A steady load of `amps` of fundamental current on each of `phases`
    // phases: its mean, highest and lowest value in Rms_summary are that
    // current within 1 %.
    void expectSteadyFundamental(double amps, int phases)
    {
        for (const char* statistic : {"mean", "HIGH", "LOW"}) {
            const std::vector<double> values = rmsStatisticOfEachPhase("I_Fund", statistic);
            ASSERT_EQ(values.size(), std::size_t(phases)) << statistic;
            for (std::size_t p = 0; p < values.size(); ++p)
                EXPECT_NEAR(values[p], amps, 0.01 * amps) << "I_Fund " << statistic << ", phase " << p;
        }
    }

    // What scripts/verdicts.py, which ./run.sh runs at its end, prints of
    // the test database.
    static std::string printedVerdicts()
    {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        EXPECT_FALSE(python.isEmpty());
        QProcess script;
        script.start(python,
                     {QString::fromStdString((fs::path(HARLO_DEMO_DIR).parent_path() / "verdicts.py").string()),
                      QString::fromStdString(db::Database::testDatabaseFile().string())});
        EXPECT_TRUE(script.waitForFinished(30000));
        return script.readAllStandardOutput().toStdString();
    }

    std::string outputDat() const
    {
        std::ifstream in(Paths::inProgram("output.dat"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The program ends at `signal` where the run stands now; what it wrote
    // on standard error, and its exit code in `code`.
    std::string endBySignal(int signal, int& code)
    {
        ::testing::internal::CaptureStderr();
        try {
            TerminationSignals::endProgram(signal);
        } catch (const ProgramEndRequested& ended) {
            code = ended.exitCode();
        }
        return ::testing::internal::GetCapturedStderr();
    }

    TempFolder folder;
    ScopedEnv home{"HARLO_HOME", (folder.path() / "home").string()};
    ScopedEnv system{"HARLO_SYSTEM_DIR", (folder.path() / "system").string()};
    ScopedEnv config{"XDG_CONFIG_HOME", (folder.path() / "config").string()};
    // The analysis library judges a block late on the machine's own tick:
    // virtual time starts a minute ahead of it, so that no block is late
    // however slowly the machine runs the test.
    VirtualClock clock{SystemClock().tickCount() + 60000};
    ScriptedEvents events;
    AppState app;
    SetupState setupState;
    Forms forms;
    clsSetup objSetup{app, setupState, forms, [this] { return int16_t(acquisition->card.CardCode); }};
    // The source link and its state, on the run's clock; without a driver
    // installed there is no source to find.
    SourceLink link{LinkTiming(&clock, &events, &events)};
    SourceState sourceState;
    SourceControlPanel panel{link, sourceState};
    RecordingHost host;
    RunNeighbours neighbours;
    SetupAcceptance acceptance{app, setupState, objSetup, forms, neighbours};
    std::unique_ptr<db::Database> database;
    std::unique_ptr<AcquisitionService> acquisition;
    std::unique_ptr<CardRelayLine> relay;
    std::unique_ptr<TestRun> run;
};

// The supply changes its voltage by 0.402 % 1620 times a minute
// (rectangular, 13.5 Hz): the change that a 230 V lamp flickers with at a
// short-term severity of 1.
class ModulatedSupplyTest : public LiveRunTest {
protected:
    void writeSimCard() override { writeRectangularlyModulatedCard("13.5", "0.402"); }
};

// The same supply, its change the same part of its voltage, at another
// voltage at the card than the setup's nominal 230 V.
class ModulatedSupplyAtLevelTest : public LiveRunTest, public ::testing::WithParamInterface<const char*> {
protected:
    void writeSimCard() override { writeRectangularlyModulatedCard("13.5", "0.402", GetParam()); }
};

// The supply steps by 2 % every six seconds (rectangular, 1/12 Hz): the
// windows' mean voltages stand at 227.7 and 232.3 V, and each step is a
// voltage change of 2 %.
class SteppingSupplyTest : public LiveRunTest {
protected:
    void writeSimCard() override { writeRectangularlyModulatedCard("0.0833333", "2"); }
};

// A supply whose voltage swings slowly by 2 % (sinusoidally, once in 12 s:
// 232.3 V at 3 s, 227.7 V at 9 s) with harmonics of its own that swing with
// it: each is highest at 232.3 V, where its limit, in % of the window's
// voltage, is 2 % above that at 227.7 V. Orders 3, 5, 7 and 11 are near half
// their limits.
class SwingingDistortedSupplyTest : public LiveRunTest {
protected:
    // The card samples the supply at the time of the run's clock: the clock
    // starts, still ahead of the machine's own tick, where the test below
    // (its start-up included) ends at the swing's lowest voltage.
    void SetUp() override
    {
        LiveRunTest::SetUp();
        constexpr uint32_t SwingMs = 12000;
        constexpr uint32_t EndsAtTheLowest = 4320;
        clock.setTick((SystemClock().tickCount() + 60000) / SwingMs * SwingMs + SwingMs + EndsAtTheLowest);
    }
    void writeSimCard() override
    {
        std::ofstream(Paths::inProgram(Paths::SimCardFile))
            << "[card]\nfamily = DAQmx\nmax_rate = 250000\nserial = 48879\ndevices = Dev1\n"
               "[signal]\nfrequency = 50\nvoltage = 230\ncurrent = 5\n"
               "voltage_harmonics = 3:1.0:0 5:0.45:0 7:0.35:0 11:0.12:0\n"
               "modulation = sinusoidal\nmodulation_frequency = 0.0833333\nmodulation_percent = 2\n";
    }
    // The RMS value of each voltage harmonic the supply carries at 230 V.
    const std::map<int, double> SupplyHarmonics{{3, 1.0}, {5, 0.45}, {7, 0.35}, {11, 0.12}};
    // A three-phase test of 9 s, which ends at 227.7 V.
    void runThreePhaseTest()
    {
        acceptSetup(1, 0.15f, 0, [](setup_struct& setup) { setup.load_type = 2; });
        ASSERT_EQ(app.setup.window_cycles, 10);
        runLiveTest();
        ASSERT_EQ(app.TestStatus, 6);
        for (int phase = 0; phase < 3; ++phase)
            ASSERT_NEAR(run->records().output.phase_values[phase].v_rms, 0.99 * SupplyVolts, 0.3)
                << "the test ends in a window of the lower voltage, phase " << phase;
    }
    // Phase-independent: the highest voltage of the swing, harmonics included.
    double highestVolts() const
    {
        double sum = SupplyVolts * SupplyVolts;
        for (const auto& [order, volts] : SupplyHarmonics)
            sum += volts * volts;
        return 1.01 * std::sqrt(sum);
    }
};

} // namespace harlo::testing
