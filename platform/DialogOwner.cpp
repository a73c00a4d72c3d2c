#include "DialogOwner.h"

#include <QApplication>
#include <QList>
#include <QMainWindow>
#include <QWidget>

namespace harlo {

QWidget* dialogOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    // A window that takes no focus only shows something beside the dialogs:
    // it owns none, even where the platform makes it the active one.
    if (QWidget* active = QApplication::activeWindow();
        active && !active->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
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

void showBehindItsDialogs(QWidget& window)
{
    if (window.isVisible())
        return;
    QList<QWidget*> dialogs;
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isWindow() && child->isVisible())
            dialogs.push_back(child);
    for (QWidget* dialog : dialogs)
        dialog->hide();
    window.show();
    for (QWidget* dialog : dialogs)
        dialog->show();
}

} // namespace harlo
