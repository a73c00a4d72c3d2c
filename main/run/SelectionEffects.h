#pragma once

#include <cstdint>

namespace harlo {

// What a chart selection of a test window does beyond the window's
// controls: the one-shot redraw of the charts and the legend window. The
// test window implements it; the run reaches it through its host.
class SelectionEffects {
public:
    virtual ~SelectionEffects() = default;

    // The charts drawn once from the current results, a moment later.
    virtual void startReshow() = 0;

    // The legend window: loaded or not; shown afresh for a chart kind; the
    // loaded one redrawn for another kind; closed.
    virtual bool legendShown() const = 0;
    virtual void showLegend(int16_t chartKind) = 0;
    virtual void reloadLegend(int16_t chartKind) = 0;
    virtual void unloadLegend() = 0;
};

// A selection redraws the charts only once the test no longer runs (status
// above 5: completed, aborted or paused); a running test draws them at its
// next window anyway.
inline void requestRedraw(int32_t testStatus, SelectionEffects& effects)
{
    if (testStatus > 5)
        effects.startReshow();
}

} // namespace harlo
