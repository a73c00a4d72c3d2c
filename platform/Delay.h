#pragma once

#include "Clock.h"
#include "EventPump.h"

#include <cstdint>

namespace harlo {

// Waits the given number of seconds while the interface keeps running. The
// wait sleeps in short steps rather than spinning, and measures time with the
// wrap-safe tick difference.
void Delay(double seconds, Clock& clock = Clock::instance(), EventPump& pump = EventPump::instance());

// The same wait counted in whole milliseconds: it ends as soon as at least
// `milliseconds` have passed on the clock, or `over` says so.
void DelayMilliseconds(uint32_t milliseconds, Clock& clock = Clock::instance(),
                       EventPump& pump = EventPump::instance(), bool (*over)() = nullptr);

} // namespace harlo
