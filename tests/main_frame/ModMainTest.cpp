/*
 * Runs start-up against fakes that append to one shared call log, so the order of steps across
 * window, database, acquisition and setup can be compared as a list of strings. A test first
 * arranges the files in the program and system folders, the fake card and the prompt answers, then
 * calls run() and reads the log, the prompt records and the state. A second fixture skips Main and
 * calls SelectRunMode directly to check how card, calibration value and answer choose the mode.
 * The last test checks the byte conversion on its own.
 */
#include "ExitCodes.h"
#include "FrameFixture.h"
#include "ModMain.h"
#include "Paths.h"

namespace harlo {
namespace {

namespace fs = std::filesystem;
using testing::CallLog;
using testing::FrameFixture;

// Stands in for the main window and turns each call into a log entry. The constructor logs too, so
// the log shows when start-up asks the factory for its window.
class FakeWindow final : public StartUpWindow {
public:
    explicit FakeWindow(CallLog& log) : log_(log) { log_.push_back("window.create"); }
    void setCaption(const std::string& caption) override { log_.push_back("window.setCaption " + caption); }
    void showWindow() override { log_.push_back("window.show"); }

private:
    // Held by reference: the log must outlive the window, and the entries mix with those of the
    // other fakes in call order.
    CallLog& log_;
};

class StartUp : public FrameFixture {
protected:
    StartUp() : start(state, services, [this] { return std::make_unique<FakeWindow>(log); })
    {
        // Main ends the program when this file is absent, so every test here starts with one; the
        // test for the missing file removes it again.
        writeFile(Paths::inProgram(Paths::CardTypeFile), "EXACQ\r\n");
    }
    void defaults(const std::string& content) { writeFile(Paths::inProgram(Paths::DefaultsFile), content); }

    // Runs start-up; the exit code when it ended the program.
    std::optional<int> run()
    {
        // Only the request to end the program is turned into a value. Another exception escapes to
        // the test and fails it instead of looking like an exit code.
        try {
            start.Main();
            return std::nullopt;
        } catch (const ProgramEndRequested& end) {
            return end.exitCode();
        }
    }

