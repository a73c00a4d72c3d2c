#pragma once

#include "Clock.h"
#include "EventPump.h"

namespace harlo {

// Waits the given number of seconds while the interface keeps running. The
// wait sleeps in short steps rather than spinning, and measures time with the
// wrap-safe tick difference.
void Delay(double seconds, Clock& clock = Clock::instance(), EventPump& pump = EventPump::instance());

} // namespace harlo
