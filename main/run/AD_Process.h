#pragma once

#include "AcquisitionParameters.h"
#include "RunHost.h"
#include "RunState.h"
#include "SessionLibrary.h"

#include <cstdint>
#include <functional>
#include <string>

namespace harlo {

struct AppState;
struct SetupState;

// The analysis of a live test, one instance for the run: it prepares the
// settings the analysis library works with, opens the library's session,
// hands it each block and reacts to what the library found, and closes the
// session. The records it fills are the program's own, in AppState and
// RunState.
class AD_Process {
public:
    // Test numbers travel in 16-bit fields of the records and file names.
    static constexpr int32_t HighestTestNumber = 32767;

    // The class codes of a run that measures the fixed reference values.
    static bool measuresFixedValues(int32_t classCode);

    AD_Process(AppState& app, SetupState& setupState, RunState& run, SessionLibrary& library, RunHost& host)
        : app_(app), setupState_(setupState), run_(run), library_(library), host_(host)
    {
    }

    // The test-run state machine, told "Aborted" by the over-current stop.
    std::function<void(const std::string& state)> set_test_state;

    // Fills harlo_version and harlo_ini (and byte 510 of the harmonics
    // variables) from the accepted setup, the card's acquisition parameters,
    // the values "Ini" set and the chosen limits table of the test database,
    // and tells the debug monitor what the preparation noted (an air
    // conditioner on a table without increments). Throws RunError, with
    // every record as it was, when the setup names a record the table does
    // not have or a value does not fit its field.
    void ini_prepare(const AcquisitionParameters& acquisition);

    // Starts the session of a test with the class code: a measuring run of
    // fixed values (30, 40) keeps the test number; any other run takes the
    // next number (past the last test and past every data file) and the
    // start time. Names the test's files, sizes the test's samples
    // (acquisition.TotalSamples) and opens the library's session, whose
    // records (AnalysisRecords) begin empty. Throws
    // RunError, with nothing changed and no number taken, when the next
    // number would pass 32767, its data file exists already or the session
    // does not open.
    void initializing(int32_t classCode, AcquisitionParameters& acquisition);

    // Hands one block of the live test (interleaved samples, harlo_input
    // already filled) to the library and returns the library's result: 1
    // analysed, 0 analysed but late, -1 no signal (a phase without supply:
    // the library kept nothing of the block, and the records hold the last
    // window that had one), in raw recording the count of recorded blocks.
    // Any other negative result (the data file could not be written) is
    // noted in DataNotKept and ends the test as aborted ("Aborted"). Shows the window number, refreshes the
    // display when there is time before the next block (next_tick) or, for
    // steady-state harmonics, every DisplayRate-th block, keeps failed
    // windows that came in time for recall, shows the Class D state and
    // stops a harmonics test whose phase A current is over the range of the
    // limits. An error inside it records the running test as aborted
    // (ProgramEnd), closes the session, tells the operator and ends the
    // program.
    int32_t compute(int16_t* data, int32_t next_tick, int64_t BlockCounter);

    // Writes the Class D or Class A text and the mark of agreement with the
    // setup's class into the status bar.
    void show_class();

    // At the end of a measuring run: takes the Class C or D reference values
    // from the run's statistics into FixValue1/2, harlo_ini and the entered
    // values, shows them and asks the operator to accept them
    // (FixedAccepted). Accepted, they are the values in force for the test
    // (TestFixedValue1/2); as entered values a saved setup file keeps them.
    void getting_fixed_values();
    bool FixedAccepted = false;

    // Ends the open session (live or replay) once; a closed session is left
    // alone. The library's result, or 0 when nothing was open.
    int32_t termination();

    // Whether the next test can take a number.
    static bool nextTestNumberFits(int32_t currentTestNum) { return currentTestNum < HighestTestNumber; }

    // Whether the waveshape row asks for the Class D envelope check (held in
    // AppState, which a replay sets from its file).
    bool ClassDCheck() const;

private:
    int32_t analyse(int16_t* data, int32_t next_tick, int64_t BlockCounter);
    void afterHarmonicsBlock(int32_t r, uint32_t t1, int32_t next_tick, int64_t BlockCounter);
    void afterFlickerBlock(int32_t r, uint32_t t1, int32_t next_tick);
    void stopForLostData(int32_t code);
    void refreshDisplay(bool flicker);
    bool overCurrent() const;
    [[noreturn]] void failInLibrary(const std::string& error);

    AppState& app_;
    SetupState& setupState_;
    RunState& run_;
    SessionLibrary& library_;
    RunHost& host_;
};

} // namespace harlo
