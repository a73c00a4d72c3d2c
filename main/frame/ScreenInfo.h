#pragma once

#include <QRect>

namespace harlo {

// The screen the program runs on: its width, and the area that windows may
// take (the screen without its panels and task bars).
class ScreenInfo {
public:
    virtual ~ScreenInfo() = default;
    virtual int widthPixels() const = 0;
    virtual QRect availableGeometry() const = 0;
};

// The primary screen of the running program.
class PrimaryScreen final : public ScreenInfo {
public:
    int widthPixels() const override;
    QRect availableGeometry() const override;
};

} // namespace harlo
