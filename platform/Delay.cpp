#include "Delay.h"

#include <algorithm>
#include <cmath>

namespace harlo {

void Delay(double seconds, Clock& clock, EventPump& pump)
{
    // Even a wait of no time lets pending events run once: callers rely on it
    // to refresh the interface.
    if (!(seconds > 0))
        seconds = 0;
    // Counted in microseconds first, so that a whole number of milliseconds
    // given in seconds (0.07, 2.007) is not taken one millisecond long.
    const double microseconds = std::min(seconds * 1e6, double(UINT32_MAX / 2) * 1000.0);
    const auto whole = static_cast<uint64_t>(std::llround(microseconds));
    DelayMilliseconds(static_cast<uint32_t>((whole + 999) / 1000), clock, pump);
}

void DelayMilliseconds(uint32_t milliseconds, Clock& clock, EventPump& pump, bool (*over)())
{
    constexpr uint32_t step = 10;
    const uint32_t total = std::min(milliseconds, UINT32_MAX / 2);
    const uint32_t start = clock.tickCount();
    for (;;) {
        pump.pump();
        const uint32_t passed = Clock::elapsed(start, clock.tickCount());
        if (passed >= total || (over && over()))
            return;
        clock.sleep(std::min(step, total - passed));
    }
}

} // namespace harlo
