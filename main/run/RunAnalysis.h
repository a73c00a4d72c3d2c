#pragma once

#include "AnalysisRecords.h"

#include <cstdint>

namespace harlo {

// What the test run uses of the analysis: the preparation of a live test's
// settings and session, the fixed reference values in force, and the
// library's calls that end a session and replay a stored one.
class RunAnalysis {
public:
    virtual ~RunAnalysis() = default;

    // Fills the analysis settings from the setup and the prepared card.
    virtual void ini_prepare() = 0;
    // Opens the session of the test with the class code; advances the test
    // number (not for 30 and 40) and sets TestStartTime. False when the
    // session did not open; the operator has been told why.
    virtual bool initializing(int32_t classCode) = 0;
    // Stored fixed reference values are in force for the next test.
    virtual bool FixedAccepted() = 0;
    virtual void setFixedAccepted(bool accepted) = 0;

    virtual int32_t harlo_termination() = 0;
    // The next stored record into the records: 0, or not 0 at the end.
    virtual int32_t harlo_replay(AnalysisRecords& records) = 0;
    virtual int32_t harlo_flicker_replay(AnalysisRecords& records) = 0;
};

} // namespace harlo
