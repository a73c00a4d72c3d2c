#pragma once

class QWidget;

namespace harlo {

// The window that a dialog about to open belongs to. A window manager keeps
// a dialog in front of the window it belongs to, and a modal dialog lets
// only its own dialogs through: so it is the modal dialog in front, else the
// active window (unless it takes no focus), else the program's visible main
// window; none while the program shows no window.
QWidget* dialogOwner();

// Shows `window` behind the dialogs that belong to it. A window manager
// stacks the window that goes on the screen last on top, and keeps a dialog
// in front of its window only when the window was on the screen first: the
// dialogs opened while the window was still hidden go on the screen again,
// after it.
void showBehindItsDialogs(QWidget& window);

} // namespace harlo