    // As a member of the derived class it is built after the base's state and services and
    // destroyed before them, so what it was given outlives it.
    ModMain start;
};

TEST_F(StartUp, RunsItsStepsInOrder)
{
    defaults("HelpFile =harlozarnl.chm\r\nGETRAWDATA =True\r\nEnable Flicker intermediate output =1\r\n"
             "VOLTAGEPAGE =1\r\nIGNOREBELOW5W =2.5\r\n");
    // Only the first line counts as the directory; the second is there to show that it does not
    // reach BackupDir.
    writeFile(Paths::inSystem(Paths::MainBackupRedirect), path("backup").string() + "\r\nsecond line\r\n");
    writeFile(Paths::inProgram(Paths::DestinationFile), "TAMBREL\r\n");
    // The first number is the card code, the second the serial number that serialSeen must show
    // after the run.
    acquisition().card = {4, 1234};
    // The hook fires while the database is being opened, after the fake has logged the call, and
    // so captures what start-up had finished by that moment.
    database().onOpen = [this] {
        // The defaults and the raw-data switch come before the database.
        log.push_back(std::string("flags: ") + (fs::exists(Paths::inSystem(Paths::FlickerDumpFlag)) ? "pf " : "") +
                      (fs::exists(Paths::inSystem(Paths::WriteDataFlag)) ? "writedata" : ""));
        // Logs "no" here although OEM() is true after the run: the switch happens between the
        // opening of the database and the end of Main.
        log.push_back(std::string("oem checked: ") + (state.objOEM.OEM() ? "yes" : "no"));
    };
    prompt().answer(PromptAnswer::Ok);

    EXPECT_EQ(run(), std::nullopt);
    // The whole log is compared, so an extra, missing or swapped call fails the test, not just a
    // wrong argument.
    const CallLog expected = {
        "window.create",
        "database.open " + (path("backup") / Paths::TestDatabase).string(),
        "flags: pf writedata",
        "oem checked: no",
        "source.loadPanel harlozarnl.chm",
        "acquisition.LoadCalibration HARLOZARNL calibration.dat",
        "acquisition.DetectADCard",
        "window.setCaption HARLOL",
        "setup.selectDmaxEntry 3",
        "window.show",
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(promptTexts(), (std::vector<std::string>{"HARLOL: Backup directory is " + path("backup").string()}));
    EXPECT_TRUE(state.objOEM.OEM());
    EXPECT_EQ(state.TestStatus, -99);
    EXPECT_EQ(state.BackupDir, path("backup").string());
    EXPECT_EQ(state.HelpFile, home() / "harlozarnl.chm");
    EXPECT_EQ(state.ProductCaption, "HARLOL");
    EXPECT_EQ(state.ModeText, "REAL TEST");
    EXPECT_EQ(acquisition().serialSeen, 1234);
    EXPECT_EQ(state.harmonicVar.voltage_page, 1) << "handed to the analysis library";
    // 2.5 from the defaults file becomes 2, because halves round to the even number.
    EXPECT_EQ(state.harmonicVar.ignore_below_5w, 2);
}

// The missing card file is noticed after the database has been opened but before the panel and the
// calibration are loaded, so the log must stop at its second entry.
TEST_F(StartUp, WithoutACardFileItEndsBeforeTheCalibration)
{
    fs::remove(Paths::inProgram(Paths::CardTypeFile));
    prompt().answer(PromptAnswer::Ok);
    EXPECT_EQ(run(), ExitFailed);
    // An ASSERT, as the lines below index the first record and must not run on an empty list.
    ASSERT_EQ(prompt().records().size(), 1u);
    EXPECT_EQ(prompt().records()[0].title.toStdString(), "Required a selected A/D card");
    // It says how to choose a card here, not which utility of another
    // system to run.
    const std::string text = prompt().records()[0].text.toStdString();
    for (const std::string& part : {home().string(), std::string("cardtype.txt"), std::string("MNI"),
                                    std::string("simcard.ini"), std::string("Choosing the A/D card")})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in: " << text;
    EXPECT_EQ(text.find("utility"), std::string::npos) << text;
    EXPECT_EQ(prompt().records()[0].buttons, PromptButtons::Ok);
    EXPECT_EQ(log, (CallLog{"window.create", "database.open " + (home() / Paths::TestDatabase).string()}));
}

// The fake's failure text plays the engine's reason. It must reach the user in the one prompt, and
// the attempt to open must be the last logged call, so nothing runs on without a database.
TEST_F(StartUp, ADatabaseThatCannotBeOpenedEndsIt)
{
    database().failure = "disk I/O error";
    prompt().answer(PromptAnswer::Ok);
    EXPECT_EQ(run(), ExitFailed);
    ASSERT_EQ(prompt().records().size(), 1u);
    EXPECT_NE(prompt().records()[0].text.toStdString().find("disk I/O error"), std::string::npos);
    EXPECT_EQ(log.back(), "database.open " + (home() / Paths::TestDatabase).string());
}

// The help file name picks the brand and with it the redirect file: harlozarnl.chm reads the main
// one, kalto.chm the OEM one, and other.chm neither, even with both files present.
TEST_F(StartUp, RedirectFollowsTheBrand)
{
    struct Case {
        const char* helpFileName;
        // Null means that the file is not written; an empty string writes an empty file.
        const char* ownRedirect;
        const char* oemRedirect;
        std::string backupDir;
    } cases[] = {
        {"harlozarnl.chm", "/srv/own\r\n", "/srv/oem\r\n", "/srv/own"},
        {"kalto.chm", "/srv/own\r\n", "/srv/oem\r\n", "/srv/oem"},
        {"other.chm", "/srv/own\r\n", "/srv/oem\r\n", ""},
        {"harlozarnl.chm", "", nullptr, ""},                   // empty file: no redirect
        {"harlozarnl.chm", nullptr, "/srv/oem\r\n", ""},      // no file: no redirect
        {"harlozarnl.chm", "  /srv/with blanks \n", nullptr, "  /srv/with blanks "}, // taken untrimmed
    };
    for (const Case& c : cases) {
        // Set straight in the state, since ReadBackupDir is called here without Main and no
        // defaults file is loaded.
        state.defaults.HelpFileName = c.helpFileName;
        // Both files go first, or a case with null would still find the file of the case before
        // it.
        fs::remove(Paths::inSystem(Paths::MainBackupRedirect));
        fs::remove(Paths::inSystem(Paths::OemBackupRedirect));
        if (c.ownRedirect)
            writeFile(Paths::inSystem(Paths::MainBackupRedirect), c.ownRedirect);
        if (c.oemRedirect)
            writeFile(Paths::inSystem(Paths::OemBackupRedirect), c.oemRedirect);
        // The same object serves all cases, so a case without a redirect must also clear the old
        // result: other.chm follows one that gave /srv/oem and has to end with an empty BackupDir.
        start.ReadBackupDir();
        EXPECT_EQ(state.BackupDir, c.backupDir) << c.helpFileName;
    }
}

// The redirect file exists but belongs to no brand that this help name selects, so the database
// opens in the home folder and no backup notice appears.
TEST_F(StartUp, OtherHelpNamesSetNoCaptionAndNoRedirect)
{
    defaults("HelpFile =manual.chm\r\n");
    writeFile(Paths::inSystem(Paths::MainBackupRedirect), "/srv/backup\r\n");
    acquisition().card = {6, 77};
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_TRUE(prompt().records().empty());
    EXPECT_EQ(database().openedPath, home() / Paths::TestDatabase);
    EXPECT_EQ(state.ProductCaption, "");
    // The last entry but one: nothing, and no caption in particular, may come between selecting
    // the Dmax entry and showing the window.
    EXPECT_EQ(log.end()[-2], "setup.selectDmaxEntry 3");
    EXPECT_EQ(log.back(), "window.show") << "the window loads only when it is shown";
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.starts_with("window.setCaption"); }),
              0);
}

