#pragma once

#include "EventPump.h"

namespace harlo {

// Processes pending Qt events during a long wait or loop.
class QtEventPump final : public EventPump {
public:
    void pump() override;
};

} // namespace harlo
