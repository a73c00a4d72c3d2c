#include "DisplayDecimation.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>

namespace harlo {
namespace {

constexpr int32_t kMostKept = 2048;
// Values looked at together for the current's peak.
constexpr std::size_t kPeakRun = 64;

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

// The largest |value| of a run: its extreme values found in a loop without a
// carried branch, which the compiler vectorises in 16 bits.
int largestMagnitude(std::span<const int16_t> values)
{
    int16_t lowest = 0;
    int16_t highest = 0;
    for (const int16_t value : values) {
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    return std::max(-static_cast<int>(lowest), static_cast<int>(highest));
}

// The first index of the largest |value|, searched for in the first run of
// values that reaches it.
int32_t firstPeakIndex(std::span<const int16_t> values)
{
    int peak = 0;
    std::size_t peakRun = 0;
    for (std::size_t from = 0; from < values.size(); from += kPeakRun) {
        const int largest = largestMagnitude(values.subspan(from, std::min(kPeakRun, values.size() - from)));
        if (largest > peak) {
            peak = largest;
            peakRun = from;
        }
    }
    const auto at = std::find_if(values.begin() + static_cast<std::ptrdiff_t>(peakRun), values.end(),
                                 [peak](int16_t value) { return std::abs(static_cast<int>(value)) == peak; });
    return at == values.end() ? 0 : static_cast<int32_t>(at - values.begin());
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
    w.info.peak_index = firstPeakIndex(std::span<const int16_t>(w.i.data(), static_cast<std::size_t>(kept)));
}

} // namespace harlo
