#pragma once

#include "RunContext.h"
#include "TestStateMachine.h"

#include <cstdint>

namespace harlo {

// The replay of a stored test: one stored window per pass, read and
// evaluated again by the analysis library, kept for recall as RecallType
// asks, shown with its progress and every DisplayRate-th window displayed,
// paced by ReplayDelay; at the end of the file the state machine completes
// the replay, and a file that ends inside a record (or cannot be read to
// its end) is named in the end status. A pass runs while TestStatus is 5, so Pause stops the loop at
// the top of its next pass with the session open, and Continue goes on with
// the next stored window.
class ReplayLoops {
public:
    ReplayLoops(RunContext& run, TestStateMachine& states) : run_(run), states_(states) {}

    void replay_harmonics();
    void replay_flicker();

private:
    bool keepHarmonicsWindow(int16_t failureCode) const;
    bool keepFlickerWindow() const;
    void takeStartTime();
    void noteTimeStamp(int32_t windowNumber);
    void showProgress(double percent, int32_t windowNumber);
    double harmonicsProgress(int32_t windowNumber) const;
    double flickerProgress(int32_t windowNumber) const;
    void pace(bool displayed, uint32_t passStart);
    void showEndOfFile(int32_t result);

    RunContext& run_;
    TestStateMachine& states_;
};

} // namespace harlo
