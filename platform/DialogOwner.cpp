#include "DialogOwner.h"

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

namespace harlo {

QWidget* dialogOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    QWidget* owner = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->windowType() != Qt::Window)
            continue;
        if (qobject_cast<QMainWindow*>(window))
            return window;
        if (!owner)
            owner = window;
    }
    return owner;
}

} // namespace harlo
