#pragma once

#include "DriverUnavailable.h"

namespace harlo {

// A step of a card probe whose driver may not be installed: a missing
// driver fails the call, so the step is skipped and whatever it would have
// set stays as it was.
template <typename Step>
void tryDriverStep(Step step)
{
    try {
        step();
    } catch (const DriverUnavailable&) {
    }
}

} // namespace harlo
