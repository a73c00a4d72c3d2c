#pragma once

#include <QRect>
#include <QString>

namespace harlo {

// The screen the program runs on: its width, and the area that windows may
// take (the screen without its panels and task bars).
class ScreenInfo {
public:
    virtual ~ScreenInfo() = default;
    virtual int widthPixels() const = 0;
    virtual QRect availableGeometry() const = 0;
    // Before a window that waits for an operator: where nobody sees the
    // screen the program ends there, saying why. A test's screen is seen by
    // the test that drives the window.
    virtual void requireSeenWindow(const QString& windowTitle) const { (void)windowTitle; }
};

// The primary screen of the running program.
class PrimaryScreen final : public ScreenInfo {
public:
    int widthPixels() const override;
    QRect availableGeometry() const override;
    void requireSeenWindow(const QString& windowTitle) const override;
};

} // namespace harlo
