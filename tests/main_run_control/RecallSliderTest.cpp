/*
 * Checks the path from a slider position to a kept window: the position gives a ring entry, the
 * entry is copied back into the live records, and the display calls follow. The first two tests
 * cover the arithmetic alone through static functions. The others fill a ring with recognisable
 * values, move the slider and look at the records, the labels and the list of fake calls. Filling
 * has to come first, because the slider's range must match what the ring holds.
 */
#include "ProgressControls.h"
#include "RecallSlider.h"
#include "RunFixture.h"

#include <gtest/gtest.h>

namespace harlo::testing {
namespace {

TEST(RecallSlider, ThePositionCountsBackFromTheNewestKeptWindow)
{
    struct Case {
        int replayWindow;
        int max;
        int position;
        int16_t recallSize;
        int entry;
    };
    // The entry is the replay window minus the distance from the maximum, wrapped by the recall
    // size. With 3, 500 and position 496 that is 3 - 4 = -1, which wraps to 499; with a ring of 3,
    // 2 - 4 = -2 wraps to 1.
    for (const Case& c : {Case{3, 500, 1, 500, 4}, Case{3, 500, 500, 500, 3}, Case{3, 500, 497, 500, 0},
                          Case{3, 500, 496, 500, 499}, Case{40, 41, 1, 500, 0}, Case{2, 5, 1, 3, 1}}) {
        TestWindowModel::SliderState slider{1, c.max, c.max, true};
        EXPECT_EQ(RecallSlider::entryIndex(c.replayWindow, slider, c.position, c.recallSize), c.entry)
            << c.replayWindow << " " << c.position;
    }
}

TEST(RecallSlider, MoveButtonsStopAtTheEnds)
{
    struct Case {
        int value;
        int button;
        int moved;
    };
    // Buttons 0 to 5 step by -25, -5, -1, +1, +5 and +25, held within the slider's ends. From 27,
    // button 0 reaches 2, while from 26 and from 10 it gives 1.
    for (const Case& c : {Case{10, 0, 1}, Case{26, 0, 1}, Case{27, 0, 2}, Case{10, 1, 5}, Case{10, 2, 9},
                          Case{1, 2, 1}, Case{10, 3, 11}, Case{10, 4, 15}, Case{490, 5, 500}, Case{475, 5, 500},
                          Case{474, 5, 499}, Case{500, 3, 500}}) {
        TestWindowModel::SliderState slider{1, 500, c.value, true};
        EXPECT_EQ(RecallSlider::movedPosition(slider, c.button), c.moved) << c.value << " " << c.button;
    }
}

// A test that kept windows 10, 20, ... in entries 0, 1, ...
struct KeptWindows : ::testing::Test {
    RunFixture f;
    TestWindowModel& window = f.harmonicsWindow;

    void keep(int count)
    {
        // Each kept window carries values derived from i, so a loaded record shows which entry it
        // came from: i = 25 gives window 250, time stamp 25000 and 25.0 V.
        for (int i = 1; i <= count; ++i) {
            f.records->output.window_no = 10 * i;
            f.records->input.time_stamp = 1000 * i;
            f.records->stats.phase[0].values.v_rms = float(i);
            f.records->waves.history.window = 10 * i;
            f.rings.keepHarmonics(*f.records, f.app.RecallSize);
        }
        // The slider stands at its maximum, the newest window, and the calls are cleared so that a
        // test sees only its own.
        window.Slider = {1, count, count, true};
        f.fakes.calls.clear();
    }
};

TEST_F(KeptWindows, ANewPositionLoadsAndShowsThatWindowOnce)
{
    keep(30);
    RecallSlider slider(f.run);
    // Button 1 steps back five, from 30 to 25, which is the window numbered 250.
    slider.cmdMove_Click(1);
    EXPECT_EQ(window.Slider.value, 25);
    EXPECT_EQ(f.records->output.window_no, 250);
    EXPECT_EQ(f.records->waves.history.window, 250);
    EXPECT_FLOAT_EQ(f.records->stats.phase[0].values.v_rms, 25.0f);
    EXPECT_EQ(f.records->input.time_stamp, 25000);
    EXPECT_EQ(window.lblProgress[1].Caption, "250");
    EXPECT_EQ(f.fakes.calls, (std::vector<std::string>{"display_data", "display_plots"}));
    // The same position again loads nothing.
    slider.Change(25);
    EXPECT_EQ(f.fakes.calls.size(), 2u);
}

TEST_F(KeptWindows, ScrollingShowsTheWindowNumberOnly)
{
    keep(30);
    // Scroll previews a position: the caption changes, but the slider value and the loaded records
    // stay until Change.
    RecallSlider(f.run).Scroll(3);
    EXPECT_EQ(window.lblProgress[1].Caption, "30");
    EXPECT_EQ(window.Slider.value, 30);
    EXPECT_EQ(f.records->output.window_no, 300);
    EXPECT_TRUE(f.fakes.calls.empty());
}

TEST_F(KeptWindows, TheRunsSliderAtTheEndOfAReplayLoadsTheNewestWindow)
{
    keep(30);
    window.Slider = {1, 5, 5, true};
    // 999 stands in for the run's own record; it must be replaced by kept window 300 when the
    // range grows from 5 to 30 and the slider moves to the new end.
    f.records->output.window_no = 999;
    f.records->waves.history.window = 301;
    ProgressControls(f.run).setup_replay_slider();
    EXPECT_EQ(window.Slider.value, 30);
    EXPECT_EQ(f.records->output.window_no, 300);
    EXPECT_EQ(f.fakes.calls, (std::vector<std::string>{"display_data", "display_plots"}));
}

TEST(RecallSliderFlicker, TheFlickerWindowLoadsFromItsOwnRing)
{
    RunFixture f;
    f.useFlickerWindow();
    for (int i = 1; i <= 4; ++i) {
        f.records->output_f.window_no = 600 * i;
        f.rings.keepFlicker(*f.records, f.app.RecallSize);
    }
    f.flickerWindow.Slider = {1, 4, 4, true};
    // Button 2 steps back one, from position 4 to 3, and 3 * 600 = 1800.
    RecallSlider(f.run).cmdMove_Click(2);
    EXPECT_EQ(f.records->output_f.window_no, 1800);
    EXPECT_EQ(f.fakes.calls, (std::vector<std::string>{"display_flicker_data", "display_flicker_plots"}));
}

} // namespace
} // namespace harlo::testing
