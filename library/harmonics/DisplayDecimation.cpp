#include "DisplayDecimation.h"

#include "Measurements.h"

#include <algorithm>
#include <array>

namespace harlo {
namespace {

constexpr int32_t kMostKept = 2048;
constexpr int32_t kDecimationStep = 3;

} // namespace

void decimate_for_display(phase_window& w)
{
    if (w.valid <= 6000)
        return;
    w.valid = std::min<int32_t>(kMostKept, (w.valid + kDecimationStep - 1) / kDecimationStep);
    w.step = kDecimationStep;
}

shown_samples shown_voltage(const phase_window& w) { return {w.v.data(), w.valid, w.step}; }

shown_samples shown_current(const phase_window& w) { return {w.i.data(), w.valid, w.step}; }

// The samples shown are gathered on the stack, where the compiler moves them
// together, and searched there in 16 bits.
int32_t shown_peak_index(const phase_window& w)
{
    if (w.step == 1)
        return w.info.peak_index;
    std::array<int16_t, kMostKept> shown;
    const auto count = static_cast<std::size_t>(std::min(w.valid, kMostKept));
    for (std::size_t k = 0; k < count; ++k)
        shown[k] = w.i[kDecimationStep * k];
    return first_largest_magnitude(std::span<const int16_t>(shown.data(), count)).index;
}

} // namespace harlo
