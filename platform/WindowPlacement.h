#pragma once

#include <QPoint>

class QWidget;

namespace harlo {

// Places a window by the top-left corner of its frame, title bar included,
// as the forms' stored positions mean it, kept inside the free area of the
// screen it opens on: a window placed by its inner corner near the top of
// the screen would hide its title bar above the edge, where it cannot be
// taken to move the window.
void placeWindowFrame(QWidget& window, QPoint frameTopLeft);

} // namespace harlo
