/*
 * Turns the window length into a time limit and compares the ticks elapsed since a block's
 * acquisition with it.
 */
#include "Deadline.h"

namespace harlo {

int32_t deadlineMs(const harlo_ini& ini)
{
    // A window of 2000 samples at 10000 per second gives 300 ms; any fraction of a millisecond is
    // cut off.
    return static_cast<int32_t>(1000.0 * 1.5 * ini.window_samples / ini.sample_rate);
}

bool blockInTime(const harlo_ini& ini, int32_t nextTick, Clock& clock)
{
    const uint32_t elapsed = Clock::elapsed(static_cast<uint32_t>(nextTick), clock.tickCount());
    return static_cast<int32_t>(elapsed) <= deadlineMs(ini);
}

} // namespace harlo
