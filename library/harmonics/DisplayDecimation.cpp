#include "DisplayDecimation.h"

#include "Measurements.h"

#include <algorithm>
#include <array>

namespace harlo {
namespace {

constexpr int32_t kMostKept = 2048;

// Every third value into the first `kept` places. The values are gathered on
// the stack first: in place the compiler cannot tell the reads from the
// writes and moves them one at a time.
void keepEveryThird(std::vector<int16_t>& values, int32_t kept)
{
    std::array<int16_t, kMostKept> every;
    for (int32_t k = 0; k < kept; ++k)
        every[static_cast<std::size_t>(k)] = values[static_cast<std::size_t>(3 * k)];
    std::copy_n(every.begin(), kept, values.begin());
}

} // namespace

void decimate_for_display(phase_window& w)
{
    if (w.valid <= 6000)
        return;
    const int32_t kept = std::min<int32_t>(kMostKept, (w.valid + 2) / 3);
    keepEveryThird(w.v, kept);
    keepEveryThird(w.i, kept);
    w.valid = kept;
    w.info.peak_index = first_largest_magnitude(std::span<const int16_t>(w.i.data(), static_cast<std::size_t>(kept))).index;
}

} // namespace harlo
