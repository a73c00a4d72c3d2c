#pragma once

#include <string>

namespace harlo {

// The main window as start-up uses it: setting its caption is its first use
// and loads it; showing it loads it when that has not happened yet.
class StartUpWindow {
public:
    virtual ~StartUpWindow() = default;
    virtual void setCaption(const std::string& caption) = 0;
    virtual void showWindow() = 0;
};

} // namespace harlo
