#pragma once

#include "RunContext.h"

#include <cstdint>

namespace harlo {

// The progress and recall controls of the test window: the progress bar and
// its labels while a test or replay runs, the recall slider with its move
// buttons after it.
class ProgressControls {
public:
    explicit ProgressControls(RunContext& run) : run_(run) {}

    // 1 after a test (the slider when more than one window was kept), 0 when
    // a test or replay starts or continues, -1 when the window is set up;
    // any other mode changes nothing but the move buttons, which always
    // follow the slider.
    void show_progress_controls(int32_t mode);

    // After a test that kept more than one window: the slider from 1 to the
    // windows kept, at its end, with the newest kept and the current window
    // numbers beside it.
    void setup_replay_slider();

private:
    void moveButtonsFollowSlider();

    RunContext& run_;
};

} // namespace harlo
