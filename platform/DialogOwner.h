#pragma once

class QWidget;

namespace harlo {

// The window that a dialog about to open belongs to. A window manager keeps
// a dialog in front of the window it belongs to, and a modal dialog lets
// only its own dialogs through: so it is the modal dialog in front, else the
// active window, else the program's visible main window; none while the
// program shows no window.
QWidget* dialogOwner();

} // namespace harlo
