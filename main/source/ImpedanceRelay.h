#pragma once

namespace harlo {

// Line 2 of digital port 0 of the acquisition card, which switches the
// impedance relay; each card family drives it with its own calls.
class ImpedanceRelay {
public:
    virtual ~ImpedanceRelay() = default;
    virtual void setLevel(int level) = 0;
};

} // namespace harlo
