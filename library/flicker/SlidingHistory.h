#pragma once

#include "harlo_zarnl.h"

#include <cstdint>
#include <span>

namespace harlo {

// Places the entries of a series that may outgrow its chart history: while
// the series fits, entry n lies at index n; once it does not, the history
// slides so that it always holds the latest entries in order, and entries
// older than what it holds are dropped.
class SlidingHistory {
public:
    void clear() { first_ = 0; }

    // Entry `index` of the series with its time; `times` may be empty (only
    // phase A keeps the times).
    void put(std::int32_t index, float value, const time_hms& time, std::span<float> values,
             std::span<int16_t[3]> times);

    // The series entry that index 0 of the history holds.
    std::int32_t first() const { return first_; }

private:
    std::int32_t first_ = 0;
};

} // namespace harlo
