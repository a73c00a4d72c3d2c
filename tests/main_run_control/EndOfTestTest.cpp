#include "EndOfTest.h"
#include "Paths.h"
#include "Prompt.h"
#include "RunFixture.h"
#include "harlo_zarnl_api.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace harlo::testing {
namespace {

// A test or replay under way that has analysed its first windows.
struct Ending : RunFixture {
    EndOfTest end{run};
    Ending()
    {
        state.SessionOpen = true;
        records->output.windows_analysed = 3.0f;
        state.WindowsReplayed = 3;
    }

    int count(const std::string& call) const { return int(std::count(fakes.calls.begin(), fakes.calls.end(), call)); }
};

// A case's own prompt, taken away again when the case ends, also when an
// assertion ends it early: no later test meets a prompt of records gone.
class InstalledPrompt {
public:
    explicit InstalledPrompt(std::unique_ptr<Prompt> prompt) { Prompt::install(std::move(prompt)); }
    ~InstalledPrompt() { Prompt::install(nullptr); }
    InstalledPrompt(const InstalledPrompt&) = delete;
    InstalledPrompt& operator=(const InstalledPrompt&) = delete;
};

TEST(EndOfTest, KeepsTheLastWindowOrBeeps)
{
    struct Case {
        bool flicker;
        int16_t replayWindow; // -1: nothing kept yet
        int32_t keptWindow;
        int32_t currentWindow;
        int beeps;
        int32_t recallCountAfter;
    };
    for (const Case& c : {Case{false, -1, 0, 9, 0, 0}, Case{false, 0, 9, 9, 1, 1}, Case{false, 0, 8, 9, 0, 2},
                          Case{true, -1, 0, 9, 0, 0}, Case{true, 0, 9, 9, 1, 1}, Case{true, 0, 8, 9, 0, 2}}) {
        Ending e;
        if (c.flicker)
            e.useFlickerWindow();
        if (c.replayWindow >= 0) {
            e.records->output.window_no = e.records->output_f.window_no = c.keptWindow;
            c.flicker ? e.rings.keepFlicker(*e.records, 500) : e.rings.keepHarmonics(*e.records, 500);
        }
        e.records->output.window_no = e.records->output_f.window_no = c.currentWindow;
        e.end.finish_test("Completed");
        EXPECT_EQ(e.count("beep"), c.beeps) << c.flicker << c.keptWindow;
        EXPECT_EQ(e.rings.RecallCount, c.recallCountAfter) << c.flicker << c.keptWindow;
        if (c.recallCountAfter == 2) {
            EXPECT_EQ(e.rings.newestKeptWindow(!c.flicker), 9);
        }
    }
}

TEST(EndOfTest, PauseKeepsTheSessionOpenAndStillWritesTheTables)
{
    Ending e;
    e.replay();
    e.run.window().enableUiCalls = 0;
    e.run.window().replay_timer.Enabled = true;
    e.end.finish_test("Paused");
    EXPECT_EQ(e.fakes.calls, (std::vector<std::string>{"UpdateUIState Test Completed", "save_harmonics_summary"}));
    EXPECT_TRUE(e.state.SessionOpen);
    EXPECT_FALSE(e.state.TestEnded);
    EXPECT_FALSE(e.state.ReplayClosed);
    EXPECT_EQ(e.run.window().enableUiCalls, 0);
    EXPECT_FALSE(e.run.window().replay_timer.Enabled);
}

TEST(EndOfTest, FixedValueRunCompletesNoRecordButWritesTheCommandFileOutput)
{
    Ending e;
    e.app.Interactive = false;
    e.end.finish_test("For fixed values");
    EXPECT_EQ(e.count("save_test_summary End"), 0);
    EXPECT_EQ(e.count("save_harmonics_summary"), 1);
    EXPECT_EQ(e.count("harlo_termination"), 1);
    EXPECT_EQ(e.count("Timer1"), 1);
    EXPECT_FALSE(e.outputDat().empty());
}

TEST(EndOfTest, ReleasesTheImpedanceRelayOnlyWhereTheCardDoesNotAtItsStop)
{
    for (int16_t systemCode : {0, 1, 2, 3, 4}) {
        for (int32_t card = 0; card <= 7; ++card) {
            Ending e;
            e.app.setup.cal.System_code = systemCode;
            e.fakes.card = card;
            e.end.finish_test("Adborted");
            const bool released = systemCode == 2 && card >= 1 && card <= 3;
            EXPECT_EQ(e.count("relay 0"), released ? 1 : 0) << systemCode << " " << card;
        }
    }
}

TEST(EndOfTest, SourceBackToLocalAndSwitchedOffOnlyWithAutoOnAndOff)
{
    struct Case {
        bool autoOff;
        int16_t switchResult;
        int offCalls;
        std::optional<bool> panelVisible;
        std::string text;
    };
    for (const Case& c : {Case{false, 1, 0, std::nullopt, "unchanged"}, Case{true, 0, 1, false, "unchanged"},
                          Case{true, -1, 1, true, "POWER IS OFF" + std::string(30, ' ')}}) {
        Ending e;
        e.fakes.menus[RunMenu::AutoOnAndOff] = c.autoOff;
        e.fakes.switchResult = c.switchResult;
        e.fakes.panelText[3] = "unchanged";
        e.end.finish_test("Completed");
        EXPECT_EQ(e.count("set_front_panel 0"), 1);
        EXPECT_EQ(e.count("turn_power_on off"), c.offCalls);
        if (c.panelVisible)
            EXPECT_EQ(e.fakes.panelVisible[3], *c.panelVisible);
        else
            EXPECT_EQ(e.fakes.panelVisible.count(3), 0u);
        EXPECT_EQ(e.fakes.panelText[3], c.text);
        EXPECT_EQ(e.fakes.panelPicture[3], c.panelVisible.value_or(false) ? "green.bmp" : "");
        EXPECT_TRUE(e.run.window().uiEnabled);
    }
}

TEST(EndOfTest, ReplayEndsAtTheClockTimeOfItsLastRecord)
{
    Ending e;
    e.replay();
    e.clock.setTime(std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000 + 15)));
    e.records->input.hour = 9;
    e.records->input.minute = 5;
    e.records->input.second = 7;
    e.end.finish_test("Completed");
    EXPECT_EQ(e.state.TestEndTime, std::chrono::seconds(9 * 3600 + 5 * 60 + 7));
    EXPECT_TRUE(e.state.ReplayClosed);
    EXPECT_TRUE(e.state.TestEnded);
    EXPECT_EQ(e.count("harlo_termination"), 1);
    EXPECT_EQ(e.count("save_test_summary End"), 0);
    EXPECT_EQ(e.count("save_harmonics_summary"), 1);
    EXPECT_FALSE(e.run.window().cmdGraphics[PowerButton].Enabled); // no source in a replay
}

