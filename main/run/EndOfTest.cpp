#include "EndOfTest.h"

#include "AppState.h"
#include "Clock.h"
#include "EventPump.h"
#include "FlickerTables.h"
#include "HeldMessages.h"
#include "OutputDat.h"
#include "Paths.h"
#include "PowerPanel.h"
#include "ProgramEnd.h"
#include "ProgressControls.h"
#include "Prompt.h"
#include "SessionFailure.h"
#include "TestInHand.h"
#include "TestStateMachine.h"
#include "TimeOfDay.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace harlo {
namespace {

const std::string Paused = "Paused";
const std::string Completed = "Completed";
const std::string ForFixedValues = "For fixed values";

// A flicker test judges Pst over periods of 10 minutes; one that ended
// before its first period has none, and the 0.000 it hands on must not
// read as a load that does not flicker.
const std::string NoPstNote = "No Pst evaluated: the test was shorter than 10 minutes.";
// A test that was aborted has not shown that the equipment passes; what it
// found failing before stands.
const std::string AbortedNoPstNote = "No Pst evaluated: the test was aborted.";
const std::string AbortedNoVerdictNote = "No verdict: the test was aborted.";

// The saving choice "Save raw data only": the library records the blocks
// and analyses none.
constexpr int16_t RawRecording = 4;

// A message's lines joined by one blank, each without the blanks that set
// it out in its box.
std::string onOneLine(const std::string& text)
{
    std::string joined;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        const std::size_t first = text.find_first_not_of(' ', start);
        if (first < end) {
            const std::size_t last = text.find_last_not_of(' ', end - 1);
            joined += (joined.empty() ? "" : " ") + text.substr(first, last - first + 1);
        }
        start = end + 1;
    }
    return joined;
}

// The card families whose impedance relay the end of a test releases
// itself; the others release it when the card stops.
bool releasesRelayAtEnd(int32_t cardCode) { return cardCode >= 1 && cardCode <= 3; }

} // namespace

void EndOfTest::finish_test(const std::string& state)
{
    const bool paused = state == Paused;
    if (!paused && !run_.state.SessionOpen) {
        run_.host.addMonitorLine("Test already ended: " + state + " ignored");
        return;
    }
    {
        // The test's records are complete before anyone is asked to read a
        // message: an unattended run ends at one that nobody answers.
        const HeldMessages held;
        closeAndRecord(state);
    }
    HeldMessages::afterShown([this, state] {
        // A program that ends starts nothing more: its message stays until
        // it is answered.
        if (ProgramEnd::begun())
            return;
        if (run_.app.Interactive)
            offerExtras(state);
        else
            run_.frame.enableTimer1();
    });
}

void EndOfTest::recordWithoutHardware(const std::string& state)
{
    hardwareAbandoned_ = true;
    sourceHandBackDue_ = false;
    const bool begun = unrecorded_.has_value();
    if (!begun && !run_.state.SessionOpen)
        return;
    if (!begun && state != Completed) {
        run_.app.TestStatus = AppState::TestAborted;
        run_.host.setStatusText(TestStateMachine::PanelStatus, "Test aborted.");
    }
    closeAndRecord(unrecorded_.value_or(state));
    // The ending that was cut will not go on to show what it held.
    HeldMessages::showNow();
}

void EndOfTest::closeAndRecord(const std::string& state)
{
    const bool paused = state == Paused;
    // Whether this ending takes over one that was cut short.
    const bool resumed = unrecorded_.has_value();
    if (!paused)
        unrecorded_ = state;
    if (!resumed)
        sourceHeard_ = false;
    sourceHandBackDue_ = !paused && run_.live() && hardwareInUse() && ProgramEnd::begun();
    TestWindowModel& window = run_.window();
    window.AD_timer.Enabled = false;
    window.replay_timer.Enabled = false;
    if (!resumed)
        keepLastWindow();

    ProgressControls progress(run_);
    if (paused) {
        resetButtons(true);
        progress.show_progress_controls(1);
        progress.setup_replay_slider();
    } else {
        if (run_.live() && state == Completed && !resumed)
            drainQueue();
        if (run_.live() && run_.app.TestStatus == 6 && run_.frame.menuChecked(RunMenu::NewReference))
            run_.analysis.setFixedAccepted(false);
        resetButtons(false);
        progress.show_progress_controls(1);
        progress.setup_replay_slider();
        run_.state.TestEnded = true;
        if (run_.live()) {
            closeLiveTest();
            // The menus offer the results of the test from now on.
            run_.app.TestDataReady = true;
        } else {
            closeReplay();
        }
    }
    record(state);
    keepTestInHand();
    unrecorded_.reset();
    if (!paused)
        run_.state.RecordsMade.reset();
    if (sourceHandBackDue_)
        handBackSource();
}

