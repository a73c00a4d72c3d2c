/*
 * Makes a button, reading its name and text as Latin-1; a parent, when given, owns it.
 */
#include "NamedButton.h"

#include <QPushButton>

namespace harlo {

QPushButton* namedButton(QWidget* parent, const char* name, const char* text)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace harlo