// The Save and result-grid menus follow this flag: a live test's results
// are there once it has ended, however it ended; a replay or a pause adds
// none.
TEST(EndOfTest, AnEndedLiveTestMarksItsDataReady)
{
    const struct {
        bool live;
        const char* ending;
        bool ready;
    } cases[] = {{true, "Completed", true}, {true, "Adborted", true}, {false, "Completed", false},
                 {false, "Paused", false}};
    for (const auto& c : cases) {
        Ending e;
        if (!c.live)
            e.replay();
        e.end.finish_test(c.ending);
        EXPECT_EQ(e.app.TestDataReady, c.ready) << c.live << " " << c.ending;
    }
}

TEST(EndOfTest, ResultCodesAndTheSecondEnding)
{
    Ending harmonics;
    harmonics.records->stats.test_verdict = 1;
    harmonics.records->stats.voltage_failed = 0;
    harmonics.end.finish_test("Adborted");
    EXPECT_EQ(harmonics.state.OverallResult, 1);
    EXPECT_EQ(harmonics.state.SourceQual, 0);
    EXPECT_FALSE(harmonics.state.SessionOpen);
    harmonics.end.finish_test("Adborted");
    EXPECT_EQ(harmonics.count("harlo_termination"), 1);
    EXPECT_EQ(harmonics.count("save_test_summary End"), 1);

    Ending flicker;
    flicker.useFlickerWindow();
    flicker.records->output_f.fail_any = 1;
    flicker.end.finish_test("Completed");
    EXPECT_EQ(flicker.state.OverallResult, 1);
    EXPECT_EQ(flicker.state.SourceQual, -1);
    EXPECT_EQ(flicker.count("save_flicker_summary"), 1);
    EXPECT_EQ(flicker.count("save_harmonics_summary"), 0);
}

