#pragma once

#include "AcquisitionHost.h"
#include "BlockQueue.h"
#include "Clock.h"
#include "EventPump.h"

#include <cstdint>
#include <string>

namespace harlo {

class AD;
class AcquisitionWindow;
struct CardPoll;

// The acquisition of a live test in one call: start the card, lock on the
// mains phase, then copy every block the card delivers into the five-slot
// queue, stamped with the time of its copy, while the step sequencer
// analyses them; show the progress, count the gaps when the card's ring was
// not read in time, and stop the card at the end of the test.
//
// A test is aborted, with the card stopped and a message shown once the
// test is recorded (its note gives it), when the card delivers no first
// block, when more than ten gaps occur, or when the queue is full and the
// analysis cannot free a slot: the pump never restarts the card in the
// middle of a test and never overwrites a block not analysed.
// The sequencer lets events run, and what runs there may stop the card (a
// Stop, the test window's unload); the pump then asks nothing more of the
// card, whose task is gone.
class BlockPump {
public:
    // How long an idle pass waits for the card before it polls again.
    static constexpr uint32_t IdlePollMs = 10;
    static constexpr int16_t MaxGaps = 10;

    BlockPump(AD& ad, StepSequencer& steps, TestStates& states, AcquisitionHost& host,
              Clock& clock = Clock::instance(), EventPump& events = EventPump::instance())
        : ad_(ad), steps_(steps), states_(states), host_(host), clock_(clock), events_(events)
    {
    }

    // Returns when the test's acquisition is over. A call while a run is
    // going on (a nested tick) returns at once.
    void AcquisitionTick(AcquisitionWindow& window);
    bool running() const { return running_; }

    // Of the last run.
    int16_t GapCount = 0;
    int32_t DaqmxReadSize = 0;
    int32_t DaqmxWaitThreshold = 0;
    float DaqmxExpectedBlocks = 0.0f;

private:
    struct Pass {
        int64_t available = 0;
        bool ready = false;
    };

    void run(AcquisitionWindow& window);
    void setUpDaqmx();
    Pass poll();
    int16_t copyBlock(AcquisitionWindow& window, int64_t available);
    int16_t copyDaqmxBlock(AcquisitionWindow& window, int64_t available);
    int16_t endOfTest(AcquisitionWindow& window);
    int16_t lastBlocks(AcquisitionWindow& window);
    void stampWallClock(QueuedBlock& block);
    void showProgress(AcquisitionWindow& window, float percent);
    bool countGap(uint32_t sincePrevious);
    void abortTest(AcquisitionWindow& window, const std::string& message);
    double ringDurationMs() const;
    bool daqmx() const;
    int32_t family() const;

    AD& ad_;
    StepSequencer& steps_;
    TestStates& states_;
    AcquisitionHost& host_;
    Clock& clock_;
    EventPump& events_;
    bool running_ = false;
    uint32_t previousTick_ = 0;
};

} // namespace harlo
