#pragma once

#include "Daqmx.h"

#include <cstdint>

namespace harlo {

// Every status of an NI-DAQmx call passes through here: success and warnings
// go on; an error shows the driver's own text and ends the program.
void daqmx_check(Daqmx& driver, int32_t status);

// Clears the task `task` holds, if any (0 holds none), and leaves it 0: a
// task that is not cleared keeps its buffer in the driver, stopped or not.
void daqmx_clear_task(Daqmx& driver, DaqmxTaskHandle& task);

} // namespace harlo