// The flag file grows by one line per start while the switch is on, so three runs leave three
// lines. One start with the switch off removes the file whatever it has gathered.
TEST_F(StartUp, RawDataSwitchAddsALinePerStartAndIsDeletedWhenOff)
{
    acquisition().card = {6, 77};
    defaults("GETRAWDATA =True\r\n");
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(run(), std::nullopt);
    EXPECT_EQ(readFile(Paths::inSystem(Paths::WriteDataFlag)),
              "RECORD RAW DATA\r\nRECORD RAW DATA\r\nRECORD RAW DATA\r\n");
    defaults("GETRAWDATA =False\r\n");
    ASSERT_EQ(run(), std::nullopt);
    EXPECT_FALSE(fs::exists(Paths::inSystem(Paths::WriteDataFlag)));
}

TEST_F(StartUp, AFlagThatCannotBeDeletedStopsIt)
{
    // A folder with another folder inside takes the flag's name, so deleting it as a single file
    // fails. The program must end before the database is opened, which leaves only the window's
    // creation in the log.
    fs::create_directories(Paths::inSystem(Paths::WriteDataFlag) / "inside");
    prompt().answer(PromptAnswer::Ok);
    EXPECT_EQ(run(), ExitFailed);
    EXPECT_EQ(log, CallLog{"window.create"});
}

