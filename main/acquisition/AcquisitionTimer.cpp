/*
 * Runs the handler on each timeout of a QTimer, never nested.
 */
#include "AcquisitionTimer.h"

#include <QScopedValueRollback>

namespace harlo {

AcquisitionTimer::AcquisitionTimer(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("AD_timer"));
    connect(&timer_, &QTimer::timeout, this, &AcquisitionTimer::tick);
}

void AcquisitionTimer::setEnabled(bool enabled)
{
    if (enabled)
        timer_.start();
    else
        timer_.stop();
}

void AcquisitionTimer::tick()
{
    if (ticking_ || !handler_)
        return;
    // Restored on leaving the scope, even by an exception, so that later ticks can run.
    const QScopedValueRollback<bool> ticking(ticking_, true);
    handler_();
}

} // namespace harlo
