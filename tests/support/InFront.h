#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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

// The order in which the program's windows go on the screen, from its making
// on. A window manager stacks a window that goes on the screen later on top
// of the others, and keeps a dialog above its window only when the window
// was on the screen first: a dialog shown before the window it belongs to
// stays behind that window.
class ScreenOrder final : public QObject {
public:
    ScreenOrder() { QCoreApplication::instance()->installEventFilter(this); }
    ~ScreenOrder() override { QCoreApplication::instance()->removeEventFilter(this); }

    // Whether `window` last went on the screen after `owner` did.
    ::testing::AssertionResult shownAfter(const QWidget& window, const QWidget& owner) const
    {
        const std::string name = window.windowTitle().toStdString();
        const std::string ownerName = owner.windowTitle().toStdString();
        const auto last = [this](const QWidget& widget) {
            const QWindow* handle = widget.windowHandle();
            const auto found = std::find(shown_.rbegin(), shown_.rend(), handle);
            return handle && found != shown_.rend() ? shown_.rend() - found : 0;
        };
        if (last(owner) == 0)
            return ::testing::AssertionFailure() << ownerName << " never went on the screen";
        if (last(window) <= last(owner))
            return ::testing::AssertionFailure() << name << " went on the screen before " << ownerName
                                                 << ", which covers it";
        return ::testing::AssertionSuccess();
    }

    // How many times a window went on the screen.
    std::size_t showings() const { return shown_.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A window's handle is told it shows just before it goes on the screen.
        if (event->type() == QEvent::Show)
            if (auto* handle = qobject_cast<QWindow*>(watched))
                shown_.push_back(handle);
        return false;
    }

private:
    std::vector<QPointer<QWindow>> shown_;
};

} // namespace harlo::testing
