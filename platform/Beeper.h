#pragma once

namespace harlo {

// The system's beep, which tells the operator that something needs a look
// without stopping the work. Tests count the beeps.
class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void beep() = 0;
};

} // namespace harlo
