#pragma once

#include "EndOfTest.h"
#include "RunContext.h"

#include <string>

namespace harlo {

// set_test_state: the one operation through which a test run changes phase.
// "Ini" prepares a test or a replay and waits for Start, "Started" begins
// the acquisition or the replay, "Aborted" and "Completed" end it, "Paused"
// and "Continued" interrupt and resume a replay. Each state performs its
// steps in a fixed order and records the outcome in TestStatus; any other
// text does nothing.
//
// A test ends once: "Aborted", "Completed" and "Paused" that come when no
// test is running (a second Stop, an over-current found in a block still
// queued after the end) only make sure that the card is stopped.
class TestStateMachine {
public:
    static constexpr int PanelStatus = 1;
    static constexpr int AcquisitionInterval = 250; // ms

    TestStateMachine(RunContext& run, EndOfTest& end) : run_(run), end_(end) {}

    void set_test_state(const std::string& state);

private:
    void ini();
    void prepareLiveTest();
    void showPowerState(int16_t powerState);
    void started();
    void startReplay();
    void startLive();
    void takeStoredFixedValues();
    bool startAnalysis();
    bool prepareAndInitialize(int32_t classCode);
    bool initialize(int32_t classCode);
    bool measureFixedValues(int32_t classCode);
    void beginTest();
    void abandonStart();
    void aborted();
    void completed();
    void paused();
    void continued();
    void showRunningButtons(bool pauseShown);
    void status(const std::string& text);

    RunContext& run_;
    EndOfTest& end_;
};

} // namespace harlo
