// The flicker window's selectors on its model: the chart each item shows,
// the legend kind it hands on, and when a choice is drawn at once.

#include "FlickerSelectors.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace harlo::testing {
namespace {

using Legend = FlickerSelectors::Legend;

template <std::size_t N>
int shownChart(const std::array<TestWindowModel::Chart, N>& charts)
{
    int shown = -1;
    for (std::size_t i = 0; i < N; ++i) {
        if (!charts[i].Visible)
            continue;
        EXPECT_EQ(shown, -1) << "one chart at a time";
        shown = int(i);
    }
    return shown;
}

TEST(FlickerSelectors, TheLoadShowsTheFirstItemsCharts)
{
    TestWindowModel window = TestWindowModel::flicker();
    ASSERT_EQ(window.cmbBot.ListCount(), 9);
    ASSERT_EQ(window.cmbTop.ListCount(), 3);
    FlickerSelectors::load(window, 0);
    EXPECT_EQ(window.cmbBot.ListIndex, 0);
    EXPECT_EQ(window.cmbPhase.ListIndex, 0);
    EXPECT_EQ(window.cmbTop.ListIndex, 0);
    EXPECT_EQ(window.TopChartKind, 0);
    EXPECT_EQ(window.BottomChartKind, 0);
    EXPECT_EQ(window.SelBottomChart, 0);
    EXPECT_EQ(shownChart(window.PegoT), 0);
    EXPECT_EQ(shownChart(window.PegoB), 1) << "the RMS voltage of the window";
    EXPECT_FALSE(FlickerSelectors::topLegendEnabled(window));
}

// Every bottom item: its chart, its legend kind (the item plus 20) and the
// selection the charts are drawn for. Items 0 to 2 share one chart.
TEST(FlickerSelectors, EachBottomItemShowsItsChartAndLegend)
{
    const int charts[] = {1, 1, 1, 2, 2, 3, 3, 0, 0};
    TestWindowModel window = TestWindowModel::flicker();
    FlickerSelectors::load(window, 6);
    for (int item = 8; item >= 0; --item) {
        const FlickerSelectors::Choice choice = FlickerSelectors::selectBottom(window, item, 6);
        EXPECT_TRUE(choice.changed) << item;
        EXPECT_EQ(choice.legend, Legend::Reload) << item;
        EXPECT_EQ(choice.legendKind, item + 20) << item;
        EXPECT_TRUE(choice.redraw) << item;
        EXPECT_EQ(shownChart(window.PegoB), charts[item]) << item;
        EXPECT_EQ(window.BottomChartKind, item);
        EXPECT_EQ(window.SelBottomChart, item);
        EXPECT_EQ(window.cmbBot.ListIndex, item);
    }
    // Another item of the same chart changes the selection, not the chart.
    FlickerSelectors::selectBottom(window, 2, 6);
    EXPECT_EQ(shownChart(window.PegoB), 1);
    EXPECT_EQ(window.SelBottomChart, 2);
}

// Only the three-phase voltages have a top legend; any other top chart
// closes the legend window, whatever legend it shows.
TEST(FlickerSelectors, EachTopItemShowsItsChartAndItsLegendOrNone)
{
    struct Case {
        int item;
        int chart;
        Legend legend;
        bool legendButton;
    };
    const Case cases[] = {{2, 4, Legend::Reload, true}, {1, 1, Legend::Unload, false}, {0, 0, Legend::Unload, false}};
    TestWindowModel window = TestWindowModel::flicker();
    FlickerSelectors::load(window, 6);
    window.TopChartKind = -1;
    for (const Case& c : cases) {
        const FlickerSelectors::Choice choice = FlickerSelectors::selectTop(window, c.item, 6);
        EXPECT_TRUE(choice.changed) << c.item;
        EXPECT_EQ(choice.legend, c.legend) << c.item;
        if (c.legend == Legend::Reload) {
            EXPECT_EQ(choice.legendKind, 14);
        }
        EXPECT_EQ(shownChart(window.PegoT), c.chart) << c.item;
        EXPECT_EQ(window.TopChartKind, c.item);
        EXPECT_EQ(FlickerSelectors::topLegendEnabled(window), c.legendButton) << c.item;
    }
}

// The remembered item changes nothing; a choice is drawn at once only after
// the test has ended (the running test draws its next window anyway).
TEST(FlickerSelectors, TheRememberedItemDoesNothingAndARunningTestDrawsLater)
{
    TestWindowModel window = TestWindowModel::flicker();
    FlickerSelectors::load(window, 0);
    window.PegoB[3].Visible = true; // what the choice would hide
    EXPECT_FALSE(FlickerSelectors::selectBottom(window, 0, 6).changed);
    EXPECT_FALSE(FlickerSelectors::selectTop(window, 0, 6).changed);
    EXPECT_TRUE(window.PegoB[3].Visible);

    for (const auto& [status, redraw] : {std::pair{0, false}, std::pair{5, false}, std::pair{6, true},
                                         std::pair{7, true}, std::pair{8, true}}) {
        window.BottomChartKind = -1;
        window.TopChartKind = -1;
        EXPECT_EQ(FlickerSelectors::selectBottom(window, 3, status).redraw, redraw) << status;
        EXPECT_EQ(FlickerSelectors::selectTop(window, 1, status).redraw, redraw) << status;
    }
}

// What each selection brings to the front, in order: the selectors, the
// legend buttons and the message lines over the charts. The item already
// chosen brings nothing.
struct FlickerFrontCase {
    const char* name;
    FlickerSelectors::Choice (*select)(TestWindowModel&, int, int32_t);
    int item;
    std::vector<std::string> front;
};

void PrintTo(const FlickerFrontCase& c, std::ostream* out) { *out << c.name; }

class FlickerBringToFront : public ::testing::TestWithParam<FlickerFrontCase> {};

TEST_P(FlickerBringToFront, EachSelectionRaisesItsControlsInOrder)
{
    const FlickerFrontCase& c = GetParam();
    TestWindowModel window = TestWindowModel::flicker();
    FlickerSelectors::load(window, 6);
    window.TopChartKind = window.BottomChartKind = window.PlotPhase = -1;
    window.cmdBotLegendEnabled = false;
    window.broughtToFront.clear();
    EXPECT_TRUE(c.select(window, c.item, 6).changed);
    EXPECT_EQ(window.broughtToFront, c.front);
    window.broughtToFront.clear();
    EXPECT_FALSE(c.select(window, c.item, 6).changed);
    EXPECT_EQ(window.broughtToFront, std::vector<std::string>{}) << "the item already chosen changes nothing";
    if (c.select == &FlickerSelectors::selectBottom) {
        EXPECT_TRUE(window.cmdBotLegendEnabled);
    }
}

const std::vector<std::string> OverTheFlickerTopChart{"cmbTop", "cmbPhase", "cmbBot", "cmdBotLegend", "Display0_5"};
const std::vector<std::string> OverTheFlickerBottomChart{"cmbBot", "Display0_4", "cmdBotLegend"};

INSTANTIATE_TEST_SUITE_P(
    Selections, FlickerBringToFront,
    ::testing::Values(FlickerFrontCase{"TwoCycleWaveforms", &FlickerSelectors::selectTop, 0, OverTheFlickerTopChart},
                      FlickerFrontCase{"LastAbnormalVoltage", &FlickerSelectors::selectTop, 1, OverTheFlickerTopChart},
                      FlickerFrontCase{"ThreePhaseVoltages", &FlickerSelectors::selectTop, 2,
                                {"cmbTop", "cmbPhase", "cmbBot", "cmdBotLegend", "Display0_5", "cmdTopLegend"}},
                      FlickerFrontCase{"RmsVoltage", &FlickerSelectors::selectBottom, 0, OverTheFlickerBottomChart},
                      FlickerFrontCase{"DmaxWithLimits", &FlickerSelectors::selectBottom, 3, OverTheFlickerBottomChart},
                      FlickerFrontCase{"Plt", &FlickerSelectors::selectBottom, 8, OverTheFlickerBottomChart},
                      FlickerFrontCase{"PhaseB", &FlickerSelectors::selectPhase, 1, {"cmbPhase"}}),
    [](const ::testing::TestParamInfo<FlickerFrontCase>& info) { return std::string(info.param.name); });

// The phase of the waveform and per-window charts: the selector's item, or
// phase A when none is chosen; drawn at once only after the test has ended.
// Phase A chosen while phase A is drawn changes nothing but the selector.
TEST(FlickerSelectors, ThePhaseSelectorChoosesThePhaseToDraw)
{
    struct Case {
        int item;
        int32_t status;
        bool changed;
        int16_t selPhase;
        int16_t plotPhase;
        bool redraw;
    };
    const Case cases[] = {{2, 5, true, 2, 2, false},
                          {1, 6, true, 1, 1, true},
                          {-1, 7, true, -1, 0, true},
                          {0, 8, false, -1, 0, false}};
    TestWindowModel window = TestWindowModel::flicker();
    FlickerSelectors::load(window, 0);
    for (const Case& c : cases) {
        const FlickerSelectors::Choice choice = FlickerSelectors::selectPhase(window, c.item, c.status);
        EXPECT_EQ(choice.changed, c.changed) << c.item;
        EXPECT_EQ(choice.legend, Legend::Keep) << c.item;
        EXPECT_EQ(choice.redraw, c.redraw) << c.item;
        EXPECT_EQ(window.cmbPhase.ListIndex, c.item);
        EXPECT_EQ(window.SelPhase, c.selPhase) << c.item;
        EXPECT_EQ(window.PlotPhase, c.plotPhase) << c.item;
    }
}

TEST(FlickerSelectors, AnItemOutsideTheListIsIgnored)
{
    TestWindowModel window = TestWindowModel::flicker();
    FlickerSelectors::load(window, 0);
    EXPECT_FALSE(FlickerSelectors::selectBottom(window, 9, 6).changed);
    EXPECT_FALSE(FlickerSelectors::selectBottom(window, -1, 6).changed);
    EXPECT_FALSE(FlickerSelectors::selectTop(window, 3, 6).changed);
    EXPECT_EQ(window.BottomChartKind, 0);
    EXPECT_EQ(shownChart(window.PegoB), 1);
}

} // namespace
} // namespace harlo::testing
