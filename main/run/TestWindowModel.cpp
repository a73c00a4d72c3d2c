/*
 * Builds the starting state of the two test windows and finds parts of it for later callers. Each
 * factory runs the private constructor, which decides the readings and charts that show at first,
 * and then fills the selectors for its own kind of window. After that, callers reach a reading by
 * its array's name and element, and a group's current chart by its Visible flag, so these names,
 * positions and flags are what ties the model to the code around it.
 */
#include "TestWindowModel.h"

#include "ReadoutInstances.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace harlo {
namespace {

// "2nd", "3rd", "4th" ... "11th", "12th", "13th" ... "21st", "22nd".
std::string ordinal(int number)
{
    // The last two digits are tested first, because 11, 12 and 13 take "th" in spite of their last
    // digit: 12 skips the switch and gives "12th", while 22 reaches case 2 and gives "22nd".
    const int lastTwo = number % 100;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        switch (number % 10) {
        case 1: suffix = "st"; break;
        case 2: suffix = "nd"; break;
        case 3: suffix = "rd"; break;
        default: break;
        }
    }
    return std::to_string(number) + suffix;
}

bool sameName(std::string_view a, std::string_view b)
{
    // This form of std::equal also compares the lengths, so "Display2" does not match "Display2A".
    // The cast to uint8_t is needed because tolower is undefined for the negative values a plain
    // char can hold.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y)); });
}

template <std::size_t N>
TestWindowModel::Reading* element(std::array<TestWindowModel::Reading, N>& readings, int index)
{
    // The sign is tested before the cast, since a negative index would turn into a huge
    // std::size_t.
    return index >= 0 && index < int(N) ? &readings[std::size_t(index)] : nullptr;
}

} // namespace

// The arrays differ in length, so one index can exist in one and not in another: 7 finds a reading
// in Display3B, which has 12, and gives nullptr in Display2B, which has 7.
TestWindowModel::Reading* TestWindowModel::reading(std::string_view array, int index)
{
    if (sameName(array, "Display0"))
        return element(Display0, index);
    if (sameName(array, "Display1"))
        return element(Display1, index);
    if (sameName(array, "Display2A"))
        return element(Display2A, index);
    if (sameName(array, "Display2B"))
        return element(Display2B, index);
    if (sameName(array, "Display3A"))
        return element(Display3A, index);
    if (sameName(array, "Display3B"))
        return element(Display3B, index);
    return nullptr;
}

void TestWindowModel::showAbortedResult(Reading& result)
{
    // Colours are counted one lower than captions: Color[0] belongs to the value in Caption[1], as
    // Caption[0] is the label and has no colour here.
    result.Caption[1] = "Aborted";
    result.Color[0] = int32_t(chart::Yellow);
}

void TestWindowModel::Selector::RemoveItem(int index)
{
    // An index outside the list, such as the -1 of an empty selection, changes nothing.
    if (index < 0 || index >= ListCount())
        return;
    items.erase(items.begin() + index);
    // With three items and the last one selected, removing it leaves two and moves ListIndex from
    // 2 to 1. Removing the sole item gives -1, which means no selection.
    if (ListIndex >= ListCount())
        ListIndex = ListCount() - 1;
}

void TestWindowModel::emptyCharts()
{
    for (auto& chart : PegoT)
        chart.clearData();
    for (auto& chart : PegoB)
        chart.clearData();
}

namespace {

template <std::size_t N>
TestWindowModel::Chart& shownChart(std::array<TestWindowModel::Chart, N>& group)
{
    // If several charts of a group are flagged visible, the lowest index wins.
    for (TestWindowModel::Chart& chart : group)
        if (chart.Visible)
            return chart;
    return group.front();
}

} // namespace

TestWindowModel::Chart& TestWindowModel::shownTopChart() { return shownChart(PegoT); }
TestWindowModel::Chart& TestWindowModel::shownBottomChart() { return shownChart(PegoB); }

// The window shows the first chart of each group when it loads, and the
// readings its design shows.
TestWindowModel::TestWindowModel(Kind kind) : kind_(kind)
{
    const auto design = kind == Kind::Harmonics ? TestWindowDesign::frmGraphics : TestWindowDesign::frmFlicker;
    // Instances whose array or element the model lacks are skipped, and readings the design does
    // not list keep their default of visible.
    for (const ReadoutInstance& instance : readoutInstances(design))
        if (Reading* shown = reading(instance.array, instance.index))
            shown->Visible = instance.visible;
    for (std::size_t i = 1; i < PegoT.size(); ++i)
        PegoT[i].Visible = false;
    for (std::size_t i = 1; i < PegoB.size(); ++i)
        PegoB[i].Visible = false;
    cmbHarm.Visible = cmbRMS.Visible = false;
}

TestWindowModel TestWindowModel::harmonics()
{
    TestWindowModel window(Kind::Harmonics);
    // Positions matter: items 4, 5 and 6 are the three history items, numbered as SelBottomChart
    // numbers them, so a new item must not shift them.
    window.cmbBot.items = {"Current Harmonics",        "Voltage Harmonics",   "Highest current  harmonics",
                           "Highest voltage harmonics", "Harmonics Histories ", "Parameter histories",
                           "Harmonics of all three phases"};
    window.cmbTop.items = {"Two-cycle waveforms",         "Highest peak current waveform",
                           "Last abnormal voltage window", "Last failed current window",
                           "Two-cycle three phase currents", "Two-cycle three phase voltages"};
    window.cmbPhase.items = {"Show data  for Phase A", "Show data  for Phase B", "Show data  for Phase C"};
    // Item k stands for order k + 2, from "2nd" at 0 to "40th" at 38, the same count SelHarmParam
    // uses.
    for (int order = 2; order <= 40; ++order)
        window.cmbHarm.AddItem(ordinal(order));
    window.cmbRMS.items = {"Freq",         "Voltage-RMS", "Current-Peak", "Current-RMS", "I-fund. RMS",
                           "Crest factor", "VA power",    "Power",        "Power factor"};
    return window;
}

TestWindowModel TestWindowModel::flicker()
{
    TestWindowModel window(Kind::Flicker);
    // cmbHarm and cmbRMS get no items here and stay hidden, as the constructor left them.
    window.cmbTop.items = {"Two-cycle waveforms", "Last abnormal voltage window", "Two-cycle three phase voltages"};
    window.cmbBot.items = {"RMS Voltage of this window",
                           "Voltage deviation of this window (%) ",
                           "dt with limits of this window(%)",
                           "dmax with limits (%)",
                           "dc with limits",
                           "Instant pst",
                           "Mean voltage with target",
                           "Pst",
                           "Plt"};
    window.cmbPhase.items = {"Show data  for Phase A", "Show data  for Phase B", "Show data  for Phase C"};
    return window;
}

} // namespace harlo
