/*
 * Shows a local help page in a text browser and takes its window title from the page, both for
 * pages requested through open and for links followed inside the browser.
 */
#include "frmHelp.h"

#include "ProgramInfo.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace harlo {

frmHelp::frmHelp(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("%1 Help").arg(QString::fromLatin1(ProgramInfo::Title)));

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("txtHelp"));
    // Each page names itself in its title.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        // A page without a title leaves the previous window title standing.
        if (const QString title = browser_->documentTitle(); !title.isEmpty())
            setWindowTitle(title);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(640, 560);
}

bool frmHelp::open(const std::filesystem::path& page)
{
    std::error_code error;
    // The form with an error code does not throw: a missing page, a folder or an unreadable path
    // gives false, and the window stays as it was.
    if (!std::filesystem::is_regular_file(page, error))
        return false;
    browser_->setSource(QUrl::fromLocalFile(QString::fromStdString(page.string())));
    show();
    raise();
    activateWindow();
    return true;
}

} // namespace harlo
