/*
 * Checks the condition before the timeout, so even a timeout of 0 gives it one chance.
 */
#include "CardSampler.h"

namespace harlo {

bool waitOnClock(Clock& clock, uint32_t timeoutMs, const std::function<bool()>& ready)
{
    const uint32_t start = clock.tickCount();
    while (!ready()) {
        if (Clock::elapsed(start, clock.tickCount()) >= timeoutMs)
            return false;
        clock.sleep(1);
    }
    return true;
}

} // namespace harlo
