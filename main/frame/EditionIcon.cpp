/*
 * Recognizes the OEM edition by an exact match of its help file name and gives that edition's
 * windows its own icon.
 */
#include "EditionIcon.h"

#include "Paths.h"
#include "PictureFile.h"

#include <QIcon>
#include <QWidget>

namespace harlo {

bool oemEdition(std::string_view helpFileName) { return helpFileName == "kalto.chm"; }

QIcon oemEditionIcon() { return readIcon(Paths::inProgram(Paths::OemIcon)); }

void applyOemIcon(QWidget& window, std::string_view helpFileName)
{
    if (oemEdition(helpFileName))
        window.setWindowIcon(oemEditionIcon());
}

} // namespace harlo