// The program ends: the source is handed back and switched off as at the
// end of a test, now that the records are written, in waits that the end
// bounds.
void EndOfTest::handBackSource()
{
    sourceHandBackDue_ = false;
    run_.source.set_front_panel(0);
    if (run_.frame.menuChecked(RunMenu::AutoOnAndOff))
        run_.source.turn_power_on(false);
}

void EndOfTest::record(const std::string& state)
{
    const bool paused = state == Paused;
    takeResultCodes();
    if (!paused)
        showResultNote();
    if (aborted())
        withdrawShownPass();
    run_.frame.UpdateUIState("Test Completed");
    if (state != ForFixedValues && run_.live())
        run_.tables.save_test_summary("End");
    // A measuring run is no test: the results tables keep the latest test's
    // results, which its Test_summary record still names, however the run
    // ended.
    if (!run_.measuringRun())
        saveResultsTables();
    if (run_.app.StatusWindowOpen)
        run_.frame.refreshStatusWindow();
    if (!run_.app.Interactive)
        writeOutputDat();
}

// A harmonics test or replay without a window has no statistics: the zeros
// its records hold would read as a supply of 0 V at 0 Hz.
void EndOfTest::saveResultsTables()
{
    if (!run_.harmonics())
        run_.tables.save_flicker_summary();
    else if (analysedNoWindow())
        run_.tables.clear_harmonics_summary();
    else
        run_.tables.save_harmonics_summary();
}

// A measuring run keeps the test before it; every other ending is the test
// whose report the window offers from now on, when it has results.
void EndOfTest::keepTestInHand()
{
    if (run_.measuringRun())
        return;
    if (run_.frame.HasTestData())
        run_.state.LastTest = TestInHand::of(run_.app, run_.state);
    else
        run_.state.LastTest.reset();
}

void EndOfTest::keepLastWindow()
{
    RecallRings& rings = run_.rings();
    if (rings.ReplayWindow <= -1)
        return;
    const AnalysisRecords& records = run_.records();
    if (run_.harmonics()) {
        if (rings.newestKeptWindow(true) < records.output.window_no)
            rings.keepHarmonics(records, run_.app.RecallSize);
        else
            run_.frame.beep();
    } else {
        if (rings.newestKeptWindow(false) < records.output_f.window_no)
            rings.keepFlicker(records, run_.app.RecallSize);
        else
            run_.frame.beep();
    }
}

void EndOfTest::resetButtons(bool paused)
{
    auto& buttons = run_.window().cmdGraphics;
    if (paused) {
        const bool visible[] = {false, true, true, false, false, true};
        for (std::size_t i = 0; i < buttons.size(); ++i)
            buttons[i].Visible = visible[i];
        buttons[PowerButton].Enabled = false;
        buttons[ReportButton].Enabled = true;
        return;
    }
    buttons[StartButton].Visible = true;
    buttons[StopButton].Visible = false;
    buttons[PowerButton].Visible = true;
    buttons[ReportButton].Visible = true;
    buttons[PowerButton].Enabled = run_.app.setup.Interface_method > 0 && run_.live();
    // A measuring run has no report of its own: Report offers the test kept
    // before it, if any.
    const std::optional<ReportedTest> reported =
        TestInHand::reported(run_.app, run_.state, run_.frame.HasTestData());
    buttons[ReportButton].Enabled = reported && reported->hasResults;
    buttons[PauseButton].Visible = false;
    buttons[ContinueButton].Visible = false;
}

// The blocks still queued are analysed while events run. When nobody is left
// to analyse them (the operator ended the test from inside the sequencer's
// own wait) the wait ends after DrainWaitMs and the rest is dropped, so that
// the program never hangs on a queue that cannot drain.
void EndOfTest::drainQueue()
{
    RunAcquisition& acquisition = run_.acquisition;
    acquisition.delayNextTick(60000);
    const uint32_t start = run_.clock.tickCount();
    while (acquisition.backlog() > 0 && Clock::elapsed(start, run_.clock.tickCount()) < DrainWaitMs) {
        const int32_t before = acquisition.backlog();
        run_.events.pump();
        if (acquisition.backlog() == before)
            run_.clock.sleep(10);
    }
    if (acquisition.backlog() > 0) {
        run_.host.addMonitorLine("Blocks left unanalysed at the end of the test: " +
                                 std::to_string(acquisition.backlog()));
        acquisition.dropBacklog();
    }
}

