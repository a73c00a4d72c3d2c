/*
 * Drives HarmonicsSelection against a window model and checks what each pick leaves behind: the
 * visible chart, the remembered items, the second selector, the legend requests and the order of
 * controls raised. A pick writes its results into the window and sends redraw and legend requests
 * to a recorder, which also answers whether a legend is open. The application's test status is
 * read at each pick and decides whether a redraw is asked for. A pick acts only when it differs
 * from the remembered item, so tests that need item 0 to count as new first set the remembered
 * kinds to -1.
 */
#include "HarmonicsSelection.h"
#include "RunFixture.h"

#include <gtest/gtest.h>

namespace harlo::testing {
namespace {

// The redraws and legend window a selection asks for, in order.
class RecordedEffects final : public SelectionEffects {
public:
    std::vector<std::string> calls;
    // Fed back to the selection through legendShown(). Showing sets it and unloading clears it,
    // while a reload leaves it as it is; one test sets it directly to pose as an open legend.
    bool legendLoaded = false;

    void startReshow() override { calls.push_back("reshow"); }
    bool legendShown() const override { return legendLoaded; }
    void showLegend(int16_t kind) override
    {
        legendLoaded = true;
        calls.push_back("show legend " + std::to_string(kind));
    }
    void reloadLegend(int16_t kind) override { calls.push_back("reload legend " + std::to_string(kind)); }
    void unloadLegend() override
    {
        legendLoaded = false;
        calls.push_back("unload legend");
    }
};

// Gives -1 when no chart is visible. With charts 0 and 2 both visible it records a failure and
// returns 2, since the expectation does not stop the loop.
int shownChart(const auto& charts)
{
    int shown = -1;
    for (std::size_t j = 0; j < charts.size(); ++j)
        if (charts[j].Visible) {
            EXPECT_EQ(shown, -1) << "two charts of a group shown";
            shown = int(j);
        }
    return shown;
}

struct SelectionFixture : ::testing::Test {
    // The declaration order matters: window refers into f, and selection is constructed from
    // window, f.app and effects, so it has to come last.
    RunFixture f;
    TestWindowModel& window = f.harmonicsWindow;
    RecordedEffects effects;
    HarmonicsSelection selection{window, f.app, effects};
};

TEST_F(SelectionFixture, TheLoadShowsTheFirstChartsWithNoKindRemembered)
{
    // Leftovers of an earlier use: unless the load hides charts 2 and 1 again, shownChart() finds
    // two visible in a group and fails.
    window.TopChartKind = window.BottomChartKind = 3;
    window.PegoT[2].Visible = true;
    window.PegoB[1].Visible = true;
    selection.selectAtLoad();
    EXPECT_EQ(window.cmbTop.ListIndex, 0);
    EXPECT_EQ(window.cmbBot.ListIndex, 0);
    EXPECT_EQ(window.cmbPhase.ListIndex, 0);
    EXPECT_EQ(window.TopChartKind, 0);
    EXPECT_EQ(window.BottomChartKind, 0);
    EXPECT_EQ(shownChart(window.PegoT), 0);
    EXPECT_EQ(shownChart(window.PegoB), 0);
    EXPECT_FALSE(window.cmbHarm.Visible);
    EXPECT_FALSE(window.cmbRMS.Visible);
}

// The window loaded for the next test finds the last test ended (status 6
// to 8) and its results still in the records: it draws none of them.
TEST_F(SelectionFixture, TheLoadForTheNextTestRedrawsNothingOfTheLastOne)
{
    for (int32_t status : {6, 7, 8}) {
        f.app.TestStatus = status;
        // With -1 remembered, item 0 counts as a new choice, so the load has real work to do and
        // its silence is not just the skipping of a repeated item.
        window.TopChartKind = window.BottomChartKind = window.PlotPhase = -1;
        effects.calls.clear();
        selection.selectAtLoad();
        EXPECT_EQ(effects.calls, std::vector<std::string>{}) << status;
        selection.select(HarmonicsSelector::Top, 1);
        EXPECT_EQ(effects.calls, std::vector<std::string>{"reshow"}) << "the operator's picks redraw again";
    }
}

TEST_F(SelectionFixture, EachItemShowsItsChartAndSecondSelector)
{
    struct Case {
        int item;
        int chart;
        bool harm;
        bool rms;
    };
    // Items share charts: 0 and 2 show chart 0, 1 and 3 chart 1, 4 and 6 chart 2. The second
    // selector follows the item, the harmonic list for 4 and 6 and the parameter list for 5.
    for (const Case& c : {Case{0, 0, false, false}, Case{1, 1, false, false}, Case{2, 0, false, false},
                          Case{3, 1, false, false}, Case{4, 2, true, false}, Case{5, 3, false, true},
                          Case{6, 2, true, false}}) {
        window.BottomChartKind = -1;
        selection.select(HarmonicsSelector::Bottom, c.item);
        EXPECT_EQ(shownChart(window.PegoB), c.chart) << c.item;
        EXPECT_EQ(window.cmbHarm.Visible, c.harm) << c.item;
        EXPECT_EQ(window.cmbRMS.Visible, c.rms) << c.item;
        EXPECT_EQ(window.SelBottomChart, c.item);
    }
    // One reset is enough here, because every following item differs from the one before it.
    window.TopChartKind = -1;
    for (const auto& [item, chart] : {std::pair{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}}) {
        selection.select(HarmonicsSelector::Top, item);
        EXPECT_EQ(shownChart(window.PegoT), chart) << item;
        EXPECT_EQ(window.TopChartKind, item);
    }
}

TEST_F(SelectionFixture, HarmonicsHistoriesWithTheHarmonicNeverChosenPickTheSecond)
{
    // A leftover that must not be taken for a chosen harmonic: the histories start at list index
    // 0. The list begins at the 2nd harmonic, so index 19 reads "21st".
    window.SelHarmParam = 7;
    selection.select(HarmonicsSelector::Bottom, 4);
    EXPECT_EQ(window.cmbHarm.ListIndex, 0);
    EXPECT_EQ(window.cmbHarm.items[0], "2nd");
    EXPECT_EQ(window.SelHarmParam, 0);
    selection.select(HarmonicsSelector::Harmonic, 19);
    EXPECT_EQ(window.cmbHarm.items[19], "21st");
    EXPECT_EQ(window.SelHarmParam, 19);
    // The parameter histories start at their first parameter, and the
    // harmonic chosen before comes back with the harmonic histories.
    selection.select(HarmonicsSelector::Bottom, 5);
    // SelHarmParam serves both second selectors. Bottom item 5 fills it from the parameter list
    // (0) and item 6 from the harmonic list, which still stands at 19.
    EXPECT_EQ(window.SelHarmParam, 0);
    selection.select(HarmonicsSelector::Bottom, 6);
    EXPECT_EQ(window.SelHarmParam, 19);
}

TEST_F(SelectionFixture, TheLastAbnormalOrFailedWindowClosesTheLegendAndDisablesItsButton)
{
    selection.selectAtLoad();
    // Picking an item never opens a closed legend, so the button has to open it first. The top
    // kinds are the item plus 10: 10 for item 0, then 11 for item 1.
    selection.cmdTopLegend_Click();
    EXPECT_EQ(effects.calls.back(), "show legend 10");
    selection.select(HarmonicsSelector::Top, 1);
    EXPECT_EQ(effects.calls.back(), "reload legend 11");
    for (int item : {2, 3}) {
        selection.select(HarmonicsSelector::Top, item);
        EXPECT_FALSE(window.cmdTopLegendEnabled) << item;
        EXPECT_FALSE(effects.legendLoaded) << item;
        EXPECT_EQ(effects.calls.back(), "unload legend");
    }
    // Back at a waveform the button works again, but the legend stays closed.
    effects.calls.clear();
    selection.select(HarmonicsSelector::Top, 0);
    EXPECT_TRUE(window.cmdTopLegendEnabled);
    EXPECT_TRUE(effects.calls.empty());
}

TEST_F(SelectionFixture, SinglePhaseParameterHistoriesHaveNoLegend)
{
    // The visibility of the phase selector is what tells a single-phase test from a three-phase
    // one here.
    window.cmbPhase.Visible = false;
    selection.select(HarmonicsSelector::Bottom, 5);
    EXPECT_FALSE(window.cmdBotLegendEnabled);
    window.cmbPhase.Visible = true;
    // Item 5 is already remembered, and picking it again would leave the button disabled; going by
    // way of item 4 makes it a new choice.
    selection.select(HarmonicsSelector::Bottom, 4);
    selection.select(HarmonicsSelector::Bottom, 5);
    EXPECT_TRUE(window.cmdBotLegendEnabled);
    effects.legendLoaded = true;
    selection.select(HarmonicsSelector::Bottom, 2);
    // Bottom legend kinds are the item itself, without the 10 added for the top chart.
    EXPECT_EQ(effects.calls.back(), "reload legend 2");
}

TEST_F(SelectionFixture, OnlyATestNoLongerRunningRedrawsAndTheRememberedItemDoesNothing)
{
    selection.selectAtLoad();
    for (int32_t status : {0, 1, 5, 6, 7, 8}) {
        f.app.TestStatus = status;
        effects.calls.clear();
        selection.select(HarmonicsSelector::Top, 1);
        selection.select(HarmonicsSelector::Top, 1);
        selection.select(HarmonicsSelector::Bottom, 1);
        selection.select(HarmonicsSelector::Bottom, 1);
        selection.select(HarmonicsSelector::Phase, 2);
        selection.select(HarmonicsSelector::Phase, 2);
        // Three selectors are each picked twice and the repeat is ignored, so statuses 6, 7 and 8
        // give three redraws, and 0, 1 and 5 give none.
        const std::size_t redraws = status > 5 ? 3 : 0;
        EXPECT_EQ(effects.calls.size(), redraws) << status;
        // Puts the selectors back to item 0 so that the picks of the next status are new again.
        // Whatever this asks for is dropped by the clear() at the top of the loop.
        selection.selectAtLoad();
        selection.select(HarmonicsSelector::Phase, 0);
    }
    // Top items 0 and 1 share a chart, yet the new item is redrawn.
    f.app.TestStatus = 6;
    effects.calls.clear();
    selection.select(HarmonicsSelector::Top, 1);
    EXPECT_EQ(window.TopChartKind, 1);
    EXPECT_EQ(effects.calls, std::vector<std::string>{"reshow"});
}

// What each selection brings to the front, in order: the selectors, legend
// buttons and message lines over the charts.
struct FrontCase {
    HarmonicsSelector selector;
    int item;
    int16_t windowCycles;
    std::vector<std::string> front;
};

// The part common to the top selections, in the order raised. What an item adds comes after it,
// with cmdTopLegend last and only for items that have a legend.
const std::vector<std::string> OverTheTopChart{"cmbTop",       "cmbPhase", "cmbBot",    "cmbRMS",
                                               "cmdBotLegend", "cmbHarm",  "Display0_5"};

// Takes the first list by value, so the shared constant is extended in a copy.
std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

class BringToFront : public SelectionFixture, public ::testing::WithParamInterface<FrontCase> {};

// The selector's enum value indexes the names, so their order must match the enum. Top item 4 with
// 10 cycles becomes "Top4_Cycles10"; a negative item would put a minus sign in the name, which
// GoogleTest does not accept.
std::string frontCaseName(const ::testing::TestParamInfo<FrontCase>& info)
{
    static const char* const Selectors[] = {"Top", "Bottom", "Phase", "Harmonic", "Parameter"};
    const FrontCase& c = info.param;
    return Selectors[int(c.selector)] + std::to_string(c.item) + "_Cycles" + std::to_string(c.windowCycles);
}

TEST_P(BringToFront, EachSelectionRaisesItsControlsInOrder)
{
    const FrontCase& c = GetParam();
    f.app.setup.window_cycles = c.windowCycles;
    // PlotPhase is reset along with the two kinds, because a phase pick is compared with it.
    // Clearing the log next leaves only what the pick itself raises.
    window.TopChartKind = window.BottomChartKind = window.PlotPhase = -1;
    window.broughtToFront.clear();
    selection.select(c.selector, c.item);
    EXPECT_EQ(window.broughtToFront, c.front);
    window.broughtToFront.clear();
    selection.select(c.selector, c.item);
    EXPECT_EQ(window.broughtToFront, std::vector<std::string>{}) << "the item already chosen changes nothing";
}

// Bottom items 4 and 5 raise their second selector ahead of cmbBot, while a phase pick raises
// nothing but its own selector.
INSTANTIATE_TEST_SUITE_P(
    Selections, BringToFront,
    ::testing::Values(FrontCase{HarmonicsSelector::Top, 0, 16, joined(OverTheTopChart, {"cmdTopLegend"})},
                      FrontCase{HarmonicsSelector::Top, 2, 16, OverTheTopChart},
                      FrontCase{HarmonicsSelector::Top, 4, 10,
                                joined(OverTheTopChart, {"Display0_7", "Display0_8", "cmdTopLegend"})},
                      FrontCase{HarmonicsSelector::Top, 3, 12, joined(OverTheTopChart, {"Display0_7", "Display0_8"})},
                      FrontCase{HarmonicsSelector::Bottom, 0, 16, {"cmbBot", "Display0_4", "cmdBotLegend"}},
                      FrontCase{HarmonicsSelector::Bottom, 4, 16,
                                {"cmbHarm", "cmbBot", "Display0_4", "cmdBotLegend"}},
                      FrontCase{HarmonicsSelector::Bottom, 5, 16, {"cmbRMS", "cmbBot", "Display0_4", "cmdBotLegend"}},
                      FrontCase{HarmonicsSelector::Phase, 1, 16, {"cmbPhase"}}),
    frontCaseName);

TEST_F(SelectionFixture, APhaseSelectorWithoutAnItemDrawsPhaseA)
{
    // Drawing phase 2 first makes the 0 expected below a result of the second pick and not a value
    // that was there from the start.
    selection.select(HarmonicsSelector::Phase, 2);
    selection.select(HarmonicsSelector::Phase, -1);
    EXPECT_EQ(window.SelPhase, -1);
    EXPECT_EQ(window.PlotPhase, 0);
}

TEST_F(SelectionFixture, TheTicksCopyTheSelectionsForTheHistories)
{
    struct Case {
        int bottom;
        int phase;
        int harm;
        int rms;
        int16_t selPhase;
        int16_t selParam;
    };
    // The list indexes are set directly, with no pick made. Bottom item 4 takes the harmonic's 7
    // and item 5 the parameter's 3; item 0 takes the harmonic's index too, even when it is -1. A
    // missing phase is copied as 0, unlike a phase pick of -1, which leaves SelPhase at -1.
    for (const Case& c : {Case{4, 2, 7, 3, 2, 7}, Case{5, -1, 7, 3, 0, 3}, Case{0, 1, -1, 3, 1, -1}}) {
        window.cmbBot.ListIndex = c.bottom;
        window.cmbPhase.ListIndex = c.phase;
        window.cmbHarm.ListIndex = c.harm;
        window.cmbRMS.ListIndex = c.rms;
        selection.copySelections();
        EXPECT_EQ(window.SelBottomChart, c.bottom);
        EXPECT_EQ(window.SelPhase, c.selPhase);
        EXPECT_EQ(window.SelHarmParam, c.selParam);
    }
}

} // namespace
} // namespace harlo::testing
