#pragma once

#include <cstdint>

namespace harlo {

// What the test run uses of the analysis: the preparation of a live test's
// settings and session, and the fixed reference values in force.
class RunAnalysis {
public:
    virtual ~RunAnalysis() = default;

    // Fills the analysis settings from the setup and the prepared card.
    virtual void ini_prepare() = 0;
    // Opens the session of the test with the class code; advances the test
    // number (not for 30 and 40), sets TestStartTime and marks the session
    // open (SessionOpen). False when the session did not open; the operator
    // has been told why.
    virtual bool initializing(int32_t classCode) = 0;
    // Stored fixed reference values are in force for the next test.
    virtual bool FixedAccepted() = 0;
    virtual void setFixedAccepted(bool accepted) = 0;
};

} // namespace harlo
