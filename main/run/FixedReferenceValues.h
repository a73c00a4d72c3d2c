#pragma once

#include "harlo_zarnl.h"

#include <array>
#include <cstdint>

namespace harlo {

// The reference values of a Class C or D test, per phase A, B, C: value 1
// the fundamental current in A (Class C) or the power in W (Class D), value
// 2 the power factor (Class C) or 0.
struct FixedReferenceValues {
    std::array<float, 3> value1{};
    std::array<float, 3> value2{};
};

// Which values the setup asks for: 0 Class C (or no fixed values) averaged
// over the phases, 1 Class C per phase, 2 Class D averaged, 3 Class D per
// phase. A single-phase test takes phase A's values for all three.
int fixedValueKind(const setup_struct& setup, int16_t D_VSD_Fixed);

// The values a measuring run determined, from its statistics: the highest
// value of the run when fixedType is not 0, else the mean.
FixedReferenceValues determineFixedValues(const setup_struct& setup, int16_t D_VSD_Fixed, float fixedType,
                                          const harlo_stats& stats);

} // namespace harlo