void EndOfTest::closeLiveTest()
{
    RunSource& source = run_.source;
    // The program's end hands the source back once the test is recorded.
    const bool sourceNow = hardwareInUse() && !sourceHandBackDue_;
    if (sourceNow)
        source.set_front_panel(0);
    run_.state.TestEndTime = timeOfDaySeconds(run_.clock);
    if (const int32_t ended = run_.library.harlo_termination(); ended < 0)
        noteDataNotKept(ended, run_.app, run_.state);
    const bool switchedOff = sourceNow && run_.frame.menuChecked(RunMenu::AutoOnAndOff);
    if (switchedOff) {
        if (source.turn_power_on(false) == 0)
            run_.host.setStatusVisible(PowerPanel, false);
        else
            showPowerPanel(run_.host, false);
    }
    if (hardwareInUse() && run_.app.setup.cal.System_code == 2 && releasesRelayAtEnd(run_.acquisition.cardCode()))
        run_.acquisition.setRelayLevel(0);
    run_.window().enable_UI(true);
    if (!run_.state.DataNotKept.empty())
        abortForLostData();
    else if (sourceWentDuringTest(switchedOff))
        abortForLostSource();
}

// Whether the link to the source under control went during the test: a
// command of the ending found it closed, or the source no longer answers
// for its output (every source does; switching it off has asked already).
// The link tells the operator itself. An ending that the program's end cut
// short before it had heard the source out cannot vouch for the source:
// the test counts as one whose source went.
bool EndOfTest::sourceWentDuringTest(bool outputAsked)
{
    RunSource& source = run_.source;
    if (run_.app.setup.Interface_method <= 0 || run_.state.LinkLostAtStart)
        return false;
    if (!hardwareInUse() && !sourceHeard_)
        return true;
    // A program that ends asks the source nothing before its records are
    // written: what the link already knows is what the record says.
    if (!source.linkLost() && !outputAsked && hardwareInUse() && !sourceHandBackDue_)
        source.check_power_on();
    sourceHeard_ = true;
    return source.linkLost();
}

// Nobody can say what the source put out after its link went: the test has
// not shown what it was set up to show, and ends aborted, in every record,
// as a test that lost its signal does.
void EndOfTest::abortForLostSource()
{
    run_.state.noteStopCause(run_.source.linkLostMessage());
    run_.app.TestStatus = AppState::TestAborted;
    run_.host.setStatusText(TestStateMachine::PanelStatus, "Test aborted.");
}

// A test whose data was not all kept has not been completed, whatever ended
// it: it ends aborted, and the operator is told why.
void EndOfTest::abortForLostData()
{
    run_.app.TestStatus = AppState::TestAborted;
    run_.host.setStatusText(TestStateMachine::PanelStatus, "Test aborted.");
    Prompt::instance().message(QString::fromStdString(run_.app.ProductCaption),
                               QString::fromStdString(run_.state.DataNotKept), PromptButtons::Ok,
                               PromptIcon::Warning);
}

void EndOfTest::closeReplay()
{
    run_.library.harlo_termination();
    run_.state.SessionOpen = false;
    const harlo_input& input = run_.records().input;
    run_.state.TestEndTime = timeOfDaySeconds(input.hour, input.minute, input.second);
    run_.state.ReplayClosed = true;
    run_.window().enable_UI(true);
}

void EndOfTest::takeResultCodes()
{
    if (run_.harmonics()) {
        run_.state.OverallResult = run_.records().stats.test_verdict;
        // No window, no source judged: N/A, as for a flicker test, not an
        // "OK" that nothing measured.
        run_.state.SourceQual = analysedNoWindow() ? RunState::SourceNotJudged : run_.records().stats.voltage_failed;
    } else {
        run_.state.OverallResult = run_.records().output_f.fail_any;
        run_.state.SourceQual = RunState::SourceNotJudged;
    }
    run_.state.ResultNote = noPstEvaluated() ? NoPstNote : std::string();
    if (aborted())
        withholdPass();
    // No verdict is given over data that was not kept.
    if (run_.live() && !run_.state.DataNotKept.empty()) {
        run_.state.OverallResult = RunState::NoVerdict;
        run_.state.ResultNote = run_.state.DataNotKept;
    }
    // A supply outside its targets fails a flicker test whatever its flicker
    // values: the note says so, and whose Fail it is, naming each flicker
    // limit that failed.
    if (run_.live() && !run_.harmonics()) {
        const FlickerVerdictRecords records{run_.records().output_f, run_.records().stats_f, run_.app.setup.dt_time,
                                            run_.state.Dmax24Test == 1};
        addToResultNote(run_.state.FlickerSupply.note(run_.app.ini, run_.state.OverallResult == 1, records));
    }
    // The verdict stands as the analysis gave it, for the programs that read
    // it; the note says what it rests on.
    if (run_.live() && run_.harmonics())
        addToResultNote(run_.state.OverRange.note(run_.app.setup.cur_chan == 0));
}

void EndOfTest::addToResultNote(const std::string& note)
{
    std::string& notes = run_.state.ResultNote;
    if (!note.empty())
        notes += (notes.empty() ? "" : " ") + note;
}

