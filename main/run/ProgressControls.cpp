/*
 * Switches the test window between its running look, with progress bar, and its browsing look,
 * with recall slider. show_progress_controls() picks what is visible by mode;
 * setup_replay_slider() then gives the slider its range and moves it to the newest kept window.
 * Both work on the window model and the rings reached through the run context.
 */
#include "ProgressControls.h"

#include "AppState.h"
#include "RecallSlider.h"

#include <string>

namespace harlo {
namespace {

void showLabels(TestWindowModel& window, std::array<bool, 4> graphics, std::array<bool, 3> progress)
{
    for (std::size_t i = 0; i < graphics.size(); ++i)
        window.lblGraphics[i] = graphics[i];
    for (std::size_t i = 0; i < progress.size(); ++i)
        window.lblProgress[i].Visible = progress[i];
}

} // namespace

void ProgressControls::moveButtonsFollowSlider()
{
    TestWindowModel& window = run_.window();
    // All move buttons take the slider's visibility, so this has to run after each change to it.
    window.cmdMove.fill(window.Slider.Visible);
}

void ProgressControls::show_progress_controls(int32_t mode)
{
    TestWindowModel& window = run_.window();
    switch (mode) {
    case 1:
        // A single kept window leaves nothing to browse, so the slider stays hidden.
        if (run_.rings().RecallCount > 1) {
            showLabels(window, {false, false, true, true}, {false, true, true});
            window.Slider.Visible = true;
        } else {
            // Empty braces give arrays of false, which hides all the labels.
            showLabels(window, {}, {});
            window.Slider.Visible = false;
        }
        window.ProgressBar.Visible = false;
        break;
    case 0:
        showLabels(window, {true, true, false, false}, {true, false, false});
        window.Slider.Visible = false;
        window.ProgressBar.Visible = true;
        window.ProgressBar.value = 0;
        break;
    case -1:
        showLabels(window, {}, {});
        window.Slider.Visible = false;
        window.ProgressBar.Visible = false;
        window.ProgressBar.value = 0;
        break;
    default:
        break;
    }
    moveButtonsFollowSlider();
}

void ProgressControls::setup_replay_slider()
{
    const RecallRings& rings = run_.rings();
    if (rings.RecallCount <= 1)
        return;
    TestWindowModel& window = run_.window();
    const bool harmonics = run_.harmonics();
    // Read before Change() below, which can load a kept window over these same records; the second
    // label would otherwise show that window's number instead of the last one of the test.
    const int32_t current = harmonics ? run_.records().waves.history.window : run_.records().output_f.window_no;
    if (current > 1) {
        const int32_t RecallSize = run_.app.RecallSize;
        window.Slider.min = 1;
        window.Slider.Max = rings.RecallCount < RecallSize - 1 ? rings.RecallCount : RecallSize;
        // Position Max maps to ReplayWindow, so this loads and shows the newest kept window,
        // unless the slider already stands there.
        RecallSlider(run_).Change(window.Slider.Max);
        const int32_t kept = rings.newestKeptWindow(harmonics);
        window.lblProgress[1].Caption = std::to_string(kept);
        window.lblProgress[2].Caption = std::to_string(current);
    } else {
        window.Slider.Visible = false;
        moveButtonsFollowSlider();
    }
}

} // namespace harlo
