#pragma once

#include <cmath>
#include <cstdint>

namespace harlo {

// The integer nearest to x, halves going to the even integer (the default
// rounding mode), as the acquisition's arithmetic converts values.
inline int32_t nearest(double x) { return static_cast<int32_t>(std::nearbyint(x)); }

} // namespace harlo
