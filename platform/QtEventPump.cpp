/*
 * Processes pending events, or does nothing when no application object exists.
 */
#include "QtEventPump.h"

#include <QCoreApplication>

namespace harlo {

void QtEventPump::pump()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

} // namespace harlo
