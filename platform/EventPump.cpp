/*
 * Keeps the one current pump; with none installed, or after install(nullptr), the do-nothing one
 * serves.
 */
#include "EventPump.h"

namespace harlo {
namespace {
EventPump idlePump;
EventPump* installedPump = nullptr;
} // namespace

EventPump& EventPump::instance() { return installedPump ? *installedPump : idlePump; }
void EventPump::install(EventPump* pump) { installedPump = pump; }

} // namespace harlo
