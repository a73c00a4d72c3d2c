#include "EditionIcon.h"

#include "Paths.h"

#include <QIcon>
#include <QString>
#include <QWidget>

namespace harlo {

bool oemEdition(std::string_view helpFileName) { return helpFileName == "kalto.chm"; }

QIcon oemEditionIcon() { return QIcon(QString::fromStdString(Paths::inProgram(Paths::OemIcon).string())); }

void applyOemIcon(QWidget& window, std::string_view helpFileName)
{
    if (oemEdition(helpFileName))
        window.setWindowIcon(oemEditionIcon());
}

} // namespace harlo
