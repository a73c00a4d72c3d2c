#pragma once

#include "harlo_zarnl.h"

namespace harlo {

// The setup record as a program holds it before any setup is made: every
// number 0, every text blank, the record variant normal.
setup_struct initialSetup();

} // namespace harlo
