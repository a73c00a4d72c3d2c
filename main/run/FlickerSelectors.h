#pragma once

#include "TestWindowModel.h"

#include <cstdint>
#include <optional>

namespace harlo {

// The flicker window's chart selectors: the chart each item shows, the
// legend kind it hands to the legend window, and what a choice changes in
// the window's controls. The widgets only show the outcome.
class FlickerSelectors {
public:
    // What the legend window does after a choice.
    enum class Legend {
        Keep,   // the choice has no say in it
        Reload, // shows kind `legendKind` when it is open
        Unload  // closes, whichever legend it shows
    };
    struct Choice {
        bool changed = false; // false: the remembered item, nothing done
        Legend legend = Legend::Keep;
        int16_t legendKind = 0;
        bool redraw = false; // the charts are drawn again for it
    };

    // The visible chart of each item: PegoT for the top, PegoB for the
    // bottom selector.
    static int topChart(int item);
    static int bottomChart(int item);
    // The legend kinds: only the three-phase voltages have a top legend.
    static std::optional<int16_t> topLegendKind(int item);
    static int16_t bottomLegendKind(int item);

    // A click of cmbTop or cmbBot on `item`: the remembered kind, the shown
    // chart and, for the top, whether its legend button may be used. A
    // choice after the test has ended is drawn at once; during the test the
    // next window draws it.
    static Choice selectTop(TestWindowModel& window, int item, int32_t testStatus);
    static Choice selectBottom(TestWindowModel& window, int item, int32_t testStatus);
    // A click of cmbPhase on `item`: the phase the waveform and per-window
    // charts are drawn for, phase A when no item is chosen.
    static Choice selectPhase(TestWindowModel& window, int item, int32_t testStatus);

    // The load's choice: no kind remembered, then item 0 of the bottom and
    // the top selector.
    static void load(TestWindowModel& window, int32_t testStatus);

    // Whether the top legend button may be used.
    static bool topLegendEnabled(const TestWindowModel& window) { return window.TopChartKind == ThreePhaseItem; }

private:
    static constexpr int ThreePhaseItem = 2;
};

} // namespace harlo
