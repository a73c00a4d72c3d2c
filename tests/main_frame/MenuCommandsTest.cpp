#include "FrameFixture.h"
#include "MenuCommands.h"
#include "MenuModel.h"
#include "Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

namespace harlo {
namespace {

using testing::CallLog;
using testing::FrameFixture;

class FakeHost final : public MenuCommandsHost {
public:
    explicit FakeHost(CallLog& log) : log_(log) {}
    void showAboutBox() override { log_.push_back("host.showAboutBox"); }
    void closeMainWindow() override { log_.push_back("host.closeMainWindow"); }
    void show_status_window() override { log_.push_back("host.show_status_window"); }
    std::string caption() const override { return "HARLOL"; }

private:
    CallLog& log_;
};

class MainMenu : public FrameFixture {
protected:
    MainMenu() : host(log), commands(state, menus, services, host) {}
    CallLog clicked(const char* name)
    {
        log.clear();
        commands.click(name);
        return log;
    }
    std::vector<std::string> checkedIn(const char* array) const
    {
        std::vector<std::string> names;
        for (int i = 0; i < menus.count(array); ++i)
            if (menus.checked(MenuModel::element(array, i)))
                names.push_back(MenuModel::element(array, i));
        return names;
    }

    MenuModel menus = MenuModel::standard();
    FakeHost host;
    MenuCommands commands;
};

TEST_F(MainMenu, OptionsEntriesSetTheVariablesTheRunReads)
{
    struct Case {
        const char* entry;
        const char* array;
        std::function<int32_t(const AppState&)> variable;
        int32_t value;
    } cases[] = {
        {"mnuRecallType_n_0", "mnuRecallType_n", [](const AppState& s) { return s.RecallType; }, 1},
        {"mnuRecallType_n_3", "mnuRecallType_n", [](const AppState& s) { return s.RecallType; }, 4},
        {"mnuRecall_n_0", "mnuRecall_n", [](const AppState& s) { return int32_t(s.RecallSize); }, 0},
        {"mnuRecall_n_4", "mnuRecall_n", [](const AppState& s) { return int32_t(s.RecallSize); }, 200},
        {"mnuHistX_1", "mnuHistX", [](const AppState& s) { return s.HistXLabel; }, 1},
        {"mnuHistLen_n_5", "mnuHistLen_n", [](const AppState& s) { return s.HistoryLength; }, 2000},
        {"mnuReplayDelay_n_3", "mnuReplayDelay_n", [](const AppState& s) { return int32_t(s.ReplayDelay); }, 1000},
        {"mnuReplayDelay_n_5", "mnuReplayDelay_n", [](const AppState& s) { return int32_t(s.ReplayDelay); }, 5000},
        {"mnuDisplayRate_n_9", "mnuDisplayRate_n", [](const AppState& s) { return int32_t(s.DisplayRate); }, 500},
        {"mnuDisplayRate_n_10", "mnuDisplayRate_n", [](const AppState& s) { return int32_t(s.DisplayRate); }, -99},
        {"mnuDisplayRate_n_0", "mnuDisplayRate_n", [](const AppState& s) { return int32_t(s.DisplayRate); }, 1},
    };
    EXPECT_EQ(state.RecallType, 0) << "every variable starts at 0 whatever entry is checked";
    EXPECT_EQ(state.DisplayRate, 0);
    for (const Case& c : cases) {
        commands.click(c.entry);
        EXPECT_EQ(c.variable(state), c.value) << c.entry;
        EXPECT_EQ(checkedIn(c.array), std::vector<std::string>{c.entry}) << c.entry;
    }
}

TEST_F(MainMenu, HistoryLengthSetsTheChartsPointCount)
{
    EXPECT_EQ(clicked("mnuHistLen_n_0"), CallLog{"testWindows.setHistoryChartPoints 1"});
    EXPECT_EQ(state.HistoryLength, 0);
    EXPECT_EQ(clicked("mnuHistLen_n_2"), CallLog{"testWindows.setHistoryChartPoints 200"});
}

TEST_F(MainMenu, DisplayFreqClickedBelowZeroShowsEveryWindowAndLocksTheMenu)
{
    commands.DisplayFreqClicked(-1);
    EXPECT_EQ(state.DisplayRate, 1);
    EXPECT_FALSE(menus.enabled("mnuDisplayRate"));
    EXPECT_TRUE(menus.checked("mnuDisplayRate_n_3")) << "the check marks stay";
    commands.DisplayFreqClicked(0);
    EXPECT_EQ(state.DisplayRate, 1);
    EXPECT_TRUE(menus.enabled("mnuDisplayRate"));
    EXPECT_EQ(checkedIn("mnuDisplayRate_n"), std::vector<std::string>{"mnuDisplayRate_n_0"});
}

TEST_F(MainMenu, CheckEntriesToggleAndPowerControlIsOneOfThree)
{
    commands.click("mnuNewRef");
    commands.click("mnuASCII");
    commands.click("mnuASCII");
    EXPECT_FALSE(menus.checked("mnuNewRef"));
    EXPECT_TRUE(menus.checked("mnuASCII"));
    EXPECT_TRUE(menus.checked("mnuShowBanner"));
    commands.click("mnuP3");
    EXPECT_EQ((std::vector<bool>{menus.checked("mnuP1"), menus.checked("mnuP2"), menus.checked("mnuP3")}),
              (std::vector<bool>{false, false, true}));
    commands.click("mnuP1");
    EXPECT_EQ((std::vector<bool>{menus.checked("mnuP1"), menus.checked("mnuP2"), menus.checked("mnuP3")}),
              (std::vector<bool>{true, false, false}));
}

TEST_F(MainMenu, EntriesHandOverToTheirSubsystem)
{
    const std::pair<const char*, const char*> cases[] = {
        {"mnuFileNew", "setup.FileAction 1"},
        {"mnuFileExit", "host.closeMainWindow"},
        {"mnuCopyTop", "setup.EditAction 1"},
        {"mnuCopyBottom", "setup.EditAction 2"},
        {"mnuEditSetup", "setup.EditAction 3"},
        {"mnuEditHF", "setup.showHeaderFooterEditor"},
        {"mnuViewSetup", "setup.ViewAction 1"},
        {"mnuViewTestList", "setup.ViewAction 2"},
        {"mnuCalHistory", "acquisition.showCalibrationSummary"},
        {"mnuStatusWindow", "host.show_status_window"},
        {"mnuTestPerform", "setup.TestAction 1"},
        {"mnuTestReplay", "setup.TestAction 2"},
        {"mnuSelTestList", "setup.showTestListForSetup"},
        {"mnuFixedValues", "setup.showFixedValuesFromMenu"},
        {"mnuHarmsData", "testWindows.showSummaryGrid Harmonics Data"},
        {"mnuVHarmData", "testWindows.showSummaryGrid Voltage Harmonics"},
        {"mnuParamData", "testWindows.showSummaryGrid rms_summary"},
        {"mnuHelpAbout", "host.showAboutBox"},
    };
    for (const auto& [entry, call] : cases)
        EXPECT_EQ(clicked(entry), CallLog{call}) << entry;
    // Every entry that is not a menu has an action; those that ask for a
    // file or show help are covered below.
    const std::set<std::string> askFirst = {"mnuFileOpen",       "mnuFileOpenSeup",    "mnuFileSave",
                                            "mnuFileSaveAs",     "mnuFileOpenReport",  "mnuFilePrintReport",
                                            "mnuHelpContents",   "mnuHelpSearch"};
    for (const MenuModel::Entry& entry : menus.entries()) {
        const bool isMenu = std::any_of(menus.entries().begin(), menus.entries().end(),
                                        [&](const MenuModel::Entry& e) { return e.parent == entry.name; });
        if (!isMenu && !askFirst.contains(entry.name)) {
            EXPECT_NO_THROW(commands.click(entry.name)) << entry.name;
        }
    }
}

TEST_F(MainMenu, SaveTestDataAsksForANameFirstAndACancelSavesNothing)
{
    prompt().answerFile(QString());
    EXPECT_EQ(clicked("mnuFileSave"), CallLog{}) << "a cancelled dialog saves nothing";
    EXPECT_EQ(prompt().records().back().kind, ScriptedPrompt::Kind::SaveFile);

    prompt().answerFile(QStringLiteral("/data/run7.harlo_data"));
    EXPECT_EQ(clicked("mnuFileSaveAs"), CallLog{"setup.FileAction 5"});
    EXPECT_EQ(prompt().records().back().text.toStdString(), Paths::inProgram(Paths::DataFilesFolder).string())
        << "the dialog opens in the data folder";
    EXPECT_EQ(state.SaveDataName, "/data/run7.harlo_data");
    EXPECT_EQ(clicked("mnuFileSave"), CallLog{"setup.FileAction 4"}) << "a name in hand: no dialog";
}

// The File menu's report entries work on the document of the current test.
class ReportEntries : public MainMenu {
protected:
    ReportEntries()
    {
        state.CurrentTestNum = 7;
        state.LastReportTestNum = 7;
        writeFile(document, "PK");
        launcher().install({"soffice", "lp"});
    }
    std::vector<std::string> messages()
    {
        std::vector<std::string> texts;
        for (const ScriptedPrompt::Record& record : prompt().records())
            texts.push_back(record.text.toStdString());
        return texts;
    }
    const std::filesystem::path document = home() / "report_files/R-000007.docx";
};

TEST_F(ReportEntries, FollowTheSaveEntriesInTheFileMenu)
{
    std::vector<std::string> file;
    for (const MenuModel::Entry& entry : menus.entries())
        if (entry.parent == "mnuFile")
            file.push_back(entry.name + " " + entry.caption);
    const auto saveAs = std::find(file.begin(), file.end(), "mnuFileSaveAs Save test data &As");
    ASSERT_NE(saveAs, file.end());
    EXPECT_EQ(std::vector<std::string>(saveAs + 1, saveAs + 3),
              (std::vector<std::string>{"mnuFileOpenReport Open &report", "mnuFilePrintReport &Print report"}));
}

TEST_F(ReportEntries, WithoutAReportOfTheCurrentTestAskForOne)
{
    struct Case {
        int32_t lastReport;
        bool documentThere;
    } cases[] = {{0, true}, {6, true}, {7, false}};
    for (const char* entry : {"mnuFileOpenReport", "mnuFilePrintReport"}) {
        for (const Case& c : cases) {
            state.LastReportTestNum = c.lastReport;
            if (!c.documentThere)
                std::filesystem::remove(document);
            prompt().answer(PromptAnswer::Ok);
            commands.click(entry);
            EXPECT_EQ(prompt().records().back().title.toStdString(), "HARLOL");
            EXPECT_EQ(prompt().records().back().text.toStdString(), "Please generate report for this test first.")
                << entry << " after the report of test " << c.lastReport;
            writeFile(document, "PK");
        }
    }
    EXPECT_EQ(launcher().calls, std::vector<std::string>{}) << "nothing opened or printed";
}

// A test aborted before it had results has no report to make (its Report
// is greyed), nor has a measuring run beside which no test was kept: the
// entries say so instead of asking for one. A test with results, aborted or
// not, can still have its report made. The test is the one whose report
// Report makes: after a measuring run stopped before its first window, the
// test kept before it.
TEST_F(ReportEntries, ATestAbortedBeforeItHadResultsHasNoReport)
{
    struct Case {
        std::optional<ReportedTest> reported;
        const char* message;
    } cases[] = {
        {ReportedTest{AppState::TestAborted, false}, "Test #7 was aborted before it had results: it has no report."},
        {ReportedTest{AppState::TestAborted, true}, "Please generate report for this test first."},
        {ReportedTest{6, false}, "Please generate report for this test first."},
        {ReportedTest{6, true}, "Please generate report for this test first."},
        {std::nullopt, "There is no report to make: the last run only measured the fixed reference values, and no "
                       "test since the setup was taken over has results to report."},
    };
    state.LastReportTestNum = 6;
    // The run that ended last, a measuring run, was aborted.
    state.TestStatus = AppState::TestAborted;
    for (const char* entry : {"mnuFileOpenReport", "mnuFilePrintReport"}) {
        for (const Case& c : cases) {
            testWindows().reported = c.reported;
            prompt().answer(PromptAnswer::Ok);
            commands.click(entry);
            EXPECT_EQ(prompt().records().back().text.toStdString(), c.message)
                << entry << " status " << (c.reported ? c.reported->status : 0) << " results "
                << (c.reported && c.reported->hasResults);
        }
    }
    EXPECT_EQ(launcher().calls, std::vector<std::string>{}) << "nothing opened or printed";
}

// A setup taken over again and measured first keeps no test: the report
// made of test 7 before is no longer the one Report offers, and the entries
// refuse as the report does.
TEST_F(ReportEntries, NoTestKeptBesideAMeasuringRunOpensNoEarlierReport)
{
    testWindows().reported = std::nullopt;
    for (const char* entry : {"mnuFileOpenReport", "mnuFilePrintReport"}) {
        prompt().answer(PromptAnswer::Ok);
        commands.click(entry);
        EXPECT_EQ(prompt().records().back().text.toStdString(),
                  "There is no report to make: the last run only measured the fixed reference values, and no test "
                  "since the setup was taken over has results to report.")
            << entry;
    }
    EXPECT_EQ(launcher().calls, std::vector<std::string>{}) << "nothing opened or printed";
}

TEST_F(ReportEntries, OpenHandsTheDocumentToTheDesktop)
{
    commands.click("mnuFileOpenReport");
    EXPECT_EQ(launcher().calls, std::vector<std::string>{"open " + document.string()});
    EXPECT_EQ(messages(), std::vector<std::string>{});

    launcher().opens = false;
    prompt().answer(PromptAnswer::Ok);
    commands.click("mnuFileOpenReport");
    EXPECT_EQ(messages(), std::vector<std::string>{"No application of the desktop opens R-000007.docx."});
}

TEST_F(ReportEntries, PrintConvertsToPdfWithAPrivateProfileAndHandsThePdfToLp)
{
    commands.click("mnuFilePrintReport");
    ASSERT_EQ(launcher().calls.size(), 2u);
    const std::string& convert = launcher().calls[0];
    // run /usr/bin/soffice --headless --norestore -env:UserInstallation=file:///tmp/X/profile --convert-to pdf
    //   --outdir /tmp/X <document>
    const std::string prefix = "run /usr/bin/soffice --headless --norestore -env:UserInstallation=file://";
    ASSERT_EQ(convert.substr(0, prefix.size()), prefix);
    const std::size_t profileEnd = convert.find("/profile ");
    ASSERT_NE(profileEnd, std::string::npos);
    const std::string work = convert.substr(prefix.size(), profileEnd - prefix.size());
    EXPECT_EQ(convert.substr(profileEnd),
              "/profile --convert-to pdf --outdir " + work + " " + document.string());
    EXPECT_EQ(launcher().calls[1], "run /usr/bin/lp " + work + "/R-000007.pdf");
    EXPECT_FALSE(std::filesystem::exists(work)) << "the temporary folder goes with its profile and PDF";
    EXPECT_EQ(messages(), std::vector<std::string>{});
}

TEST_F(ReportEntries, PrintSaysWhatIsMissingOrWhatFailed)
{
    struct Case {
        std::initializer_list<const char*> installed;
        const char* failing;
        std::vector<std::string> programs; // run, in order
        const char* message;
    } cases[] = {
        {{"lp"}, "", {}, "LibreOffice is not installed: the report cannot be printed."},
        {{"soffice"}, "", {}, "The print command lp is not installed: the report cannot be printed."},
        {{"libreoffice", "lp"}, "", {"libreoffice", "lp"}, nullptr},
        {{"soffice", "lp"}, "soffice", {"soffice"}, "LibreOffice could not convert R-000007.docx for printing."},
        {{"soffice", "lp"}, "lp", {"soffice", "lp"}, "lp could not print R-000007.docx."},
    };
    for (const Case& c : cases) {
        launcher().installed.clear();
        launcher().install(c.installed);
        launcher().failing = {c.failing};
        launcher().calls.clear();
        const std::size_t shown = prompt().records().size();
        if (c.message)
            prompt().answer(PromptAnswer::Ok);
        commands.click("mnuFilePrintReport");
        std::vector<std::string> programs;
        const std::size_t start = std::string_view("run /usr/bin/").size();
        for (const std::string& call : launcher().calls)
            programs.push_back(call.substr(start, call.find(' ', start) - start));
        EXPECT_EQ(programs, c.programs) << c.failing;
        if (c.message) {
            ASSERT_EQ(prompt().records().size(), shown + 1);
            EXPECT_EQ(prompt().records().back().text.toStdString(), c.message);
        } else {
            EXPECT_EQ(prompt().records().size(), shown);
        }
    }
}

TEST_F(MainMenu, OpenDataFileTakesTheStoredTestOverForReplay)
{
    struct Case {
        int16_t classCode;
        float firstWaveshapeLimit;
        int16_t vsdFixed;
        bool noWaveshapeLimit;
    } cases[] = {{HARLO_CLASS_D_RATED_ALWAYS, 0.5f, 1, false}, {HARLO_CLASS_D, -1.0f, 0, true}};
    for (const Case& c : cases) {
        analysis().storedSetup.test_cat = 1;
        analysis().storedSetup.test_class = 3;
        analysis().storedIni.class_code = c.classCode;
        analysis().storedIni.waveshape_table[0] = c.firstWaveshapeLimit;
        analysis().storedIni.start_time[0] = 9;
        analysis().storedIni.start_time[1] = 5;
        analysis().storedIni.start_time[2] = 7;
        analysis().storedVersion.minor = 40;
        state.TestStatus = 6;
        state.ReplayFinished = true;
        prompt().answerFile(QStringLiteral("/lab/data_files/HARLOL_H-000017.harlo_data"));

        EXPECT_EQ(clicked("mnuFileOpen"),
                  (CallLog{"analysis.harlo_ini_replay /lab/data_files/HARLOL_H-000017.harlo_data []",
                           "setup.ByPass File"}));
        EXPECT_EQ(prompt().records().back().text.toStdString(), Paths::inProgram(Paths::DataFilesFolder).string());
        EXPECT_EQ(state.TestMode, 1);
        EXPECT_EQ(state.DataFileName, "/lab/data_files/HARLOL_H-000017.harlo_data");
        EXPECT_STREQ(state.fileNames.data_file, "/lab/data_files/HARLOL_H-000017.harlo_data");
        EXPECT_STREQ(state.fileNames.raw_file, "");
        EXPECT_FALSE(state.ReplayFinished);
        EXPECT_EQ(state.setup.test_class, 3);
        EXPECT_EQ(state.version.minor, 40);
        EXPECT_EQ(state.D_VSD_Fixed, c.vsdFixed);
        EXPECT_EQ(state.TestStatus, 0);
        EXPECT_EQ(state.TestStartTime, std::chrono::seconds(9 * 3600 + 5 * 60 + 7));
        EXPECT_EQ(state.NoWaveshapeLimit, c.noWaveshapeLimit);
    }
}

// The message says what is wrong with the file: the library's refusal gives
// no more than a code.
TEST_F(MainMenu, ADataFileThatCannotBeReadChangesNothing)
{
    const testing::TempFolder files;
    const std::string zeros = (files.path() / "zeros.harlo_data").string();
    std::ofstream(zeros, std::ios::binary) << std::string(HARLO_FILE_HEADER_SIZE + 100, '\0');
    struct Case {
        int16_t result;
        int16_t hour;
        std::string file;
        std::string why;
    } cases[] = {
        {-3, 9, "/lab/notes.txt", std::strerror(ENOENT)},
        {-4, 9, zeros, "its header's field \"channels\" holds a value that cannot be used (not a finite number, "
                       "or out of its range)"},
        {0, 24, "/lab/notes.txt", "its header's field \"start_time\" holds no time of day"},
    };
    for (const Case& c : cases) {
        state.TestMode = 2;
        state.DataFileName = "current.harlo_data";
        state.setup.test_cat = 2;
        analysis().result = c.result;
        analysis().storedIni.start_time[0] = c.hour;
        prompt().answerFile(QString::fromStdString(c.file));
        prompt().answer(PromptAnswer::Ok);
        EXPECT_EQ(clicked("mnuFileOpen"), CallLog{"analysis.harlo_ini_replay " + c.file + " []"});
        EXPECT_EQ(promptTexts().back(), "HARLOL: The data file " + c.file + " cannot be read: " + c.why + ".");
        EXPECT_EQ(state.TestMode, 2);
        EXPECT_EQ(state.DataFileName, "current.harlo_data");
        EXPECT_EQ(state.setup.test_cat, 2);
    }
    prompt().answerFile(QString());
    EXPECT_EQ(clicked("mnuFileOpen"), CallLog{}) << "a cancelled dialog opens nothing";
}

// A file dialog shows each byte of a name that is not UTF-8 as U+FFFD: the
// file chosen is still opened by the bytes of its name.
TEST_F(MainMenu, AFileChosenInAFolderWhoseNameIsNotUtf8IsOpenedThere)
{
    const testing::TempFolder files;
    const std::filesystem::path folder = files.path() / "d\xff";
    std::filesystem::create_directory(folder);
    const struct {
        const char* entry;
        const char* file;
        const char* call;   // the call that opens it, before its path
        const char* ending; // after its path
    } cases[] = {
        {"mnuFileOpen", "HARLOL_H-000017.harlo_data", "analysis.harlo_ini_replay ", " []"},
        {"mnuFileOpenSeup", "Steady_A.harlo_setup", "setup.loadSetupFile ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const std::filesystem::path file = folder / c.file;
        std::ofstream(file) << "stored";
        prompt().answerFile(QString::fromStdString(files.path().string() + "/d\uFFFD/" + c.file));
        const CallLog calls = clicked(c.entry);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), c.call + file.string() + c.ending);
    }
}

TEST_F(MainMenu, OpenSetupFileTakesTheSetupOverOnlyWhenItLoaded)
{
    prompt().answerFile(QStringLiteral("/setups/Flicker.harlo_setup"));
    EXPECT_EQ(clicked("mnuFileOpenSeup"),
              (CallLog{"setup.loadSetupFile /setups/Flicker.harlo_setup", "setup.ByPass File"}));
    EXPECT_EQ(state.TestMode, 2);
    EXPECT_EQ(prompt().records().back().text.toStdString(), Paths::inProgram(Paths::AsciiSetupsFolder).string());

    state.TestMode = 1;
    setup().loads = false;
    prompt().answerFile(QStringLiteral("/setups/broken.harlo_setup"));
    EXPECT_EQ(clicked("mnuFileOpenSeup"), CallLog{"setup.loadSetupFile /setups/broken.harlo_setup"});
    EXPECT_EQ(state.TestMode, 1);

    prompt().answerFile(QString());
    EXPECT_EQ(clicked("mnuFileOpenSeup"), CallLog{});
}

// Setups are saved in the setups folder and the dialog starts there; a
// program folder of an earlier version, whose saved setups lie in its root,
// starts the dialog in the root until the setups folder holds one.
TEST_F(MainMenu, OpenSetupFileStartsWhereTheSetupsAre)
{
    const std::string setups = (home() / "ASCII_files/setups").string();
    const std::string root = home().string();
    struct Case {
        std::vector<const char*> files;
        std::string startsIn;
    } cases[] = {
        {{}, setups},
        {{"harlozarnl.defaults", "commands.lst"}, setups},
        {{"Steady_A.harlo_setup"}, root},
        {{"Steady_A.harlo_setup", "ASCII_files/setups/Flicker.harlo_setup"}, setups},
        {{"ASCII_files/setups/Flicker.harlo_setup"}, setups},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(home());
        std::filesystem::create_directories(home() / "ASCII_files/setups");
        for (const char* file : c.files)
            writeFile(home() / file, "HARLO major version = 2\r\n");
        prompt().answerFile(QString());
        clicked("mnuFileOpenSeup");
        EXPECT_EQ(prompt().records().back().text.toStdString(), c.startsIn) << ::testing::PrintToString(c.files);
    }
}

TEST_F(MainMenu, CloseSwitchesTheImpedanceOffAfterAFlickerTestOnAProgrammableSource)
{
    struct Case {
        bool flickerImpedanceOn;
        int16_t interfaceMethod;
        int16_t systemCode;
        bool switchesOff;
    } cases[] = {{true, 5, 3, true}, {true, 0, 3, false}, {true, 2, 1, false}, {false, 2, 3, false}};
    for (const Case& c : cases) {
        state.FlickerImpedanceOn = c.flickerImpedanceOn;
        source().sourceVerified = true;
        state.setup.Interface_method = c.interfaceMethod;
        state.setup.cal.System_code = c.systemCode;
        CallLog expected{"setup.FileAction 3"};
        if (c.switchesOff)
            expected.push_back("source.qv_SetImpedance 0 0 no-off");
        EXPECT_EQ(clicked("mnuFileClose"), expected);
        EXPECT_FALSE(state.FlickerImpedanceOn);
        EXPECT_FALSE(source().sourceVerified) << "the next test identifies the source again";
    }
}

TEST_F(MainMenu, SaveTestSetupTakesTheOpenFormsStateFirst)
{
    EXPECT_EQ(clicked("mnuSaveSetup"), CallLog{"setup.saveSetupFile Generic"});
    state.SetupFormOpen = true;
    EXPECT_EQ(clicked("mnuSaveSetup"), CallLog{"setup.saveSetupFile Generic"}) << "OK hidden: a view-only form";
    setup().okVisible = true;
    EXPECT_EQ(clicked("mnuSaveSetup"), (CallLog{"setup.saveSetupTemp", "setup.saveSetupFile Generic"}));
}

TEST_F(MainMenu, HelpNeedsAHelpFileName)
{
    prompt().answer(PromptAnswer::Ok);
    prompt().answer(PromptAnswer::Ok);
    EXPECT_EQ(clicked("mnuHelpContents"), CallLog{});
    EXPECT_EQ(clicked("mnuHelpSearch"), CallLog{});
    ASSERT_EQ(prompt().records().size(), 2u);
    EXPECT_EQ(prompt().records()[0].title.toStdString(), "HARLOL");
    EXPECT_EQ(prompt().records()[0].text.toStdString(),
              "Unable to display Help Contents. There is no Help associated with this project.");
    EXPECT_EQ(prompt().records()[0].icon, PromptIcon::Information);

    state.defaults.HelpFileName = "harlozarnl.chm";
    EXPECT_EQ(clicked("mnuHelpContents"), CallLog{"help.open contents.html"});
    EXPECT_EQ(clicked("mnuHelpSearch"), CallLog{"help.open index.html"});
    state.defaults.HelpFileName = "manual.chm";
    EXPECT_EQ(clicked("mnuHelpContents"), CallLog{}) << "another help name opens nothing, silently";
}

} // namespace
} // namespace harlo
