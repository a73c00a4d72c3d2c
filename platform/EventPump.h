#pragma once

namespace harlo {

// Lets the user interface run during a long wait or a long loop. Plain
// programs and tests use the do-nothing pump; Qt programs install one that
// processes pending events.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void pump() {}

    static EventPump& instance();
    static void install(EventPump* pump);
};

} // namespace harlo
