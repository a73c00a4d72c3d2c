#pragma once

#include "AcquisitionParameters.h"
#include "RunState.h"
#include "SessionLibrary.h"

#include <cstdint>

namespace harlo {

struct AppState;

// The analysis of a live test, one instance for the run: it prepares the
// settings the analysis library works with and opens the library's session.
// The records it fills are the program's own, in AppState.
class AD_Process {
public:
    // Test numbers travel in 16-bit fields of the records and file names.
    static constexpr int32_t HighestTestNumber = 32767;

    AD_Process(AppState& app, RunState& run, SessionLibrary& library) : app_(app), run_(run), library_(library) {}

    // Fills harlo_version and harlo_ini (and byte 510 of the harmonics
    // variables) from the accepted setup, the card's acquisition parameters,
    // the values "Ini" set and the chosen limits table of the test database.
    // Throws RunError, with every record as it was, when the setup names a
    // record the table does not have or a value does not fit its field.
    void ini_prepare(const AcquisitionParameters& acquisition);

    // Starts the session of a test with the class code: a measuring run of
    // fixed values (30, 40) keeps the test number; any other run takes the
    // next number and the start time. Names the test's files, sizes the
    // test's samples (acquisition.TotalSamples) and opens the library's
    // session. Throws RunError, with nothing changed and no number taken,
    // when the next number would pass 32767 or the session does not open.
    void initializing(int32_t classCode, AcquisitionParameters& acquisition);

    // Whether the next test can take a number.
    static bool nextTestNumberFits(int32_t currentTestNum) { return currentTestNum < HighestTestNumber; }

    // The system row's limit code of the last harmonics preparation.
    int16_t LastRowCode = 0;
    // Whether the waveshape row asks for the Class D envelope check (held in
    // AppState, which a replay sets from its file).
    bool ClassDCheck() const;

private:
    AppState& app_;
    RunState& run_;
    SessionLibrary& library_;
};

} // namespace harlo
