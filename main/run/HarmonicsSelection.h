#pragma once

#include "SelectionEffects.h"
#include "TestWindowModel.h"

#include <cstdint>

namespace harlo {

struct AppState;

enum class HarmonicsSelector { Top, Bottom, Phase, Harmonic, Parameter };

// The chart selectors of the harmonics window: which top and bottom chart
// is shown and for which phase, harmonic or parameter. The operator's picks
// and the run's own selections (at load, Start, Report) go through the same
// handling; picking the item a selector remembers does nothing.
class HarmonicsSelection {
public:
    HarmonicsSelection(TestWindowModel& window, const AppState& app, SelectionEffects& effects);

    // The selector's item chosen and its handling run.
    void select(HarmonicsSelector selector, int index);

    // The window's load: no chart kind remembered, then the first bottom,
    // phase and top items chosen, so that the first charts show.
    void selectAtLoad();

    // The handling of each selector for the item it holds.
    void cmbTop_Click();
    void cmbBot_Click();
    void cmbPhase_Click();
    void cmbHarm_Click();
    void cmbRMS_Click();

    // The legend window shown afresh for the chart in view.
    void cmdTopLegend_Click();
    void cmdBotLegend_Click();

    // What a test or replay draws its histories for, copied from the
    // selectors at every tick of the window's timers.
    void copySelections();

private:
    void redraw();

    TestWindowModel& window_;
    const AppState& app_;
    SelectionEffects& effects_;
    bool loading_ = false;
};

} // namespace harlo