// A bad line is reported but does not end start-up: the delay keeps its default of 20, and the
// line after it still takes effect.
TEST_F(StartUp, UnreadableDefaultsAreReported)
{
    acquisition().card = {6, 77};
    defaults("RS232 delay =fast\r\nover16A =1\r\n");
    prompt().answer(PromptAnswer::Ok);
    EXPECT_EQ(run(), std::nullopt);
    ASSERT_EQ(prompt().records().size(), 1u);
    // The prompt counts lines from 1 and quotes the bad line as it stands in the file.
    EXPECT_NE(prompt().records()[0].text.toStdString().find("line 1: RS232 delay =fast"), std::string::npos);
    EXPECT_EQ(state.defaults.RS232Delay, 20);
    EXPECT_EQ(state.defaults.Over16A, 1);
}

// Card 6 is present, yet the failed calibration takes the real mode away: the program goes on to
// show its window with SimuMode 2, while a missing card gives 1.
TEST_F(StartUp, ACalibrationErrorLeavesReplayOnly)
{
    acquisition().card = {6, 77};
    acquisition().failure = "Calibration table is damaged";
    prompt().answer(PromptAnswer::Ok);
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(state.SimuMode, 2);
    EXPECT_EQ(state.ModeText, "REPLAY ONLY");
    EXPECT_EQ(acquisition().card.cardCode, 0) << "the acquisition sees no card";
    EXPECT_FALSE(state.RealAD);
    ASSERT_EQ(prompt().records().size(), 1u);
    EXPECT_NE(prompt().records()[0].text.toStdString().find("Calibration table is damaged"), std::string::npos);
    EXPECT_EQ(log.back(), "window.show");
}

// Needs no card file or defaults, because its tests call SelectRunMode directly and never run
// Main.
class RunMode : public FrameFixture {
protected:
    RunMode() : start(state, services, [this] { return std::make_unique<FakeWindow>(log); }) {}
    ModMain start;
};

// Card 0 prompts whatever the calibration value is. With a card, no value gives REAL TEST and 0
// gives REAL OR REPLAY, both without a prompt, while 1 and -1 ask the user. Yes keeps card 7 and
// returns its serial number 4711; No drops the card to code 0 and returns 0.
TEST_F(RunMode, FollowsTheCardAndTheCalibrationRecord)
{
    struct Case {
        int16_t card;
        std::optional<int32_t> operParam2;
        // Empty where no prompt is expected, so no answer is scripted.
        std::optional<PromptAnswer> answer;
        int32_t result;
        int16_t cardCode;
        bool realAD;
        int32_t simuMode;
        const char* modeText;
        const char* promptTitle;
    } cases[] = {
        {0, std::nullopt, PromptAnswer::Ok, 0, 0, false, 1, "SIMU. OR REPLAY",
         "A/D card non-operational or no A/D card exists"},
        {0, 5, PromptAnswer::Ok, 0, 0, false, 1, "SIMU. OR REPLAY", "A/D card non-operational or no A/D card exists"},
        {5, std::nullopt, std::nullopt, 4711, 5, true, 0, "REAL TEST", nullptr},
        {5, 0, std::nullopt, 4711, 5, true, 0, "REAL OR REPLAY", nullptr},
        {7, 1, PromptAnswer::Yes, 4711, 7, true, 0, "REAL TEST", "Real A/D or Simulation mode?"},
        {7, -1, PromptAnswer::No, 0, 0, false, 1, "SIMU. OR REPLAY", "Real A/D or Simulation mode?"},
    };
    for (const Case& c : cases) {
        // A new state and selector per case, so that mode and texts left by one case cannot
        // satisfy the next.
        AppState fresh;
        ModMain selector(fresh, services, [this] { return std::make_unique<FakeWindow>(log); });
        // A new script per case keeps the record count to that case alone. The reference is taken
        // before the move, as the pointer is empty once install has it.
        auto scripted = std::make_unique<ScriptedPrompt>();
        ScriptedPrompt& prompt = *scripted;
        Prompt::install(std::move(scripted));
        if (c.answer)
            prompt.answer(*c.answer);
        // Set again each time because SelectRunMode changes the card in the shared fake, as the
        // answer No does.
        acquisition().card = {c.card, 4711};

        EXPECT_EQ(selector.SelectRunMode(c.operParam2), c.result);
        const std::string what = std::to_string(c.card) + "/" + (c.operParam2 ? std::to_string(*c.operParam2) : "none");
        EXPECT_EQ(acquisition().card.cardCode, c.cardCode) << what;
        EXPECT_EQ(fresh.RealAD, c.realAD) << what;
        EXPECT_EQ(fresh.SimuMode, c.simuMode) << what;
        EXPECT_EQ(fresh.ModeText, c.modeText) << what;
        EXPECT_EQ(prompt.records().size(), c.promptTitle ? 1u : 0u) << what;
        // EXPECT does not stop the test, so the record is indexed only when one is there.
        if (c.promptTitle && !prompt.records().empty()) {
            EXPECT_EQ(prompt.records()[0].title.toStdString(), c.promptTitle) << what;
        }
    }
}

