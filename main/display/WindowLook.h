#pragma once

#include "EditionIcon.h"

#include <QPoint>
#include <QRect>
#include <string_view>

class QLabel;
class QWidget;

namespace harlo {

struct AppState;

// A test window's brand: its icon, and its picture in `picture`; a file
// that is missing is left out.
void showBrand(QWidget& window, QLabel& picture, std::string_view helpFileName);

// The main window's top left corner, or the screen's origin while the
// program has no main window.
QPoint mainWindowTopLeft(const AppState& state);

// The height of a line of a test window's messages, in twips.
inline constexpr int MessageLineTwips = 285;

// A rectangle of the design, in twips, on the screen.
QRect fromTwips(const QRect& twips);

// The text of the small windows: the design's sizes were made for a narrow
// face at 8.25 points, which the condensed face matches.
void setDesignFont(QWidget& window);

// The test font of the windows: the application's face, bold, at the size
// in points.
void setBoldFont(QWidget& widget, double pointSize);

} // namespace harlo
