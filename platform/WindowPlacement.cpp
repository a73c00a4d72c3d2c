#include "WindowPlacement.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace harlo {
namespace {

// The corner moved so that the window, as large as it is now, starts within
// the free area and, where it fits, ends within it too.
QPoint insideArea(QPoint corner, QSize size, const QRect& area)
{
    const int right = std::max(area.left(), area.right() + 1 - size.width());
    const int bottom = std::max(area.top(), area.bottom() + 1 - size.height());
    return {std::clamp(corner.x(), area.left(), right), std::clamp(corner.y(), area.top(), bottom)};
}

// A window's size is its own only once it is shown: before, it is a
// default that its layout has not replaced yet, and only the corner is
// brought inside.
QPoint insideScreen(const QWidget& window, QPoint corner)
{
    const QScreen* screen = window.screen();
    const QSize size = window.isVisible() ? window.frameGeometry().size() : QSize();
    return screen ? insideArea(corner, size, screen->availableGeometry()) : corner;
}

// A window's frame is known only once the window manager has framed the
// shown window, which it has done when the window is first exposed: from
// then on a move places the frame's corner. A window has one at most: a
// later placement before the window shows takes its corner.
class FramePlacement final : public QObject {
public:
    FramePlacement(QWidget& window, QPoint frameTopLeft)
        : QObject(&window), window_(&window), frameTopLeft_(frameTopLeft)
    {
        window.installEventFilter(this);
    }

    static FramePlacement* of(const QWidget& window)
    {
        for (QObject* child : window.children())
            if (auto* placement = dynamic_cast<FramePlacement*>(child); placement && !placement->placed_)
                return placement;
        return nullptr;
    }

    void setCorner(QPoint frameTopLeft) { frameTopLeft_ = frameTopLeft; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Show && window_->windowHandle())
            window_->windowHandle()->installEventFilter(this);
        if (!placed_ && watched == window_->windowHandle() && event->type() == QEvent::Expose &&
            window_->windowHandle()->isExposed()) {
            window_->move(insideScreen(*window_, frameTopLeft_));
            placed_ = true;
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
    QPoint frameTopLeft_;
    bool placed_ = false;
};

} // namespace

void placeWindowFrame(QWidget& window, QPoint frameTopLeft)
{
    // Placed before it is shown too, so that it opens where it belongs and
    // the window manager leaves its place to the program.
    window.move(insideScreen(window, frameTopLeft));
    if (window.isVisible())
        return;
    if (FramePlacement* placement = FramePlacement::of(window))
        placement->setCorner(frameTopLeft);
    else
        new FramePlacement(window, frameTopLeft);
}

} // namespace harlo
