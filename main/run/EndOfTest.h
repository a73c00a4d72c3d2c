#pragma once

#include "RunContext.h"

#include <cstdint>
#include <optional>
#include <string>

namespace harlo {

// finish_test: closes a test or a replay. Stops the window's timers, keeps
// the last window for recall, resets the buttons and progress controls,
// brings the source and the card's impedance relay into a safe state, closes
// the analysis session, takes the test's result codes with a note of what
// they leave unsaid (a flicker test too short for a Pst or failed by its supply), which the status
// line shows, completes its Test_summary record and rewrites the results
// tables, and then offers the converter (saying once in the run when it is
// missing) and the banner (interactive) or appends the results to output.dat
// and lets the next command group run (command file), each once the test's
// records are complete and the messages held till then have been shown. A
// live test whose data was not all kept (DataNotKept) ends aborted without a
// verdict, whatever ended it; one whose source under control went during
// the test ends aborted, and so does one whose ending the program's end cut
// short before it had heard the source out. An aborted test or replay never passes: a pass becomes no verdict
// (a failure found before the abort stands), the note says that it was
// aborted, its window's result readout no longer shows the pass drawn before,
// and its output.dat lines are marked so.
//
// "Paused" keeps the session open for "Continued"; every other state closes
// it. An ending that comes when no session is open (a second Stop, a stop
// after the test has already ended) changes nothing.
//
// Once the program's end has begun (ProgramEnd), the records come before
// the source: the test is recorded, and only then is the source handed
// back and switched off, in waits the end may cut; no command group and no
// end-of-test extra follows.
class EndOfTest {
public:
    // How long a completed live test waits for the queued blocks to be
    // analysed before it drops them.
    static constexpr uint32_t DrainWaitMs = 2000;

    explicit EndOfTest(RunContext& run) : run_(run) {}

    void finish_test(const std::string& state);

    // The ending under way whose records are not written yet (its source
    // still talking), if any.
    const std::optional<std::string>& endingUnrecorded() const { return unrecorded_; }
    // The program ends with the card or the source failing or still
    // talking: the ending under way (`state` when none has begun) is closed
    // and recorded without either of them.
    void recordWithoutHardware(const std::string& state);

    // Test endings of this command-file run, numbering the output.dat lines.
    int16_t OutputRunCount = 0;

private:
    void closeAndRecord(const std::string& state);
    void record(const std::string& state);
    void handBackSource();
    bool hardwareInUse() const { return !hardwareAbandoned_; }
    void saveResultsTables();
    void keepTestInHand();
    void addToResultNote(const std::string& note);
    void keepLastWindow();
    void resetButtons(bool paused);
    void drainQueue();
    void closeLiveTest();
    void abortForLostData();
    bool sourceWentDuringTest(bool outputAsked);
    void abortForLostSource();
    void closeReplay();
    void takeResultCodes();
    bool aborted() const;
    void withholdPass();
    void withdrawShownPass();
    bool noPstEvaluated() const;
    void showResultNote();
    void offerExtras(const std::string& state);
    void startConverter();
    void writeOutputDat();
    bool analysedNoWindow() const;
    std::string flickerReading() const;

    RunContext& run_;
    std::optional<std::string> unrecorded_;
    // The program's end gave up the card and the source: nothing more is
    // asked of them.
    bool hardwareAbandoned_ = false;
    // The program's end writes the records before it hands the source back.
    bool sourceHandBackDue_ = false;
    // The ending under way has heard the source under control out (its
    // output asked, or its link found gone).
    bool sourceHeard_ = false;
};

} // namespace harlo
