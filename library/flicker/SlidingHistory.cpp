/*
 * Keeps the newest entries of a growing series in fixed arrays of values and, where given, times.
 * An entry older than the window is dropped; one past its end first shifts both arrays, so that
 * values and times stay paired.
 */
#include "SlidingHistory.h"

#include <algorithm>

namespace harlo {
namespace {

void slide(std::span<float> entries, std::size_t by)
{
    by = std::min(by, entries.size());
    std::move(entries.begin() + static_cast<std::ptrdiff_t>(by), entries.end(), entries.begin());
    std::fill(entries.end() - static_cast<std::ptrdiff_t>(by), entries.end(), 0.0f);
}

} // namespace

void SlidingHistory::put(std::int32_t index, float value, const time_hms& time, std::span<float> values,
                         std::span<int16_t[3]> times)
{
    const auto room = static_cast<std::int32_t>(values.size());
    if (index < first_ || room == 0)
        return;
    if (index >= first_ + room) {
        // The shift is just enough to bring the new entry to the last slot: with 10 slots, first_
        // at 0 and index 12, by is 3, first_ becomes 3 and the entry lands at 9.
        const auto by = static_cast<std::size_t>(index - (first_ + room - 1));
        slide(values, by);
        if (!times.empty()) {
            for (std::size_t k = 0; k + by < times.size(); ++k)
                std::copy(std::begin(times[k + by]), std::end(times[k + by]), std::begin(times[k]));
            for (std::size_t k = times.size() - std::min(by, times.size()); k < times.size(); ++k)
                std::fill(std::begin(times[k]), std::end(times[k]), int16_t{0});
        }
        first_ += static_cast<std::int32_t>(by);
    }
    const auto at = static_cast<std::size_t>(index - first_);
    values[at] = value;
    if (!times.empty()) {
        times[at][0] = time.hour;
        times[at][1] = time.minute;
        times[at][2] = time.second;
    }
}

} // namespace harlo
