#include "HarmonicsSelection.h"

#include "AppState.h"

#include <algorithm>
#include <array>

namespace harlo {
namespace {

// The chart of its group that each item shows.
constexpr std::array<int, 6> TopChartOfItem{0, 0, 1, 2, 3, 4};
constexpr std::array<int, 7> BottomChartOfItem{0, 1, 0, 1, 2, 3, 2};
// Bottom items drawing one harmonic's history, and the parameters' one.
constexpr int HarmonicsHistoryItem = 4;
constexpr int ParameterHistoryItem = 5;
constexpr int AllPhasesHistoryItem = 6;
// The top legend's kinds follow the bottom's.
constexpr int16_t TopLegendKinds = 10;
// Windows of these lengths show two more message lines between the charts.
constexpr int16_t TenCycles = 10;
constexpr int16_t TwelveCycles = 12;

template <std::size_t Charts, std::size_t Items>
void showChartOf(std::array<TestWindowModel::Chart, Charts>& charts, const std::array<int, Items>& chartOfItem,
                 int item)
{
    if (item < 0 || item >= int(Items))
        return;
    for (std::size_t j = 0; j < Charts; ++j)
        charts[j].Visible = int(j) == chartOfItem[std::size_t(item)];
}

// A window with an item chosen, whatever the selector held.
void chooseFirstWhenNone(TestWindowModel::Selector& selector)
{
    if (selector.ListIndex < 0)
        selector.ListIndex = 0;
}

} // namespace

HarmonicsSelection::HarmonicsSelection(TestWindowModel& window, const AppState& app, SelectionEffects& effects)
    : window_(window), app_(app), effects_(effects)
{
}

void HarmonicsSelection::select(HarmonicsSelector selector, int index)
{
    switch (selector) {
    case HarmonicsSelector::Top:
        window_.cmbTop.ListIndex = index;
        cmbTop_Click();
        break;
    case HarmonicsSelector::Bottom:
        window_.cmbBot.ListIndex = index;
        cmbBot_Click();
        break;
    case HarmonicsSelector::Phase:
        window_.cmbPhase.ListIndex = index;
        cmbPhase_Click();
        break;
    case HarmonicsSelector::Harmonic:
        window_.cmbHarm.ListIndex = index;
        cmbHarm_Click();
        break;
    case HarmonicsSelector::Parameter:
        window_.cmbRMS.ListIndex = index;
        cmbRMS_Click();
        break;
    }
}

// A window loaded for the next test still finds the last test's status and
// results: drawn again, they would show as the new test's. It has nothing
// to draw before its test runs.
void HarmonicsSelection::selectAtLoad()
{
    loading_ = true;
    window_.TopChartKind = -1;
    window_.BottomChartKind = -1;
    select(HarmonicsSelector::Bottom, 0);
    select(HarmonicsSelector::Phase, 0);
    select(HarmonicsSelector::Top, 0);
    loading_ = false;
}

void HarmonicsSelection::redraw()
{
    if (!loading_)
        requestRedraw(app_.TestStatus, effects_);
}

void HarmonicsSelection::cmbTop_Click()
{
    const int item = window_.cmbTop.ListIndex;
    if (item == window_.TopChartKind)
        return;
    window_.TopChartKind = int16_t(item);
    showChartOf(window_.PegoT, TopChartOfItem, item);
    // The selectors and message lines over the charts stay in sight.
    window_.bringToFront({"cmbTop", "cmbPhase", "cmbBot", "cmbRMS", "cmdBotLegend", "cmbHarm", "Display0_5"});
    const int16_t cycles = app_.setup.window_cycles;
    if (cycles == TenCycles || cycles == TwelveCycles)
        window_.bringToFront({"Display0_7", "Display0_8"});
    // The last abnormal voltage and last failed current windows draw one
    // waveform, which needs no legend.
    const bool withLegend = item < 2 || item > 3;
    window_.cmdTopLegendEnabled = withLegend;
    if (withLegend) {
        window_.bringToFront({"cmdTopLegend"});
        if (effects_.legendShown())
            effects_.reloadLegend(int16_t(item + TopLegendKinds));
    } else {
        effects_.unloadLegend();
    }
    redraw();
}

void HarmonicsSelection::cmbBot_Click()
{
    const int item = window_.cmbBot.ListIndex;
    if (item == window_.BottomChartKind)
        return;
    window_.SelBottomChart = int16_t(item);
    window_.BottomChartKind = int16_t(item);
    showChartOf(window_.PegoB, BottomChartOfItem, item);
    if (item == HarmonicsHistoryItem || item == AllPhasesHistoryItem) {
        window_.cmbHarm.Visible = true;
        chooseFirstWhenNone(window_.cmbHarm);
        cmbHarm_Click();
        window_.bringToFront({"cmbHarm"});
        window_.cmbRMS.Visible = false;
    } else if (item == ParameterHistoryItem) {
        window_.cmbRMS.Visible = true;
        window_.bringToFront({"cmbRMS"});
        chooseFirstWhenNone(window_.cmbRMS);
        cmbRMS_Click();
        window_.cmbHarm.Visible = false;
    } else {
        window_.cmbHarm.Visible = window_.cmbRMS.Visible = false;
    }
    window_.bringToFront({"cmbBot", "Display0_4"});
    // A single-phase test's parameter histories are drawn in one colour.
    window_.cmdBotLegendEnabled = !(!window_.cmbPhase.Visible && item == ParameterHistoryItem);
    window_.bringToFront({"cmdBotLegend"});
    redraw();
    if (effects_.legendShown())
        effects_.reloadLegend(int16_t(item));
}

void HarmonicsSelection::cmbPhase_Click()
{
    const int item = window_.cmbPhase.ListIndex;
    if (item == window_.PlotPhase)
        return;
    window_.SelPhase = int16_t(item);
    window_.PlotPhase = int16_t(std::max(item, 0));
    window_.bringToFront({"cmbPhase"});
    redraw();
}

void HarmonicsSelection::cmbHarm_Click()
{
    window_.SelHarmParam = int16_t(window_.cmbHarm.ListIndex);
    redraw();
}

void HarmonicsSelection::cmbRMS_Click()
{
    window_.SelHarmParam = int16_t(window_.cmbRMS.ListIndex);
    redraw();
}

void HarmonicsSelection::cmdTopLegend_Click()
{
    effects_.unloadLegend();
    effects_.showLegend(int16_t(window_.cmbTop.ListIndex + TopLegendKinds));
}

void HarmonicsSelection::cmdBotLegend_Click()
{
    effects_.unloadLegend();
    effects_.showLegend(int16_t(window_.cmbBot.ListIndex));
}

void HarmonicsSelection::copySelections()
{
    window_.SelPhase = int16_t(std::max(window_.cmbPhase.ListIndex, 0));
    window_.SelBottomChart = int16_t(window_.cmbBot.ListIndex);
    window_.SelHarmParam = int16_t(window_.SelBottomChart == ParameterHistoryItem ? window_.cmbRMS.ListIndex
                                                                               : window_.cmbHarm.ListIndex);
}

} // namespace harlo