bool EndOfTest::aborted() const { return run_.app.TestStatus == AppState::TestAborted; }

void EndOfTest::withholdPass()
{
    RunState& state = run_.state;
    if (state.OverallResult == 0)
        state.OverallResult = RunState::NoVerdict;
    if (noPstEvaluated())
        state.ResultNote = AbortedNoPstNote;
    else
        state.ResultNote = state.OverallResult == RunState::NoVerdict ? AbortedNoVerdictNote : std::string();
    // What the operator was told stopped the test (or the error whose
    // message ends the program): its record says so, on the one line a
    // note has.
    const std::string& stopped = run_.state.StopCause;
    addToResultNote(onOneLine(stopped.empty() ? ProgramEnd::cause() : stopped));
}

// The result readout was drawn with the last window shown, which may read as
// a pass; the window is not drawn again for the windows after it (those
// without supply above all), so the readout is told here.
void EndOfTest::withdrawShownPass()
{
    TestWindowModel::Reading& result = run_.window().Display0[TestWindowModel::ResultReading];
    if (run_.state.OverallResult == RunState::NoVerdict && !result.Caption[1].empty())
        TestWindowModel::showAbortedResult(result);
}

// The status line the ending showed ("Test completed.", "Test aborted.")
// goes on with the note.
void EndOfTest::showResultNote()
{
    const std::string& note = run_.state.ResultNote;
    if (note.empty())
        return;
    constexpr int panel = TestStateMachine::PanelStatus;
    run_.host.setStatusText(panel, run_.host.statusText(panel) + " " + note);
}

// The inrush and 24 x dmax procedures judge no Pst at all.
bool EndOfTest::noPstEvaluated() const
{
    const RunState& state = run_.state;
    return !run_.harmonics() && state.InrushTest != 1 && state.Dmax24Test != 1 &&
           run_.records().output_f.phase[0].pst_rec.count == 0;
}

void EndOfTest::offerExtras(const std::string& state)
{
    if (state != Completed || !run_.live() || aborted())
        return;
    if (run_.frame.menuChecked(RunMenu::AsciiFiles) && run_.app.setup.save_code == 3)
        startConverter();
    if (run_.frame.menuChecked(RunMenu::ShowBanner))
        run_.frame.showBanner();
}

// The converter lies beside the main program's executable, as the other
// programs of the system do; what became of it shows in the debug monitor.
void EndOfTest::startConverter()
{
    const auto converter = Paths::besideThisProgram(Paths::AsciiConverter);
    if (!run_.frame.startProgram(converter, {run_.app.DataFileName}))
        run_.host.addMonitorLine("The converter " + converter.string() + " could not be started");
}

// The flicker line carries phase A's latest Pst as the window shows it: "N/A"
// where the test has none, which a 0.000 would pass off as a measured Pst.
std::string EndOfTest::flickerReading() const
{
    const flicker_phase& phaseA = run_.records().output_f.phase[0];
    return FlickerTables::severity(phaseA.pst_rec.value, phaseA);
}

// A harmonics test that analysed no window (none of its blocks had a
// supply, its card delivered none, or it ended before its first) has no
// value to give: the library counts the windows it analysed in the records
// of each, which a live test begins empty. A replay counts the stored
// windows it read: a file may hold none. A raw recording analyses none by
// design.
bool EndOfTest::analysedNoWindow() const
{
    if (!run_.live())
        return run_.state.WindowsReplayed == 0;
    return run_.app.setup.save_code != RawRecording && !(run_.records().output.windows_analysed > 0.0f);
}

void EndOfTest::writeOutputDat()
{
    ++OutputRunCount;
    std::vector<std::string> lines;
    if (run_.harmonics()) {
        const int LastPhase = run_.app.setup.load_type == 0 ? 0 : 2;
        // Window numbers count from the first judged window: those the test
        // let settle first are numbered 0 and below.
        const bool judged = run_.records().output.window_no > 0;
        for (int phase = 0; phase <= LastPhase; ++phase)
            lines.push_back(analysedNoWindow()
                                ? OutputDat::harmonicsLineWithoutWindow(OutputRunCount)
                                : OutputDat::harmonicsLine(OutputRunCount, run_.records().stats, phase, judged));
    } else {
        lines.push_back(OutputDat::flickerLine(OutputRunCount, flickerReading()));
    }
    if (aborted())
        for (std::string& line : lines)
            OutputDat::markAborted(line);
    const auto file = Paths::inProgram(Paths::OutputFile);
    if (const std::string problem = OutputDat::append(file, lines); !problem.empty()) {
        // The run goes on with its tests, whose data files and records are
        // kept, but it has not done its work.
        run_.state.ResultsNotWritten = true;
        run_.frame.showMessage("The results of the test could not be added to " + file.string() + ": " +
                               problem + ".");
    }
}

} // namespace harlo
