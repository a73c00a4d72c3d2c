/*
 * Says yes at the first ask, then only when intervalMs_ has passed since the last yes, not the
 * last ask.
 */
#include "ProgressPace.h"

#include "Clock.h"

namespace harlo {

ProgressPace::ProgressPace(uint32_t intervalMs) : intervalMs_(intervalMs) {}

bool ProgressPace::due()
{
    const uint32_t now = Clock::instance().tickCount();
    if (shown_ && Clock::elapsed(lastShown_, now) < intervalMs_)
        return false;
    shown_ = true;
    lastShown_ = now;
    return true;
}

} // namespace harlo
