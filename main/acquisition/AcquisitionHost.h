#pragma once

#include <cstdint>
#include <string>

namespace harlo {

class AcquisitionWindow;

// What the start countdown and the block pump show outside the test window:
// the main window's status bar, the data-saving warning window, the debug
// monitor, and the recall rings that the per-block analysis fills.
class AcquisitionHost {
public:
    virtual ~AcquisitionHost() = default;

    // Panels of the main window's status bar, numbered from 1; setting a
    // text repaints the bar.
    virtual std::string statusText(int panel) const = 0;
    virtual void setStatusText(int panel, const std::string& text) = 0;
    virtual void setStatusVisible(int panel, bool visible) = 0;

    // The data-saving warning window for the setup's saving code, shown not
    // modal 4500 twips right of and 2000 twips below the main window's top
    // left corner; and unloaded again.
    virtual void showSavingWarning(int16_t saveCode) = 0;
    virtual void unloadSavingWarning() = 0;

    // The debug monitor: box `index` of Text1, a line added to List1, and
    // the window shown (not modal).
    virtual void setMonitorText(int index, const std::string& text) = 0;
    virtual void addMonitorLine(const std::string& line) = 0;
    virtual void showMonitor() = 0;

    // Before a run: RecallCount 0, RecallSize 500, RecallType -1, and the
    // recall rings of the test's kind sized afresh.
    virtual void resetRecall(bool harmonics) = 0;
};

// What the pump needs of the step sequencer, the only reader of the block
// queue.
class StepSequencer {
public:
    virtual ~StepSequencer() = default;
    // Analyses at most one queued block (wait 0), or every queued block and
    // then ends the test (wait not 0); -1 when the pump must stop.
    virtual int16_t RunTestStep(int16_t wait, AcquisitionWindow& window) = 0;
    // Milliseconds of the last analysis call and of the last display, for
    // the notes on gaps.
    virtual int32_t DllTime() const = 0;
    virtual int32_t DisplayTime() const = 0;
};

// The test-run state machine, which the pump asks to abort a test.
class TestStates {
public:
    virtual ~TestStates() = default;
    virtual void set_test_state(const std::string& state) = 0;
    // The test is stopped for what the operator was told, which its record's
    // note gives; the first cause told stands.
    virtual void noteStopCause(const std::string& told) = 0;
};

} // namespace harlo
