#pragma once

#include "Beeper.h"

namespace harlo {

// The beep of the desktop the program runs on.
class QtBeeper final : public Beeper {
public:
    void beep() override;
};

} // namespace harlo
