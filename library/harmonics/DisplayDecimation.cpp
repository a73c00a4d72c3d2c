#include "DisplayDecimation.h"

#include <algorithm>
#include <cstdlib>
#include <span>

namespace harlo {
namespace {

// The first index of the largest |value|: the extreme values found first in
// a loop without a carried branch, which the compiler vectorises in 16 bits,
// then the place of the larger magnitude.
int32_t firstPeakIndex(std::span<const int16_t> values)
{
    int16_t lowest = 0;
    int16_t highest = 0;
    for (const int16_t value : values) {
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    const int peak = std::max(-static_cast<int>(lowest), static_cast<int>(highest));
    const auto at = std::find_if(values.begin(), values.end(),
                                 [peak](int16_t value) { return std::abs(static_cast<int>(value)) == peak; });
    return at == values.end() ? 0 : static_cast<int32_t>(at - values.begin());
}

} // namespace

void decimate_for_display(phase_window& w)
{
    if (w.valid <= 6000)
        return;
    const int32_t kept = std::min<int32_t>(2048, (w.valid + 2) / 3);
    for (int32_t k = 0; k < kept; ++k) {
        w.v[k] = w.v[3 * k];
        w.i[k] = w.i[3 * k];
    }
    w.valid = kept;
    w.info.peak_index = firstPeakIndex(std::span<const int16_t>(w.i.data(), static_cast<std::size_t>(kept)));
}

} // namespace harlo
