#pragma once

#include "HarmonicsState.h"
#include "SessionState.h"

#include <cstdint>

namespace harlo {

// harlo_history: three trend series of one index group, oldest first, with
// the time or window number of each point. A query repeating the last one
// gets the newest window only (none when stopCode is above 0). Returns 0,
// or HARLO_E_BAD_ARGUMENT for a group that names no series.
int32_t query_history(const SessionState& session, HarmonicsState& state, const index_group& group, float* series,
                      time_hms* times, int16_t labelCode, int32_t& points, int16_t& stopCode);

} // namespace harlo
