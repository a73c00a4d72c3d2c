#pragma once

#include <string_view>

class QIcon;
class QWidget;

namespace harlo {

// The OEM edition is the one whose help file is "kalto.chm".
bool oemEdition(std::string_view helpFileName);

// The OEM edition's own picture, which its windows take as their icon.
QIcon oemEditionIcon();

// The OEM edition (help file "kalto.chm") gives the small windows its own
// picture as their icon; the own edition keeps the application's.
void applyOemIcon(QWidget& window, std::string_view helpFileName);

} // namespace harlo
