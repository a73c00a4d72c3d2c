#pragma once

// The limits of IEC 61000-3-2 and its test supply in a synthetic test's
// analysis settings: entry k of a limit array is order k.

#include "harlo_zarnl.h"

namespace harlo::sim {

enum class LimitClass { A, B, C, D };

// Fills the limit arrays and the parameters the evaluation reads. Class D
// limits are held in A per W x 1000 (the scale is the power in kW), so mA/W
// as they stand; Class C's order 3 is kept at 30.
void setLimits(harlo_ini& ini, LimitClass limitClass);

} // namespace harlo::sim
