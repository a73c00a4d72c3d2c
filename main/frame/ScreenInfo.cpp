/*
 * Answers from Qt's primary screen, asked for afresh on each call, and hands the check for a seen
 * window to Prompt.
 */
#include "ScreenInfo.h"

#include "Prompt.h"

#include <QGuiApplication>
#include <QScreen>

namespace harlo {

int PrimaryScreen::widthPixels() const
{
    // Null when Qt has no screen; the width is then 0.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

QRect PrimaryScreen::availableGeometry() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void PrimaryScreen::requireSeenWindow(const QString& windowTitle) const { Prompt::requireSeenWindow(windowTitle); }

} // namespace harlo
