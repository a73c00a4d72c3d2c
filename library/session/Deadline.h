#pragma once

#include "Clock.h"
#include "harlo_zarnl.h"

#include <cstdint>

namespace harlo {

// A live block must be through within one and a half window durations of
// its acquisition: the limit in milliseconds for the session's windows.
int32_t deadlineMs(const harlo_ini& ini);

// True when no more than the limit has passed since nextTick on the clock;
// the tick difference is taken in 32 bits so that the wrap of the tick
// counter does not matter.
bool blockInTime(const harlo_ini& ini, int32_t nextTick, Clock& clock);

} // namespace harlo
