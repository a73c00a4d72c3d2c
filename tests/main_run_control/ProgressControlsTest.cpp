/*
 * Checks how the progress widgets of the window model follow the display mode and the number of
 * kept windows. Both tests are tables: each row builds a fresh fixture, puts the model into a
 * known state, makes one ProgressControls call and reads the model back. The first covers
 * visibility and the bar's value, the second the slider's range, position and labels once a window
 * has been kept in a ring.
 */
#include "ProgressControls.h"
#include "RunFixture.h"

#include <gtest/gtest.h>

namespace harlo::testing {
namespace {

// Packs visibility into four groups of digits, so that a failure prints the whole state at once.
// "0011 011 10 111111" means the last two graphics labels, the last two progress labels, the
// slider without the bar, and all six move buttons.
std::string shown(const TestWindowModel& w)
{
    std::string text;
    for (bool v : w.lblGraphics)
        text += v ? '1' : '0';
    text += ' ';
    for (const auto& label : w.lblProgress)
        text += label.Visible ? '1' : '0';
    text += ' ';
    text += w.Slider.Visible ? '1' : '0';
    text += w.ProgressBar.Visible ? '1' : '0';
    text += ' ';
    for (bool v : w.cmdMove)
        text += v ? '1' : '0';
    return text;
}

TEST(ProgressControls, ModeTable)
{
    struct Case {
        int32_t mode;
        int32_t recallCount;
        std::string shown;
        int progressValue;
    };
    // Before each case everything is shown and the bar stands at 37.
    for (const Case& c : {Case{1, 2, "0011 011 10 111111", 37}, Case{1, 1, "0000 000 00 000000", 37},
                          Case{0, 5, "1100 100 01 000000", 0}, Case{-1, 5, "0000 000 00 000000", 0},
                          Case{7, 5, "1111 111 11 111111", 37}}) {
        RunFixture f;
        TestWindowModel& w = f.run.window();
        w.lblGraphics.fill(true);
        for (auto& label : w.lblProgress)
            label.Visible = true;
        w.Slider.Visible = true;
        w.ProgressBar = {true, 37};
        // The move buttons start hidden, so a 1 in the last group can only come from the call. In
        // each row they end up equal to the slider's digit, even in mode 7, which leaves the other
        // widgets as they were.
        w.cmdMove.fill(false);
        f.rings.RecallCount = c.recallCount;
        ProgressControls(f.run).show_progress_controls(c.mode);
        EXPECT_EQ(shown(w), c.shown) << c.mode << " " << c.recallCount;
        EXPECT_EQ(w.ProgressBar.value, c.progressValue);
    }
}

TEST(ProgressControls, ReplaySliderRange)
{
    struct Case {
        bool flicker;
        int32_t recallCount;
        int16_t recallSize;
        int32_t currentWindow;
        bool changed;
        int max;
    };
    // The maximum is the recall count until the count reaches one less than the recall size: 498
    // of 500 gives 498, but 499 gives 500.
    for (const Case& c : {Case{false, 1, 500, 50, false, 0}, Case{false, 10, 500, 50, true, 10},
                          Case{false, 499, 500, 900, true, 500}, Case{false, 498, 500, 900, true, 498},
                          Case{true, 3, 500, 1200, true, 3}, Case{false, 3, 500, 1, false, 0}}) {
        RunFixture f;
        if (c.flicker)
            f.useFlickerWindow();
        f.app.RecallSize = c.recallSize;
        // One window numbered 40 is really kept; the recall count is then overwritten to pretend
        // there are more.
        f.records->output.window_no = f.records->output_f.window_no = 40;
        c.flicker ? f.rings.keepFlicker(*f.records, c.recallSize) : f.rings.keepHarmonics(*f.records, c.recallSize);
        f.rings.RecallCount = c.recallCount;
        // The current window moves on after the keep, so in the flicker row a caption of 40 has to
        // come from the ring.
        f.records->waves.history.window = f.records->output_f.window_no = c.currentWindow;
        TestWindowModel& w = f.run.window();
        w.Slider.Visible = true;
        ProgressControls(f.run).setup_replay_slider();
        const std::string at = std::to_string(c.recallCount) + "/" + std::to_string(c.currentWindow);
        if (c.changed) {
            EXPECT_EQ(w.Slider.min, 1) << at;
            EXPECT_EQ(w.Slider.Max, c.max) << at;
            EXPECT_EQ(w.Slider.value, c.max) << at;
            EXPECT_EQ(w.lblProgress[1].Caption, "40") << at;
            EXPECT_EQ(w.lblProgress[2].Caption, std::to_string(c.currentWindow)) << at;
        } else {
            EXPECT_EQ(w.Slider.Max, 0) << at;
            EXPECT_EQ(w.lblProgress[1].Caption, "") << at;
        }
        // A window counter of 1 or less hides the slider with its buttons.
        EXPECT_EQ(w.Slider.Visible, c.changed || c.recallCount <= 1) << at;
    }
}

} // namespace
} // namespace harlo::testing
