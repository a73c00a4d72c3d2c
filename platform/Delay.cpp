#include "Delay.h"

#include <algorithm>
#include <cmath>

namespace harlo {

void Delay(double seconds, Clock& clock, EventPump& pump)
{
    if (!(seconds > 0))
        return;
    constexpr uint32_t step = 10;
    const double wanted = std::min(seconds * 1000.0, double(UINT32_MAX / 2));
    const uint32_t total = static_cast<uint32_t>(std::ceil(wanted));
    const uint32_t start = clock.tickCount();
    for (;;) {
        pump.pump();
        const uint32_t passed = Clock::elapsed(start, clock.tickCount());
        if (passed >= total)
            return;
        clock.sleep(std::min(step, total - passed));
    }
}

} // namespace harlo
