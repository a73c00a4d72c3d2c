#pragma once

#include <QString>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace harlo::testing {

// Whether a shown window opens in front of `owner` under a window manager:
// it is a dialog (a window of the kinds that the window system marks as
// belonging to another, which a window manager keeps above that one) and it
// belongs to the owner's window. With no owner, it belongs to the program as
// a whole, which keeps a dialog in front of all the program's windows.
inline ::testing::AssertionResult opensInFrontOf(const QWidget& window, const QWidget* owner)
{
    const QString name = window.windowTitle();
    if (!window.isWindow())
        return ::testing::AssertionFailure() << name.toStdString() << " is no window of its own";
    const Qt::WindowType type = window.windowType();
    if (type != Qt::Dialog && type != Qt::Tool && type != Qt::Sheet)
        return ::testing::AssertionFailure() << name.toStdString() << " is a window of type 0x" << std::hex
                                             << int(type) << ", which a window manager stacks on its own";
    const QWidget* ownerWindow = owner ? owner->window() : nullptr;
    const QWidget* parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    if (parent != ownerWindow)
        return ::testing::AssertionFailure() << name.toStdString() << " belongs to "
                                             << (parent ? parent->windowTitle().toStdString() : "no window")
                                             << ", not to "
                                             << (ownerWindow ? ownerWindow->windowTitle().toStdString() : "none");
    const QWindow* handle = window.windowHandle();
    const QWindow* ownerHandle = ownerWindow ? ownerWindow->windowHandle() : nullptr;
    if (handle && handle->transientParent() != ownerHandle)
        return ::testing::AssertionFailure() << name.toStdString() << " is not marked as the owner's dialog";
    return ::testing::AssertionSuccess();
}

} // namespace harlo::testing