// Cancel leaves by exception with ExitFailed, whereas OK would go on to replay.
TEST_F(RunMode, TheNoCardBoxAsksOkOrCancelAndCancelEnds)
{
    prompt().answer(PromptAnswer::Cancel);
    try {
        start.SelectRunMode(std::nullopt);
        // Reached only when SelectRunMode returns normally, which is the failure this test looks
        // for.
        FAIL() << "Cancel must end the program";
    } catch (const ProgramEndRequested& end) {
        EXPECT_EQ(end.exitCode(), ExitFailed);
    }
    ASSERT_EQ(prompt().records().size(), 1u);
    EXPECT_EQ(prompt().records()[0].buttons, PromptButtons::OkCancel);
    // The comparison is exact, including the nine blanks that indent each line.
    EXPECT_EQ(prompt().records()[0].text.toStdString(),
              "         The A/D card is not working or does not exist.\n"
              "         You may need to reboot if the card worked earlier.\n"
              "         For file replay, click OK to continue.");
}

// A cause that the probe names takes the place of the reboot advice; the
// choice of replay stays.
TEST_F(RunMode, TheNoCardBoxNamesACauseTheProbeFound)
{
    // Any text here replaces the standard one; the sentence on file replay follows on a new line
    // without the indent.
    acquisition().card.noCardCause = "The A/D card is not working or does not exist.\ncardtype.txt names ...";
    prompt().answer(PromptAnswer::Ok);
    EXPECT_EQ(start.SelectRunMode(std::nullopt), 0);
    EXPECT_EQ(state.SimuMode, 1);
    ASSERT_EQ(prompt().records().size(), 1u);
    EXPECT_EQ(prompt().records()[0].buttons, PromptButtons::OkCancel);
    EXPECT_EQ(prompt().records()[0].text.toStdString(),
              "The A/D card is not working or does not exist.\ncardtype.txt names ...\n"
              "For file replay, click OK to continue.");
}

// The last four elements are dropped: length 8 gives four characters, 5 gives one and 4 gives
// none.
TEST(BytesToString, TakesElementsOneToNMinusFourWithZeroBytes)
{
    const uint8_t board[] = {'A', 'B', 0, 0, 0, 0, 0, 0};
    // The explicit length of 4 keeps the two zero bytes, which a string built from the bare
    // literal would lose at the first zero.
    EXPECT_EQ(ModMain::BytesToString(board, 8), std::string("AB\0\0", 4));
    EXPECT_EQ(ModMain::BytesToString(board, 4), "");
    EXPECT_EQ(ModMain::BytesToString(board, 5), "A");
    // Nine elements leave five. 0xB5 is the micro sign, which takes the two bytes C2 B5 in UTF-8,
    // so the result is six bytes long.
    const uint8_t serial[] = {'S', 'N', '1', '2', 0xB5, 'x', 'x', 'x', 'x'};
    EXPECT_EQ(ModMain::BytesToString(serial, 9), "SN12\xC2\xB5") << "each byte is one Windows-1252 character";
}

} // namespace
} // namespace harlo
