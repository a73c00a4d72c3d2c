#pragma once

#include "RunContext.h"
#include "TestWindowModel.h"

#include <cstdint>

namespace harlo {

// The test window's recall slider and its six move buttons: position Max
// is the newest kept window, each step to the left one kept window earlier.
// A new position, set by the operator or by the run, brings that window
// back into the results and shows it; an unchanged one loads nothing.
class RecallSlider {
public:
    explicit RecallSlider(RunContext& run) : run_(run) {}

    // The ring entry of a position: ReplayWindow − (Max − position), wrapped
    // at the rings' length for the recall size.
    static int entryIndex(int replayWindow, const TestWindowModel::SliderState& slider, int position,
                          int16_t recallSize);
    // Where a move button (0 "<<<" to 5 ">>>") puts the slider, within its
    // range.
    static int movedPosition(const TestWindowModel::SliderState& slider, int button);

    // The thumb dragged: the window number of the position shown, nothing
    // loaded.
    void Scroll(int position);
    // The slider at a position: when it moved, that window loaded and shown.
    void Change(int position);
    void cmdMove_Click(int button);

private:
    bool harmonics() const;
    int entry(int position) const;
    // The window number of the entry; false when the ring holds no entry
    // there.
    bool windowNumber(int k, int32_t& number) const;
    void load(int k);

    RunContext& run_;
};

} // namespace harlo
