#pragma once

namespace harlo {

// Tells the operator that a part of the program is not in this version yet:
// "<what> is not yet available in this version of the program."
void tellNotYetAvailable(const char* what);

} // namespace harlo
