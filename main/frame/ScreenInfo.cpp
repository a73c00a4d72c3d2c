#include "ScreenInfo.h"

#include <QGuiApplication>
#include <QScreen>

namespace harlo {

int PrimaryScreen::widthPixels() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

QRect PrimaryScreen::availableGeometry() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace harlo
