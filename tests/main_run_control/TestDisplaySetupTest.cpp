/*
 * These tests call setup_test_display on a prepared run and compare the test window it leaves
 * behind: selector lists, frames, reading captions, buttons and charts. Inputs are the test mode,
 * the load type, the window in use (harmonics or flicker) and the inrush and 24-dmax flags, all
 * set before the call. Two tests reuse one fixture over several calls, so leftovers of an earlier
 * set-up would show. The others build a fresh fixture for each case and fill the window with known
 * contents first, so that what was emptied can be told from what was left alone.
 */
#include "RunFixture.h"
#include "TestDisplaySetup.h"

#include <gtest/gtest.h>

namespace harlo::testing {
namespace {

using Items = std::vector<std::string>;

// The texts are compared character for character, so the double space in the third entry counts.
const Items BasicBottom = {"Current Harmonics", "Voltage Harmonics", "Highest current  harmonics",
                           "Highest voltage harmonics"};

// The list is taken by value, so the shared base list stays as it is and calls can be chained: 4
// basic entries become 6 for a one-phase replay, and 7 for a three-phase one.
Items with(Items items, std::initializer_list<std::string> more)
{
    items.insert(items.end(), more);
    return items;
}

TEST(TestDisplaySetup, BottomSelectorOffersHistoriesOnlyForReplays)
{
    struct Step {
        int16_t mode;
        int16_t load_type;
        Items bottom;
    };
    const Items replayOnePhase = with(BasicBottom, {"Harmonics Histories", "Parameter histories"});
    const Items replayThreePhase = with(replayOnePhase, {"Harmonics of all three phases"});
    // Mode 1 is the replay, mode 2 is not. The order matters, as one fixture serves all steps:
    // going from {1, 1} to {1, 0} has to take the three-phase entry away again, and going to mode
    // 2 has to drop the histories too. A set-up that only appended entries would fail at the
    // second step.
    const std::vector<Step> steps = {
        {2, 0, BasicBottom},    {1, 0, replayOnePhase}, {1, 1, replayThreePhase}, {1, 0, replayOnePhase},
        {2, 2, BasicBottom},    {1, 2, replayThreePhase}, {2, 0, BasicBottom},
    };
    RunFixture f;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        f.app.TestMode = steps[i].mode;
        f.app.setup.load_type = steps[i].load_type;
        setup_test_display(f.run);
        EXPECT_EQ(f.harmonicsWindow.cmbBot.items, steps[i].bottom) << "step " << i;
    }
}

TEST(TestDisplaySetup, TopSelectorAndPhaseSelectorFollowTheLoad)
{
    const Items onePhaseTop = {"Two-cycle waveforms", "Highest peak current waveform", "Last abnormal voltage window",
                               "Last failed current window"};
    const Items threePhaseTop = with(onePhaseTop, {"Two-cycle three phase currents", "Two-cycle three phase voltages"});
    RunFixture f;
    // The one-phase load stands between the two three-phase ones, so the set-up must both remove
    // the extra entries and the phase selector and bring them back.
    for (auto [load, top, phaseShown] : {std::tuple{int16_t(2), threePhaseTop, true},
                                         std::tuple{int16_t(0), onePhaseTop, false},
                                         std::tuple{int16_t(1), threePhaseTop, true}}) {
        f.app.setup.load_type = load;
        setup_test_display(f.run);
        EXPECT_EQ(f.harmonicsWindow.cmbTop.items, top) << load;
        EXPECT_EQ(f.harmonicsWindow.cmbPhase.Visible, phaseShown) << load;
    }
    EXPECT_EQ(f.harmonicsWindow.cmbPhase.ListIndex, 0);

    RunFixture flicker;
    flicker.useFlickerWindow();
    // The flicker window has no entries for currents, and a three-phase load adds only the
    // voltages to it.
    const Items flickerOnePhase = {"Two-cycle waveforms", "Last abnormal voltage window"};
    for (auto [load, top] : {std::tuple{int16_t(0), flickerOnePhase},
                             std::tuple{int16_t(2), with(flickerOnePhase, {"Two-cycle three phase voltages"})}}) {
        flicker.app.setup.load_type = load;
        setup_test_display(flicker.run);
        EXPECT_EQ(flicker.flickerWindow.cmbTop.items, top) << load;
    }
}

// Captions set to "x" before the set-up show which ones it empties.
template <std::size_t N>
std::string emptied(const std::array<TestWindowModel::Reading, N>& readings, std::size_t caption)
{
    // One letter per reading in array order, so a failure shows which readings differ:
    // "eeeeeeeeeeexx" means that all but the last two were emptied.
    std::string marks;
    for (const auto& reading : readings)
        marks += reading.Caption[caption].empty() ? 'e' : 'x';
    return marks;
}

template <std::size_t N>
void mark(std::array<TestWindowModel::Reading, N>& readings)
{
    // All four captions start non-empty, so an empty one afterwards was emptied by the set-up.
    for (auto& reading : readings)
        reading.Caption = {"x", "x", "x", "x"};
}

TEST(TestDisplaySetup, ReadoutFrameAndEmptiedCaptionsByLoadType)
{
    struct Case {
        int16_t category;
        int16_t load_type;
        std::string frames; // FraGraphics1, Image1, FraGraphics2, FraGraphics3
        std::string display1, display2A, display2B, display3A, display3B; // Caption2 of each element
        std::string display3BCaption4;
    };
    // The load type picks the frame and the group of readings to empty; the other groups must keep
    // their marks. In category 1 the last two readings of Display1 and Display3B are kept, while
    // category 2 empties them as well. Load type 5 gets the one-phase frames, yet none of its
    // readings is emptied.
    const std::vector<Case> cases = {
        {1, 0, "1100", "eeeeeeeeeeexx", "xxxxx", "xxxxxxx", "xx", "xxxxxxxxxxxx", "xxxxxxxxxxxx"},
        {2, 0, "1100", "eeeeeeeeeeeee", "xxxxx", "xxxxxxx", "xx", "xxxxxxxxxxxx", "xxxxxxxxxxxx"},
        {1, 1, "0010", "xxxxxxxxxxxxx", "eeeee", "eeeeeee", "xx", "xxxxxxxxxxxx", "xxxxxxxxxxxx"},
        {1, 2, "0001", "xxxxxxxxxxxxx", "xxxxx", "xxxxxxx", "ee", "eeeeeeeeeexx", "eeeeeeeeeexx"},
        {2, 2, "0001", "xxxxxxxxxxxxx", "xxxxx", "xxxxxxx", "ee", "eeeeeeeeeeee", "eeeeeeeeeeee"},
        {1, 5, "1100", "xxxxxxxxxxxxx", "xxxxx", "xxxxxxx", "xx", "xxxxxxxxxxxx", "xxxxxxxxxxxx"},
    };
    for (const Case& c : cases) {
        RunFixture f;
        if (c.category == 2)
            f.useFlickerWindow();
        f.app.setup.load_type = c.load_type;
        TestWindowModel& window = f.run.window();
        mark(window.Display1);
        mark(window.Display2A);
        mark(window.Display2B);
        mark(window.Display3A);
        mark(window.Display3B);
        setup_test_display(f.run);
        const std::string frames = {window.FraGraphics1 ? '1' : '0', window.Image1 ? '1' : '0',
                                    window.FraGraphics2 ? '1' : '0', window.FraGraphics3 ? '1' : '0'};
        const std::string at = "category " + std::to_string(c.category) + " load " + std::to_string(c.load_type);
        EXPECT_EQ(frames, c.frames) << at;
        // Captions are indexed from 0, so index 1 is Caption2 and index 3, checked below for
        // Display3B, is Caption4.
        EXPECT_EQ(emptied(window.Display1, 1), c.display1) << at;
        EXPECT_EQ(emptied(window.Display2A, 1), c.display2A) << at;
        EXPECT_EQ(emptied(window.Display2B, 1), c.display2B) << at;
        EXPECT_EQ(emptied(window.Display3A, 1), c.display3A) << at;
        EXPECT_EQ(emptied(window.Display3B, 1), c.display3B) << at;
        EXPECT_EQ(emptied(window.Display3B, 3), c.display3BCaption4) << at;
        EXPECT_EQ(emptied(window.Display1, 0), "xxxxxxxxxxxxx") << at; // labels stay
    }
}

TEST(TestDisplaySetup, FlickerReadingsByProcedure)
{
    struct Case {
        int16_t inrush, dmax24, load_type;
        std::string visible7to12;
        std::string label7, label8;
    };
    // With Dmax24Test set, readings 7 to 12 stay hidden and 7 and 8 keep their old labels.
    // Otherwise 7 and 8 are shown, labelled for inrush or T-max, and load type 2 shows 9 to 12
    // too.
    const std::vector<Case> cases = {
        {1, 0, 0, "110000", " InRush Current", "  InRush Result"},
        {0, 1, 0, "000000", "keep", "keep"},
        {0, 0, 2, "111111", "  T-max (ms)", "  T-max Result"},
        {0, 0, 1, "110000", "  T-max (ms)", "  T-max Result"},
    };
    for (const Case& c : cases) {
        RunFixture f;
        f.useFlickerWindow();
        f.state.InrushTest = c.inrush;
        f.state.Dmax24Test = c.dmax24;
        f.app.setup.load_type = c.load_type;
        auto& display0 = f.flickerWindow.Display0;
        for (std::size_t i = 7; i <= 12; ++i) {
            // Starting hidden, a reading found visible was shown by the set-up; a '0' says only
            // that it was not.
            display0[i].Visible = false;
            display0[i].Caption = {"keep", "value", "", ""};
        }
        setup_test_display(f.run);
        std::string visible;
        for (std::size_t i = 7; i <= 12; ++i)
            visible += display0[i].Visible ? '1' : '0';
        EXPECT_EQ(visible, c.visible7to12) << c.inrush << c.dmax24 << c.load_type;
        EXPECT_EQ(display0[7].Caption[0], c.label7);
        EXPECT_EQ(display0[8].Caption[0], c.label8);
        // The old value also survives only in the Dmax24Test case.
        EXPECT_EQ(display0[7].Caption[1], c.dmax24 == 1 ? "value" : "");
    }
}

TEST(TestDisplaySetup, ButtonsReadingsChartsAndSelections)
{
    for (int16_t mode : {2, 1}) {
        RunFixture f;
        f.app.TestMode = mode;
        TestWindowModel& window = f.harmonicsWindow;
        // Index 2 exists in both modes, as the shorter list already has four entries.
        window.cmbBot.ListIndex = 2;  // a selection is kept
        window.cmbTop.ListIndex = -1; // none gets the first item
        window.ProgressBar = {true, 40};
        for (auto& reading : window.Display0)
            reading.Caption = {"label", "value", "", ""};
        const auto drawOn = [](TestWindowModel::Chart& chart) {
            chart.setPoints(20);
            // The last of the 20 points gets a value and a label, and the check below reads that
            // same point.
            chart.setYData(0, 19, 1.5f);
            chart.setPointLabel(19, "9:05:07");
        };
        for (auto& chart : window.PegoT)
            drawOn(chart);
        for (auto& chart : window.PegoB)
            drawOn(chart);
        setup_test_display(f.run);

        EXPECT_TRUE(window.cmdGraphics[StartButton].Visible);
        EXPECT_FALSE(window.cmdGraphics[StopButton].Visible);
        EXPECT_FALSE(window.cmdGraphics[ReportButton].Enabled);
        EXPECT_EQ(window.cmdGraphics[PauseButton].Visible, mode == 1);
        EXPECT_FALSE(window.cmdGraphics[ContinueButton].Visible);
        EXPECT_EQ(window.cmbBot.ListIndex, 2);
        EXPECT_EQ(window.cmbTop.ListIndex, 0);
        for (std::size_t i = 0; i <= 5; ++i)
            EXPECT_EQ(window.Display0[i].Caption[1], "") << i;
        // Reading 6 is hidden like its neighbours but keeps its value: the emptying stops at 5,
        // the hiding runs from 4 to 8.
        EXPECT_EQ(window.Display0[6].Caption[1], "value");
        for (std::size_t i : {4u, 5u, 6u, 7u, 8u})
            EXPECT_FALSE(window.Display0[i].Visible) << i;
        // Within this loop the name stands for the chart check and hides the caption function
        // above.
        const auto emptied = [](const TestWindowModel::Chart& chart) {
            return chart.YData(0, 19) == 0.0f && chart.pointLabel(19).empty();
        };
        for (const auto& chart : window.PegoT)
            EXPECT_TRUE(emptied(chart));
        for (const auto& chart : window.PegoB)
            EXPECT_TRUE(emptied(chart));
        EXPECT_TRUE(window.cmdTopLegendVisible);
        // Comparing the whole list also proves that nothing else was raised and that the legend
        // was raised once.
        EXPECT_EQ(window.broughtToFront, std::vector<std::string>{"cmdTopLegend"});
        EXPECT_FALSE(window.ProgressBar.Visible);
        EXPECT_EQ(window.ProgressBar.value, 0);
    }
}

} // namespace
} // namespace harlo::testing
