#pragma once

#include "RecallRings.h"

#include <cstdint>

namespace harlo {

// The window number of the newest kept window of the kind; 0 when none is
// kept (or the ring was never filled).
int32_t newestKeptWindow(const RecallRings& rings, bool harmonics);

} // namespace harlo
