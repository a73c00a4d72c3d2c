/*
 * Hands a help page to the desktop as a local file URL and passes on its answer.
 */
#include "HelpViewer.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace harlo {

bool DesktopHelpViewer::open(const std::filesystem::path& page)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(page.string())));
}

} // namespace harlo
