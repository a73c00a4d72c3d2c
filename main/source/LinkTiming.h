#pragma once

#include "Clock.h"
#include "EventPump.h"

#include <cstdint>

namespace harlo {

// The clock and the two kinds of event processing of the source link. The
// link's pauses keep the windows painted but take no input (`waitPump`), so
// that no button can start a second exchange in the middle of one; where the
// link lets the interface run (the LAN), it uses `eventPump`. Either may be
// left out: the installed clock and pump are then taken at each use.
class LinkTiming {
public:
    LinkTiming() = default;
    LinkTiming(Clock* clock, EventPump* waitPump, EventPump* eventPump)
        : clock_(clock), waitPump_(waitPump), eventPump_(eventPump)
    {
    }

    Clock& clock() const { return clock_ ? *clock_ : Clock::instance(); }
    uint32_t now() const { return clock().tickCount(); }
    uint32_t since(uint32_t start) const { return Clock::elapsed(start, now()); }

    // Waits until at least `milliseconds` have passed.
    void DelayMs(uint32_t milliseconds) const;
    // Waits until more than `milliseconds` have passed.
    void wait_ms(uint32_t milliseconds) const;
    // One short step of a polling loop.
    void pause() const;
    // Lets the interface process what is pending.
    void processEvents() const;

private:
    EventPump& waitPump() const;

    Clock* clock_ = nullptr;
    EventPump* waitPump_ = nullptr;
    EventPump* eventPump_ = nullptr;
};

} // namespace harlo
