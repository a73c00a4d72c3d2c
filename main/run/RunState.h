#pragma once

#include "AnalysisRecords.h"
#include "CurrentOverRange.h"
#include "FlickerSupplyNote.h"
#include "ProgramEnd.h"
#include "RecallRings.h"
#include "StepProcedures.h"
#include "TestInHand.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace harlo {

// The values of the test-run control that other parts of the program read
// or set, one instance for the whole run beside the program's AppState.
// Times of day are seconds since midnight; a projected end may pass
// midnight and is shown modulo a day.
struct RunState {
    // Set at "Ini" of a live test by the state machine: the nominal output
    // of the source, its identification ("Not available" without computer
    // control), the setup's fixed-value option and the test's date.
    float SourceFrequency = 0.0f;
    float SourceVoltage = 0.0f;
    std::string PowerSourceName;
    std::chrono::year_month_day TestDate{};
    int32_t FixCode = 0;

    // Set when the setup is accepted: the flicker test is the inrush-current
    // and dmax procedure, or the 24 x dmax procedure.
    int16_t InrushTest = 0;
    int16_t Dmax24Test = 0;

    // The test number window: 1 once the operator has answered it in this
    // run; 1 while the window opened by "Ini" waits for its answer.
    int16_t TestNumberAsked = 0;
    int16_t TestNumberPending = 0;
    // The answer of a window answered after tests had begun, whose numbers
    // stand: the numbering of the tests after them goes on from it.
    int32_t AnsweredTestNumber = 0;

    // Between the start of a test or replay and its ending: the analysis
    // session is open and the ending has yet to run. A live test's session
    // is the analysis's own, which sets this when the session opens and
    // clears it when the session is terminated; a replay's runs from its
    // start to the end of the test. No block reaches the library without it.
    bool SessionOpen = false;
    // The stored windows the replay under way has read since its start.
    int32_t WindowsReplayed = 0;
    // From the opening of a live test's session to its written records: no
    // signal ends the program before they are written.
    std::optional<ProgramEnd::RecordsUnderWay> RecordsMade;

    // The end of the test (the projected end until it has ended).
    std::chrono::seconds TestEndTime{0};
    // Set at every ending but a pause, never cleared: Start prepares afresh.
    bool TestEnded = false;
    // Set when a replay has ended: Start of a replay opens the file again.
    bool ReplayClosed = false;
    int32_t OverallResult = 0; // 0 pass, 1 fail, NoVerdict
    int16_t SourceQual = 0;    // -1 not applicable, 0 OK, 1 abnormal
    // The source quality of a test that judged no source: a flicker test,
    // or a harmonics test that analysed no window.
    static constexpr int16_t SourceNotJudged = -1;
    // What the result codes do not say: a result the test could not
    // evaluate. Set at every ending; empty when there is nothing to add.
    std::string ResultNote;
    // The windows of the live harmonics test whose current was over range;
    // counted afresh when its session opens.
    CurrentOverRange OverRange;
    // The verdict of a test whose data was not all kept: none at all.
    static constexpr int32_t NoVerdict = -1;
    // Why the live test's data was not all kept (the analysis library
    // failed to write its file or to take a block, or the memory ran out),
    // as the operator is told; empty while nothing is lost. Such a test ends aborted without a
    // verdict, and an unattended run ends with it. Cleared when the next
    // test's session opens.
    std::string DataNotKept;
    // Why the live test was stopped, as the operator was told (no signal,
    // an over-current, the card, the source's link): the note of its record
    // ends with it. The first cause told stands; empty while nothing
    // stopped the test. Cleared when the next test's session opens.
    std::string StopCause;
    void noteStopCause(const std::string& told)
    {
        if (StopCause.empty())
            StopCause = told;
    }
    // The link to the source under control had gone when the live test
    // started (the operator was told and went on): a loss found at its end
    // is not the test's own.
    bool LinkLostAtStart = false;
    // An unattended run could not record a test's results (output.dat, the
    // results tables; the operator was told): it goes on with its tests,
    // and ends as failed.
    bool ResultsNotWritten = false;
    // The windows of the live flicker test whose supply was outside its
    // targets; counted afresh when its session opens.
    FlickerSupplyNote FlickerSupply;

    // The records of the latest analysed block and the windows kept of it.
    std::unique_ptr<AnalysisRecords> records = std::make_unique<AnalysisRecords>();
    // The test whose report the test window offers, kept at its ending;
    // none before the first test on the setup prepared.
    std::optional<TestInHand> LastTest;
    RecallRings recall;

    // Milliseconds of the last library call and of the last display refresh
    // (0 when a harmonics block was not displayed).
    int32_t DllTime = 0;
    int32_t DisplayTime = 0;

    // The Class D panel: once a window of the test is not Class D the test
    // shows Class A to its end (the acquisition and replay ticks clear it
    // before a test or replay); the colour of the mark shown, "blue" or
    // "yellow".
    bool ClassALatched = false;
    std::string ClassMarkColour;

    // The reference values of Class C and D tests per phase A, B, C
    // (FixValue11 to FixValue13, FixValue21 to FixValue23).
    std::array<float, 3> FixValue1{};
    std::array<float, 3> FixValue2{};

    // The inrush and 24 x dmax procedures.
    StepProcedures procedures;
};

} // namespace harlo
