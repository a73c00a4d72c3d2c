#pragma once

#include "RunContext.h"

namespace harlo {

// setup_test_display: prepares the active test window for a new test or
// replay of the set-up kind: the buttons offered, the selector items that
// fit the test, the readout frame of the load type, the readings shown with
// their captions, and empty readings and charts.
void setup_test_display(RunContext& run);

} // namespace harlo
