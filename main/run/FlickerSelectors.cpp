/*
 * Turns a click in one of the flicker window's three selectors into changes of the window model
 * and a Choice telling the caller what remains to be done with the legend window and the drawing.
 * The top and bottom selectors look up their chart in a table, make it the only visible one of its
 * group and remember the item, so that a repeated click changes nothing. Loading clears that
 * memory first and then runs the same path for item 0.
 */
#include "FlickerSelectors.h"

#include <algorithm>
#include <array>

namespace harlo {
namespace {

// The charts of the selectors' items.
constexpr std::array<int, 3> TopCharts{0, 1, 4};
// Several items share a chart: items 0 to 2 all show PegoB[1], yet their legend kinds differ (20,
// 21 and 22).
constexpr std::array<int, 9> BottomCharts{1, 1, 1, 2, 2, 3, 3, 0, 0};
constexpr int16_t ThreePhaseLegend = 14;
constexpr int16_t FirstBottomLegend = 20;
// A test that has ended (or stopped) draws no further window by itself.
constexpr int32_t LastRunningStatus = 5;

template <std::size_t N>
void showOnly(std::array<TestWindowModel::Chart, N>& charts, int shown)
{
    for (std::size_t j = 0; j < N; ++j)
        charts[j].Visible = int(j) == shown;
}

} // namespace

// at() throws for an item outside the table, a negative one included, so the select methods check
// the range first.
int FlickerSelectors::topChart(int item) { return TopCharts.at(std::size_t(item)); }
int FlickerSelectors::bottomChart(int item) { return BottomCharts.at(std::size_t(item)); }

std::optional<int16_t> FlickerSelectors::topLegendKind(int item)
{
    if (item == ThreePhaseItem)
        return ThreePhaseLegend;
    return std::nullopt;
}

int16_t FlickerSelectors::bottomLegendKind(int item) { return int16_t(item + FirstBottomLegend); }

FlickerSelectors::Choice FlickerSelectors::selectTop(TestWindowModel& window, int item, int32_t testStatus)
{
    if (item < 0 || item >= int(TopCharts.size()) || item == window.TopChartKind)
        return {};
    window.cmbTop.ListIndex = item;
    window.TopChartKind = int16_t(item);
    showOnly(window.PegoT, topChart(item));
    // The selectors, the bottom legend and the message line over the charts
    // stay in sight.
    window.bringToFront({"cmbTop", "cmbPhase", "cmbBot", "cmdBotLegend", "Display0_5"});
    // Unload stands unless the item has a top legend; of the three, only item 2 turns it into
    // Reload with kind 14.
    Choice choice{true, Legend::Unload, 0, testStatus > LastRunningStatus};
    if (const std::optional<int16_t> kind = topLegendKind(item)) {
        window.bringToFront({"cmdTopLegend"});
        choice.legend = Legend::Reload;
        choice.legendKind = *kind;
    }
    return choice;
}

FlickerSelectors::Choice FlickerSelectors::selectBottom(TestWindowModel& window, int item, int32_t testStatus)
{
    if (item < 0 || item >= int(BottomCharts.size()) || item == window.BottomChartKind)
        return {};
    window.cmbBot.ListIndex = item;
    window.SelBottomChart = int16_t(item);
    window.BottomChartKind = int16_t(item);
    showOnly(window.PegoB, bottomChart(item));
    window.bringToFront({"cmbBot", "Display0_4"});
    window.cmdBotLegendEnabled = true;
    window.bringToFront({"cmdBotLegend"});
    return {true, Legend::Reload, bottomLegendKind(item), testStatus > LastRunningStatus};
}

FlickerSelectors::Choice FlickerSelectors::selectPhase(TestWindowModel& window, int item, int32_t testStatus)
{
    window.cmbPhase.ListIndex = item;
    if (item == window.PlotPhase)
        return {};
    window.SelPhase = int16_t(item);
    // An item of -1 stays in SelPhase, while PlotPhase becomes 0.
    window.PlotPhase = int16_t(std::max(item, 0));
    window.bringToFront({"cmbPhase"});
    return {true, Legend::Keep, 0, testStatus > LastRunningStatus};
}

void FlickerSelectors::load(TestWindowModel& window, int32_t testStatus)
{
    // With -1 remembered, item 0 cannot pass for a repeat, so both selections below take effect.
    window.TopChartKind = -1;
    window.BottomChartKind = -1;
    selectBottom(window, 0, testStatus);
    window.cmbPhase.selectFirst();
    selectTop(window, 0, testStatus);
}

} // namespace harlo
