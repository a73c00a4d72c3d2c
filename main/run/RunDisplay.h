#pragma once

namespace harlo {

// The test window's charts set up for a test, and the Class A or D state
// shown in panel 2 of the status bar.
class RunDisplay {
public:
    virtual ~RunDisplay() = default;
    virtual void Plot_ini() = 0;
    virtual void show_class() = 0;
};

} // namespace harlo
