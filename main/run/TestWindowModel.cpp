#include "TestWindowModel.h"

namespace harlo {

void TestWindowModel::Selector::RemoveItem(int index)
{
    if (index < 0 || index >= ListCount())
        return;
    items.erase(items.begin() + index);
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

// The window shows the first chart of each group when it loads.
TestWindowModel::TestWindowModel(Kind kind) : kind_(kind)
{
    for (std::size_t i = 1; i < PegoT.size(); ++i)
        PegoT[i].Visible = false;
    for (std::size_t i = 1; i < PegoB.size(); ++i)
        PegoB[i].Visible = false;
}

TestWindowModel TestWindowModel::harmonics()
{
    TestWindowModel window(Kind::Harmonics);
    window.cmbBot.items = {"Current Harmonics",        "Voltage Harmonics",   "Highest current  harmonics",
                           "Highest voltage harmonics", "Harmonics Histories ", "Parameter histories",
                           "Harmonics of all three phases"};
    window.cmbTop.items = {"Two-cycle waveforms",         "Highest peak current waveform",
                           "Last abnormal voltage window", "Last failed current window",
                           "Two-cycle three phase currents", "Two-cycle three phase voltages"};
    window.cmbPhase.items = {"Show data  for Phase A", "Show data  for Phase B", "Show data  for Phase C"};
    return window;
}

TestWindowModel TestWindowModel::flicker()
{
    TestWindowModel window(Kind::Flicker);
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
