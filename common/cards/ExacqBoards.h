#pragma once

#include "Exacq.h"

#include <cstdint>

namespace harlo {

// The first Exacq board of 1 to HighestExacqBoard that initialises
// (XDA_Board_Init with 0); -1 when none does or the driver is not installed.
int16_t findExacqBoard(Exacq& exacq);

} // namespace harlo
