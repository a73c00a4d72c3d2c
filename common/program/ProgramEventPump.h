#pragma once

#include "QtEventPump.h"

namespace harlo {

// The Qt event pump of a program's window, installed while this lives, so
// that long loops behind the window keep it painted.
class ProgramEventPump {
public:
    ProgramEventPump();
    ~ProgramEventPump();
    ProgramEventPump(const ProgramEventPump&) = delete;
    ProgramEventPump& operator=(const ProgramEventPump&) = delete;

private:
    QtEventPump pump_;
};

} // namespace harlo
