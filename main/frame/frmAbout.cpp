/*
 * Builds the whole About box in its constructor: first the labels, filled from ProgramInfo, then
 * the edition's icon and picture, the two buttons, and last the layouts that arrange them. The
 * help file name decides which edition is shown and is not kept. The dialog is the Qt parent of
 * its widgets and deletes them, so the label pointers in the class own nothing.
 */
#include "frmAbout.h"

#include "EditionIcon.h"
#include "Paths.h"
#include "PictureFile.h"
#include "ProgramInfo.h"
#include "Prompt.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace harlo {
namespace {

// The object name lets the label be found with findChild and addressed in style sheets.
QLabel* namedLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The index only makes the object names differ: 0 and 1 give Line1_0 and Line1_1.
QFrame* separator(int index, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("Line1_%1").arg(index));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

frmAbout::frmAbout(const std::string& helpFileName, QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Harlo"));
    // Keeps the owner window blocked even when the box is opened with show rather than exec.
    setModal(true);

    const QString product = QString::fromLatin1(ProgramInfo::ProductName);
    // Each arg call fills the lowest placeholder left, so the order of the calls matters: 2, 5 and
    // 1 would read "Version 2.5.1".
    version_ = namedLabel("lblVersion",
                          QStringLiteral("Version %1.%2.%3")
                              .arg(ProgramInfo::Major)
                              .arg(ProgramInfo::Minor)
                              .arg(ProgramInfo::Revision),
                          this);
    title_ = namedLabel("lblTitle", QString::fromLatin1(ProgramInfo::Title), this);
    description_ = namedLabel("lblDescription",
                              product + QStringLiteral(" is an application for harmonics and flicker tests\n"
                                                       "(for EN 61000-3-2 and EN 61000-3-3 compliance tests)"),
                              this);
    auto* notice = namedLabel("lblDisclaimer",
                              QStringLiteral("This program is free software under the GNU General Public License, "
                                             "version 3 or later. ") +
                                  QString::fromLatin1(ProgramInfo::CompanyName),
                              this);
    // Without wrapping, the long sentence would force the dialog to the width of a single line.
    notice->setWordWrap(true);
    image_ = namedLabel("Image1", QString(), this);

    // A missing picture leaves the box without it.
    const bool oem = oemEdition(helpFileName);
    applyOemIcon(*this, helpFileName);
    image_->setPixmap(readPicture(Paths::inProgram(oem ? Paths::OemPicture : Paths::ProgramIcon)));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // Enter presses this button.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The ampersand makes Alt+S the button's shortcut.
    auto* sysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    sysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    connect(sysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);

    // The inner layouts are created without a parent; each gets its owner when addLayout puts it
    // into another one.
    auto* texts = new QVBoxLayout;
    texts->addWidget(title_);
    texts->addWidget(version_);
    texts->addWidget(description_);
    auto* top = new QHBoxLayout;
    // The picture stays at the top at its own width, and the texts take the rest.
    top->addWidget(image_, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(sysInfo);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(notice, 1);
    bottom->addLayout(buttons);

    // Made with the dialog as parent, this becomes the dialog's layout; adding top and bottom to
    // it hands over their ownership.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(separator(0, this));
    layout->addWidget(separator(1, this));
    layout->addLayout(bottom);
}

// Runs on a click of the System Info button and only shows a message; the About box stays open.
void frmAbout::StartSysInfo()
{
    // This system has no system information program to start.
    Prompt::instance().message(QString::fromLatin1(ProgramInfo::Title), QStringLiteral("System Information Is Unavailable At This Time"));
}

} // namespace harlo
