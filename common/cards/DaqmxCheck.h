#pragma once

#include "Daqmx.h"

#include <cstdint>

namespace harlo {

// Every status of an NI-DAQmx call passes through here: success and warnings
// go on; an error shows the driver's own text and ends the program.
void daqmx_check(Daqmx& driver, int32_t status);

} // namespace harlo
