#pragma once

#include <cstdint>

namespace harlo {

// Paces the progress text of a long loop by elapsed time, not by bytes or
// windows: a label laid out for every window or every few kilobytes costs
// more than the work it reports. The first ask is due at once, then one an
// interval, on the installed Clock.
class ProgressPace {
public:
    // A few times a second: often enough that the count seems to run and
    // the window answers a click at once.
    static constexpr uint32_t IntervalMs = 250;

    explicit ProgressPace(uint32_t intervalMs = IntervalMs);

    // True when the progress is to be shown (and the window let to process
    // its events) now.
    bool due();

private:
    uint32_t intervalMs_;
    uint32_t lastShown_ = 0;
    bool shown_ = false;
};

} // namespace harlo
