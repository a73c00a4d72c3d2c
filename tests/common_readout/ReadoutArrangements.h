#pragma once

#include "ReadoutGeometry.h"

namespace harlo::testing {

// A readout's two arrangements: caption beside or above its value.
inline constexpr int Side = ReadoutGeometry::SideBySide;
inline constexpr int Stack = ReadoutGeometry::Stacked;

} // namespace harlo::testing
