/*
 * Gathers a burst of redraw requests into one delayed call.
 */
#include "RedrawTimer.h"

#include <QScopedValueRollback>

namespace harlo {

RedrawTimer::RedrawTimer(std::function<void()> redraw, QObject* parent) : QObject(parent), redraw_(std::move(redraw))
{
    setObjectName(QStringLiteral("reshow"));
    timer_.setSingleShot(true);
    timer_.setInterval(DelayMs);
    connect(&timer_, &QTimer::timeout, this, &RedrawTimer::tick);
}

void RedrawTimer::request()
{
    // A waiting timer is not restarted, so steady requests cannot keep pushing the redraw back.
    if (!timer_.isActive() && !drawing_)
        timer_.start();
}

void RedrawTimer::tick()
{
    const QScopedValueRollback<bool> drawing(drawing_, true);
    redraw_();
}

} // namespace harlo
