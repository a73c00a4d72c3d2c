#pragma once

#include "SimulatedCards.h"

#include <string>

namespace harlo {

// The card drivers of this machine. No vendor driver is loaded here: the
// simulated card that simcard.ini in the program folder configures stands in
// for its family, and every other family is absent. A simcard.ini that
// cannot be understood is reported, and then no card is simulated; what was
// told goes to `refusal` too, when given.
SimulatedCards installedCardDrivers(Clock& clock = Clock::instance(), std::string* refusal = nullptr);

} // namespace harlo
