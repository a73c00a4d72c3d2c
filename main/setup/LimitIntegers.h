#pragma once

#include "harlo_zarnl.h"

namespace harlo {

// Index of each limit-evaluation integer in setup_struct.limits.
enum LimitInteger { Voltage_limit = 0, Steady_state_limit = 1, Transitory_limit = 2, Waveshape_limit = 3 };

// Decides which records of the limits table the harmonics evaluation uses:
// record numbers counted from 1, 0 for none. Reads test_cat, test_class,
// CD_Fixed and window_cycles; a flicker setup changes only Voltage_limit.
void Get_limits(setup_struct& setup);

} // namespace harlo
