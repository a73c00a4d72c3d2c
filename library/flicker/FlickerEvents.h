#pragma once

#include "harlo_zarnl.h"

#include <cstdint>

namespace harlo {

// When a flicker block was taken: its clock time and window number.
struct BlockStamp {
    time_hms clock{};
    std::int32_t window = 0;
};

// A new record: value 0, and the block's time, window and `index` (the
// half-cycles per block) at both ends.
void initEventRecord(event_record& record, const BlockStamp& stamp, std::int32_t index);

// A new value: the end moves to the start, and the end takes the block's
// time and window and the half-cycle index.
void updateEventRecord(event_record& record, float value, const BlockStamp& stamp, std::int32_t index);

} // namespace harlo
