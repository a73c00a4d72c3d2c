#pragma once

class QPushButton;
class QWidget;

namespace harlo {

// A push button under the name its form gives it, so that tests find it by
// that name.
QPushButton* namedButton(QWidget* parent, const char* name, const char* text);

} // namespace harlo
