/*
 * Shows a small minimised window and keeps an event loop running until that window is closed.
 * holdUntilClosed() owns both the window and the loop; closeEvent() emits closed(), which quits
 * the loop and so lets the call return.
 */
#include "frmPCIByPass.h"

#include "ScreenUnits.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>

namespace harlo {

frmPCIByPass::frmPCIByPass(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPCIByPass"));
    setWindowTitle(Caption);
    // A tool window, kept out of the taskbar, with a close box only.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(twipsToPixels(2460), twipsToPixels(690));
    // Centring uses rect(), so the size has to be fixed before the move.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

int frmPCIByPass::holdUntilClosed()
{
    frmPCIByPass window;
    QEventLoop loop;
    QObject::connect(&window, &frmPCIByPass::closed, &loop, &QEventLoop::quit);
    window.showMinimized();
    // quit() ends the loop with 0, which becomes the program's exit code.
    return loop.exec();
}

void frmPCIByPass::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit closed();
}

} // namespace harlo
