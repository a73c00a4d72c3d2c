#pragma once

#include "harlo_zarnl.h"

namespace harlo {

// A diagnostic estimate of the flicker that each detected voltage step
// causes, by the shape-factor method, written to the dump file only; no
// result depends on it.
class ChangeFlickerEstimate {
public:
    // A step larger than the steady-state tolerance at half-cycle `index`.
    void largeStep(int phase, int index, const half_cycle_set& bank, float stepPercent, int slot);
    // Any other half-cycle.
    void smallStep(int phase, int index, const half_cycle_set& bank, float stepPercent, int slot);
    // A new Pst period starts.
    void resetPeriod(int phase);
};

} // namespace harlo
