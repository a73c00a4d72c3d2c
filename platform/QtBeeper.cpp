/*
 * Passes the beep on to QApplication, which sounds the desktop's own.
 */
#include "QtBeeper.h"

#include <QApplication>

namespace harlo {

void QtBeeper::beep() { QApplication::beep(); }

} // namespace harlo
