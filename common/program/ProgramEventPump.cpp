/*
 * Installs the member pump, and replaces it with null before that member is destroyed.
 */
#include "ProgramEventPump.h"

namespace harlo {

ProgramEventPump::ProgramEventPump() { EventPump::install(&pump_); }

ProgramEventPump::~ProgramEventPump() { EventPump::install(nullptr); }

} // namespace harlo
