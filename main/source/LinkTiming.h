#pragma once

#include "Clock.h"
#include "EventPump.h"

#include <cstdint>

namespace harlo {

// The clock and the two kinds of event processing of the source link. The
// link's pauses keep the windows painted but take no input (`waitPump`), so
// that no button can start a second exchange in the middle of one; where the
// link lets the interface run (the LAN), it uses `eventPump`. Either may be
// left out: the installed clock and pump are then taken at each use. Once the
// end of the program allows no more waiting on the outside
// (ProgramEnd::outsideWaitsOver), every pause ends at once.
class LinkTiming {
public:
    LinkTiming() = default;
    LinkTiming(Clock* clock, EventPump* waitPump, EventPump* eventPump)
        : clock_(clock), waitPump_(waitPump), eventPump_(eventPump)
    {
    }

    Clock& clock() const { return clock_ ? *clock_ : Clock::instance(); }
    uint32_t now() const { return clock().tickCount(); }
    // Time passed since `start`; all the time there is once the program's
    // end waits no more on the source, so that every wait of the link ends.
    uint32_t since(uint32_t start) const;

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
