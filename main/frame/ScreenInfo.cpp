#include "ScreenInfo.h"

#include <QGuiApplication>
#include <QScreen>

namespace harlo {

int PrimaryScreen::widthPixels() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

} // namespace harlo