// A harmonics test or replay that analysed no window (its supply never came,
// its card delivered nothing, its file holds none) has no figure: no source
// quality, no row in the results tables, N/A in its output.dat line; one
// with a window keeps them. A raw recording analyses none by design and
// keeps its tables as it always has.
TEST(EndOfTest, AHarmonicsTestOrReplayWithoutAWindowGivesNoFigure)
{
    struct Case {
        const char* what;
        bool replay;
        int16_t saveCode;
        float windowsAnalysed; // the live test's count in its records
        int32_t windowsReplayed;
        const char* ending;
        bool figures;
    };
    const Case cases[] = {
        {"a live test without a window", false, 3, 0.0f, 0, "Adborted", false},
        {"a live test stopped in its first settling window", false, 3, 1.0f, 0, "Adborted", true},
        {"a raw recording", false, 4, 0.0f, 0, "Completed", true},
        {"a replay of a file without a window", true, 3, 0.0f, 0, "Completed", false},
        {"a replay paused before its first window", true, 3, 0.0f, 0, "Paused", false},
        {"a replay of one window", true, 3, 0.0f, 1, "Completed", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ending e;
        if (c.replay)
            e.replay();
        e.app.Interactive = false;
        e.app.setup.save_code = c.saveCode;
        e.records->output.windows_analysed = c.windowsAnalysed;
        e.state.WindowsReplayed = c.windowsReplayed;
        e.records->stats.voltage_failed = 1;
        e.end.finish_test(c.ending);
        EXPECT_EQ(e.count("save_harmonics_summary"), c.figures ? 1 : 0);
        EXPECT_EQ(e.count("clear_harmonics_summary"), c.figures ? 0 : 1);
        EXPECT_EQ(e.state.SourceQual, c.figures ? 1 : -1);
        const std::string line = e.outputDat();
        EXPECT_EQ(line.find("N/A") != std::string::npos, !c.figures) << line;
    }
}

// A flicker test that ended before its first 10-minute period says so after
// the ending's own status text; its output.dat line gives its Pst as the
// window does, N/A, as the procedures that judge no Pst do. A test with a
// Pst gives its number, and it, the procedures and a pause say nothing more.
TEST(EndOfTest, AFlickerTestWithoutAPstSaysSoInTheStatusLine)
{
    const std::string note = "No Pst evaluated: the test was shorter than 10 minutes.";
    struct Case {
        const char* what;
        const char* state;
        bool replay;
        int32_t pstCount;
        int16_t inrush;
        int16_t dmax24;
        bool noted;
    };
    const Case cases[] = {
        {"a completed test", "Completed", false, 0, 0, 0, true},
        {"a replay", "Completed", true, 0, 0, 0, true},
        {"a paused replay", "Paused", true, 0, 0, 0, false},
        {"a test with a Pst", "Completed", false, 1, 0, 0, false},
        {"the inrush procedure", "Completed", false, 0, 1, 0, false},
        {"the 24 x dmax procedure", "Completed", false, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        Ending e;
        e.useFlickerWindow();
        if (c.replay)
            e.replay();
        e.app.Interactive = false;
        e.state.InrushTest = c.inrush;
        e.state.Dmax24Test = c.dmax24;
        e.records->output_f.phase[0].pst_rec.count = c.pstCount;
        e.fakes.panelText[1] = "Test completed.";
        e.end.finish_test(c.state);
        EXPECT_EQ(e.fakes.panelText[1], c.noted ? "Test completed. " + note : "Test completed.") << c.what;
        if (std::string(c.state) != "Paused") {
            EXPECT_EQ(e.state.ResultNote, c.noted ? note : "") << c.what;
        }
        // The Pst as the window shows it: none but a measured one reads as a
        // number.
        const std::string pst = c.pstCount >= 1 ? "0.000" : "N/A";
        EXPECT_TRUE(e.outputDat().ends_with("            " + pst + "\r\n")) << c.what << ": " << e.outputDat();
    }
}

// A test or replay that was aborted (a Stop, a weak signal, an over-current)
// has not shown that the equipment passes: a pass becomes no verdict, while
// a failure found before the abort stands. Its note names the abort and
// gives what the operator was told stopped it, on one line, and its
// output.dat lines end with the word "Aborted".
TEST(EndOfTest, AnAbortedTestNeverPasses)
{
    const std::string noPst = "No Pst evaluated: the test was aborted.";
    const std::string noVerdict = "No verdict: the test was aborted.";
    const std::string weak = "Signal too weak or frequency too low! Please check the system and the cables.";
    const std::string overCurrent = "       Current is over 16 Amps      \n       Please use EN/IEC61000-3-12 "
                                    "software for EUT current over 16 Amps     ";
    const std::string overCurrentLine =
        "Current is over 16 Amps Please use EN/IEC61000-3-12 software for EUT current over 16 Amps";
    struct Case {
        const char* what;
        bool flicker;
        bool replay;
        int32_t pstCount;
        int16_t failed; // what the analysed windows said
        std::string stopCause;
        int32_t result;
        std::string note;
    };
    const Case cases[] = {
        {"a harmonics test that passed so far", false, false, 0, 0, "", RunState::NoVerdict, noVerdict},
        {"a harmonics test that failed before", false, false, 0, 1, "", 1, ""},
        {"a flicker test before its first Pst", true, false, 0, 0, "", RunState::NoVerdict, noPst},
        {"a failed flicker test before its first Pst", true, false, 0, 1, "", 1, noPst},
        {"a flicker test with a Pst", true, false, 1, 0, "", RunState::NoVerdict, noVerdict},
        {"a replay that passed so far", false, true, 0, 0, "", RunState::NoVerdict, noVerdict},
        {"a flicker test without signal", true, false, 0, 0, weak, RunState::NoVerdict, noPst + " " + weak},
        {"a harmonics test without signal", false, false, 0, 0, weak, RunState::NoVerdict, noVerdict + " " + weak},
        {"a failed harmonics test without signal", false, false, 0, 1, weak, 1, weak},
        {"a harmonics test over 16 A", false, false, 0, 0, overCurrent, RunState::NoVerdict,
         noVerdict + " " + overCurrentLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ending e;
        if (c.flicker)
            e.useFlickerWindow();
        if (c.replay)
            e.replay();
        e.app.Interactive = false;
        e.app.TestStatus = AppState::TestAborted;
        e.records->stats.test_verdict = c.failed;
        e.records->output_f.fail_any = c.failed;
        e.records->output_f.phase[0].pst_rec.count = c.pstCount;
        e.state.StopCause = c.stopCause;
        e.fakes.panelText[1] = "Test aborted.";
        e.end.finish_test("Adborted");
        EXPECT_EQ(e.state.OverallResult, c.result);
        EXPECT_EQ(e.state.ResultNote, c.note);
        EXPECT_EQ(e.fakes.panelText[1], c.note.empty() ? "Test aborted." : "Test aborted. " + c.note);
        const std::string line = e.outputDat();
        EXPECT_TRUE(line.ends_with("Aborted\r\n")) << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
    }

    // A completed test keeps its pass and its line as it was.
    Ending completed;
    completed.app.Interactive = false;
    completed.app.TestStatus = 6;
    completed.end.finish_test("Completed");
    EXPECT_EQ(completed.state.OverallResult, 0);
    EXPECT_EQ(completed.outputDat().find("Aborted"), std::string::npos);
}

// A live test whose data file could not be written, during the test or
// at its end, is no completed test: it ends aborted, the operator is told
// why once, its record carries the reason in place of a verdict, and no
// extras are offered. A replay never writes and is left alone.
TEST(EndOfTest, ALiveTestWhoseDataWasNotKeptEndsAbortedWithoutAVerdict)
{
    const std::string fileNotWritten =
        "The test was stopped: the file /lab/data_files/HARLOL_H-000041.harlo_data could not be written (is the "
        "disk full?).";
    struct Case {
        const char* what;
        const char* state;
        int32_t statusBefore;
        std::string notedBefore; // by the analysis during the test
        int32_t termination;
        bool interactive;
    };
    const Case cases[] = {
        {"a block that could not be stored", "Adborted", 7, fileNotWritten, HARLO_E_WRITE_FAILED, true},
        {"a block that could not be taken", "Adborted", 7, "The test was stopped: there is not enough memory.", 0,
         false},
        {"the records written at the end", "Completed", 6, "", HARLO_E_WRITE_FAILED, true},
        {"the records written at the end, unattended", "Completed", 6, "", HARLO_E_WRITE_FAILED, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ending e;
        auto* prompt = new ScriptedPrompt;
        const InstalledPrompt installed{std::unique_ptr<Prompt>(prompt)};
        prompt->answer(PromptAnswer::Ok);
        e.app.setFileNames("/lab/data_files/HARLOL_H-000041.harlo_data", "/lab/wave_files/HARLOL_H-000041.harlo_wave");
        e.app.DataFileName = e.app.fileNames.data_file;
        e.app.Interactive = c.interactive;
        e.app.TestStatus = c.statusBefore;
        e.state.DataNotKept = c.notedBefore;
        e.fakes.terminationResult = c.termination;
        e.fakes.menus[RunMenu::AsciiFiles] = true;
        e.fakes.menus[RunMenu::ShowBanner] = true;
        e.records->stats.test_verdict = 0; // what the windows analysed said
        e.fakes.panelText[1] = c.statusBefore == 7 ? "Test aborted." : "Test completed.";

        e.end.finish_test(c.state);
        const std::string reason = c.notedBefore.empty() ? fileNotWritten : c.notedBefore;
        EXPECT_EQ(e.app.TestStatus, 7);
        EXPECT_EQ(e.state.DataNotKept, reason);
        EXPECT_EQ(e.state.OverallResult, RunState::NoVerdict);
        EXPECT_EQ(e.state.ResultNote, reason);
        EXPECT_EQ(e.fakes.panelText[1], "Test aborted. " + reason);
        ASSERT_EQ(prompt->records().size(), 1u);
        EXPECT_EQ(prompt->records()[0].text.toStdString(), reason);
        EXPECT_EQ(e.count("save_test_summary End"), 1);
        EXPECT_TRUE(e.fakes.startedPrograms.empty());
        EXPECT_EQ(e.count("banner"), 0);
        EXPECT_EQ(e.count("Timer1"), c.interactive ? 0 : 1) << "the command file's next step ends the run";
    }

    // Nothing lost: a plain Stop keeps the failure it found.
    Ending stopped;
    stopped.app.TestStatus = 7;
    stopped.records->stats.test_verdict = 1;
    stopped.end.finish_test("Adborted");
    EXPECT_EQ(stopped.state.OverallResult, 1);
    EXPECT_TRUE(stopped.state.ResultNote.empty());

    // A replay writes no data file; what a live test noted before is not its.
    Ending replay;
    replay.replay();
    replay.state.DataNotKept = fileNotWritten;
    replay.app.TestStatus = 6;
    replay.end.finish_test("Completed");
    EXPECT_EQ(replay.app.TestStatus, 6);
    EXPECT_EQ(replay.state.OverallResult, 0);
}

// A live test whose source under control went during the test (its link
// closed, found by a command of the ending, or the source no longer answers
// for its output) ends aborted in every record, as one that lost its signal
// does; a loss from before the test, a test without a source under control
// and a replay are left as they ended. The source is asked for its output
// once, unless switching it off has asked already.
TEST(EndOfTest, ALiveTestWhoseSourceWentEndsAborted)
{
    struct Case {
        const char* what;
        const char* goesAt; // the source command at which its link goes
        bool autoOff;
        bool lostAtStart;
        int16_t interfaceMethod;
        bool replay;
        int asked; // check_power_on calls
        bool aborted;
    };
    const Case cases[] = {
        {"closed, found by the first command", "set_front_panel 0", false, false, 5, false, 0, true},
        {"stopped answering", "check_power_on", false, false, 5, false, 1, true},
        {"stopped answering as its output went off", "turn_power_on off", true, false, 5, false, 0, true},
        {"still answering", "", false, false, 5, false, 1, false},
        {"still answering after its output went off", "", true, false, 5, false, 0, false},
        {"gone before the test began", "", false, true, 5, false, 0, false},
        {"no source under control", "", false, false, 0, false, 0, false},
        {"a replay", "", false, false, 5, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ending e;
        if (c.replay)
            e.replay();
        e.app.Interactive = false;
        e.app.TestStatus = 6;
        e.app.setup.Interface_method = c.interfaceMethod;
        e.fakes.menus[RunMenu::AutoOnAndOff] = c.autoOff;
        e.state.LinkLostAtStart = c.lostAtStart;
        e.fakes.lostLink = c.lostAtStart;
        e.fakes.onSourceCall = [&](const std::string& call) {
            if (call == c.goesAt)
                e.fakes.lostLink = true;
        };
        e.records->stats.test_verdict = 0;
        e.fakes.panelText[1] = "Test completed.";
        e.end.finish_test("Completed");
        EXPECT_EQ(e.count("check_power_on"), c.asked);
        EXPECT_EQ(e.app.TestStatus, c.aborted ? AppState::TestAborted : 6);
        EXPECT_EQ(e.state.OverallResult, c.aborted ? RunState::NoVerdict : 0);
        // The note gives what the link told of its loss, its lines joined.
        EXPECT_EQ(e.fakes.panelText[1], c.aborted ? "Test aborted. No verdict: the test was aborted. Source control "
                                                    "failure.  Please check. The link to the source at IP address "
                                                    "192.0.2.7 stopped answering."
                                                  : "Test completed.");
        EXPECT_EQ(e.outputDat().ends_with("Aborted\r\n"), c.aborted) << e.outputDat();
        EXPECT_EQ(e.count("save_test_summary End"), c.replay ? 0 : 1);
    }
}

// Whatever message an ending brings (the data file not written, the source
// gone, the results not added to output.dat), the test's records are
// complete before it is shown: an unattended run ends at a message that
// nobody answers. The next command group waits for the messages too.
TEST(EndOfTest, TheRecordsAreCompleteBeforeAnyMessageIsShown)
{
    struct Seen {
        std::string text;
        int summaries;
        std::string outputDat;
        int timers;
    };
    class WatchingPrompt final : public Prompt {
    public:
        WatchingPrompt(Ending& e, std::vector<Seen>& seen) : e_(e), seen_(seen) {}

    protected:
        PromptAnswer showMessage(const QString&, const QString& text, PromptButtons, PromptIcon,
                                 std::optional<PromptAnswer>) override
        {
            seen_.push_back({text.toStdString(), e_.count("save_test_summary End"), e_.outputDat(), e_.count("Timer1")});
            return PromptAnswer::Ok;
        }
        std::optional<QString> askInput(const QString&, const QString&, const QString&) override { return {}; }
        QString askOpenFileName(const QString&, const QString&, const QString&) override { return {}; }
        QString askSaveFileName(const QString&, const QString&, const QString&) override { return {}; }

    private:
        Ending& e_;
        std::vector<Seen>& seen_;
    };
    struct Case {
        const char* what;
        int32_t termination;
        const char* linkGoesAt;
    };
    const Case cases[] = {
        {"the data file not written", HARLO_E_WRITE_FAILED, ""},
        {"the source gone", 0, "set_front_panel 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ending e;
        std::vector<Seen> seen;
        const InstalledPrompt installed{std::make_unique<WatchingPrompt>(e, seen)};
        e.app.Interactive = false;
        e.app.TestStatus = 6;
        e.app.setup.Interface_method = 5;
        e.fakes.terminationResult = c.termination;
        e.fakes.onSourceCall = [&](const std::string& call) {
            if (call != c.linkGoesAt)
                return;
            e.fakes.lostLink = true;
            Prompt::instance().message("HARLO ZARN Source Control", "The link to the source stopped answering.");
        };
        e.end.finish_test("Completed");
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].summaries, 1);
        EXPECT_TRUE(seen[0].outputDat.ends_with("Aborted\r\n")) << seen[0].outputDat;
        EXPECT_EQ(seen[0].timers, 0) << "the next test waits for the message";
        EXPECT_EQ(e.count("Timer1"), 1);
    }
}

TEST(EndOfTest, ConverterAndBannerOnlyAfterACompletedLiveTest)
{
    struct Case {
        std::string state;
        int16_t mode;
        int16_t saveCode;
        bool converter;
        bool banner;
    };
    for (const Case& c : {Case{"Completed", 2, 3, true, true}, Case{"Completed", 2, 4, false, true},
                          Case{"Adborted", 2, 3, false, false}, Case{"Completed", 1, 3, false, false},
                          Case{"For fixed values", 2, 3, false, false}}) {
        Ending e;
        e.app.TestMode = c.mode;
        e.app.setup.save_code = c.saveCode;
        e.app.DataFileName = "/lab/data_files/HARLOL_H-000041.harlo_data";
        e.fakes.menus[RunMenu::AsciiFiles] = true;
        e.fakes.menus[RunMenu::ShowBanner] = true;
        e.end.finish_test(c.state);
        if (c.converter) {
            ASSERT_EQ(e.fakes.startedPrograms.size(), 1u);
            EXPECT_EQ(e.fakes.startedPrograms[0],
                      (std::vector<std::string>{Paths::besideThisProgram("harlozarnl_to_ascii").string(),
                                                "/lab/data_files/HARLOL_H-000041.harlo_data"}));
        } else {
            EXPECT_TRUE(e.fakes.startedPrograms.empty()) << c.state << c.mode << c.saveCode;
        }
        EXPECT_EQ(e.count("banner"), c.banner ? 1 : 0) << c.state << c.mode;
        EXPECT_TRUE(e.outputDat().empty());
        EXPECT_TRUE(e.fakes.messages.empty());
    }
}

// The converter is started from the main program's own folder, not from
// the program folder; one that does not start is noted in the debug
// monitor at every test, and the operator is not stopped by a message.
TEST(EndOfTest, AConverterThatDoesNotStartIsNotedInTheMonitor)
{
    Ending e;
    std::ofstream(e.folder.path() / "harlozarnl_to_ascii") << "#!/bin/false\n";
    e.fakes.menus[RunMenu::AsciiFiles] = true;
    e.fakes.startSucceeds = false;
    e.app.DataFileName = "/lab/data_files/HARLOL_H-000041.harlo_data";
    e.end.finish_test("Completed");
    ASSERT_EQ(e.fakes.monitorLines.size(), 1u);
    EXPECT_NE(e.fakes.monitorLines[0].find(Paths::besideThisProgram("harlozarnl_to_ascii").string()),
              std::string::npos)
        << e.fakes.monitorLines[0];
    EXPECT_TRUE(e.fakes.messages.empty());

    e.state.SessionOpen = true; // the next test of the run
    e.end.finish_test("Completed");
    EXPECT_EQ(e.fakes.monitorLines.size(), 2u);
    EXPECT_TRUE(e.fakes.messages.empty());
}

TEST(EndOfTest, NewReferenceClearsAcceptedFixedValuesAfterACompletedTest)
{
    for (auto [status, newRef, acceptedAfter] :
         {std::tuple{6, true, false}, std::tuple{6, false, true}, std::tuple{7, true, true}}) {
        Ending e;
        e.app.TestStatus = status;
        e.fakes.fixedAccepted = true;
        e.fakes.menus[RunMenu::NewReference] = newRef;
        e.end.finish_test(status == 6 ? "Completed" : "Adborted");
        EXPECT_EQ(e.fakes.fixedAccepted, acceptedAfter) << status << newRef;
    }
}

TEST(EndOfTest, CompletionWaitsForQueuedBlocksButNeverHangs)
{
    Ending draining;
    draining.fakes.queued = 5;
    draining.fakes.processed = 3;
    draining.fakes.onPump = [&] { ++draining.fakes.processed; };
    draining.end.finish_test("Completed");
    EXPECT_EQ(draining.fakes.backlog(), 0);
    EXPECT_EQ(draining.pump.pumps, 2);
    EXPECT_EQ(draining.fakes.nextTick, 60000);
    EXPECT_TRUE(draining.fakes.monitorLines.empty());

    // Stop pressed inside the sequencer's own wait: nobody drains the queue.
    Ending stuck;
    stuck.fakes.queued = 5;
    stuck.fakes.processed = 3;
    const uint32_t start = stuck.clock.tickCount();
    stuck.end.finish_test("Completed");
    EXPECT_EQ(stuck.fakes.backlog(), 0);
    EXPECT_EQ(stuck.fakes.nextTick, 60000);
    EXPECT_LE(Clock::elapsed(start, stuck.clock.tickCount()), EndOfTest::DrainWaitMs + 20);
    ASSERT_EQ(stuck.fakes.monitorLines.size(), 1u);
    EXPECT_EQ(stuck.count("harlo_termination"), 1);

    // An abort drops nothing itself and waits for nothing.
    Ending aborted;
    aborted.fakes.queued = 2;
    aborted.end.finish_test("Adborted");
    EXPECT_EQ(aborted.pump.pumps, 0);
    EXPECT_EQ(aborted.fakes.nextTick, 0);
}

} // namespace
} // namespace harlo::testing
