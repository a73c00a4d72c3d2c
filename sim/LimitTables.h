#pragma once

// Limits of IEC 61000-3-2 and its test supply, as a limit set holds them:
// entry k of an array of 52 is order k. Synthetic tests judge against them.

#include "harlo_zarnl.h"

namespace harlo::sim {

// Class A, amperes.
float classALimit(int order);
// Class D, milliamperes per watt (orders 3 to 39, odd).
float classDLimit(int order);
// Class C, % of the fundamental (order 3: 30 x power factor, kept as 30).
float classCLimit(int order);
// Test supply: voltage harmonics in % of the RMS voltage.
float supplyHarmonicLimit(int order);

enum class LimitClass { A, B, C, D };

// Fills the limit arrays and the parameters the evaluation reads; Class B
// is 1.5 x Class A. Class D limits are held in A per W x 1000 (the scale is
// the power in kW), so mA/W as they stand.
void setLimits(harlo_ini& ini, LimitClass limitClass);

} // namespace harlo::sim
