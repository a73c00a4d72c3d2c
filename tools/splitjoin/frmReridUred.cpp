/*
 * Lets the operator pick a file and has PieceFiles split it or join its pieces. Each click handler
 * disables both buttons, asks for a name through the Prompt and passes it to breakFile() or
 * glueFile(). The work runs inside that call, reporting back through showProgress(), which updates
 * the label and pumps events. A text returned by PieceFiles is a failure to tell; no text means
 * success, and the label keeps the last progress.
 */
#include "frmReridUred.h"

#include "EventPump.h"
#include "Paths.h"
#include "PieceFiles.h"
#include "ProgramEnd.h"
#include "Prompt.h"
#include "SystemFile.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>

namespace harlo {
namespace {

QString dataFilesFolder() { return QString::fromStdString(Paths::inProgram(Paths::DataFilesFolder).string()); }

} // namespace

frmReridUred::frmReridUred(QWidget* parent)
    : QWidget(parent),
      Label1(new QLabel(QStringLiteral("Max file size (KB)"), this)),
      Text1(new QLineEdit(QStringLiteral("800"), this)),
      cmdBreak(new QPushButton(QStringLiteral("Select a file to break"), this)),
      cmdGlue(new QPushButton(QStringLiteral("Select a file to glue"), this)),
      lblmsg(new QLabel(this))
{
    setObjectName(QStringLiteral("frmReridUred"));
    setWindowTitle(QString::fromLatin1(Caption));
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAlignment(Qt::AlignCenter);
    cmdBreak->setObjectName(QStringLiteral("cmdBreak"));
    cmdGlue->setObjectName(QStringLiteral("cmdGlue"));
    lblmsg->setObjectName(QStringLiteral("lblmsg"));
    lblmsg->setAlignment(Qt::AlignCenter);
    lblmsg->setTextFormat(Qt::PlainText);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(Text1, 0, 1);
    layout->addWidget(cmdBreak, 1, 0, 1, 2);
    layout->addWidget(cmdGlue, 2, 0, 1, 2);
    layout->addWidget(lblmsg, 3, 0, 1, 2);
    resize(320, 160);

    connect(cmdBreak, &QPushButton::clicked, this, &frmReridUred::cmdBreakClicked);
    connect(cmdGlue, &QPushButton::clicked, this, &frmReridUred::cmdGlueClicked);
}

void frmReridUred::cmdBreakClicked()
{
    // Events are pumped while the bytes are copied, so a click could arrive in the middle of a
    // job; with both buttons disabled it cannot start a second one.
    setButtonsEnabled(false);
    const QString name = Prompt::instance().openFileName(QStringLiteral("Select a file to break"), dataFilesFolder(),
                                                         QStringLiteral("Zip file (*.zip)"));
    if (!name.isEmpty()) {
        // Draws the window at once instead of waiting for the event loop, which does not run again
        // until the split returns.
        repaint();
        breakFile(name);
    }
    // Reached after a cancelled dialog and a failure that was told as well, so the operator can
    // try again.
    setButtonsEnabled(true);
}

void frmReridUred::cmdGlueClicked()
{
    setButtonsEnabled(false);
    const QString name = Prompt::instance().openFileName(QStringLiteral("Select a file to glue"), dataFilesFolder(),
                                                         QStringLiteral("Broken zip file (*.zip1)"));
    if (!name.isEmpty())
        glueFile(name);
    setButtonsEnabled(true);
}

void frmReridUred::breakFile(const QString& source)
{
    // The size is read only after a file was chosen. "800" gives pieces of 800000 bytes; "0" gives
    // nothing and leads to the message below.
    if (const std::optional<int32_t> bytes = PieceFiles::pieceBytes(Text1->text().toStdString())) {
        const auto problem =
            PieceFiles::split(source.toStdString(), *bytes, [this](const std::string& text) { showProgress(text); });
        if (problem)
            tell(*problem);
    } else {
        tell("Max file size must be a whole number of KB from 1 to " + std::to_string(PieceFiles::LargestPieceKb) +
             ".");
    }
}

void frmReridUred::glueFile(const QString& firstPiece)
{
    // "backup.zip1" becomes "backup.zip", to which join() adds 1, 2 and so on to find the pieces.
    // The name passed in must therefore be that of piece 1.
    const std::filesystem::path target = firstPiece.chopped(1).toStdString();
    // A link at the target's name counts as a file there, dangling or not:
    // the join would write where it points.
    if (nameTaken(target)) {
        tell(target.string() + " exists.  Please rename it before gluing.");
        // Other problems are just told; a taken target also calls for the program's end, with
        // ExitFailed.
        ProgramEnd::now(ExitFailed);
    }
    if (const auto problem = PieceFiles::join(target, [this](const std::string& text) { showProgress(text); }))
        tell(*problem);
}

void frmReridUred::setButtonsEnabled(bool enabled)
{
    cmdBreak->setEnabled(enabled);
    cmdGlue->setEnabled(enabled);
}

void frmReridUred::showProgress(const std::string& text)
{
    lblmsg->setText(QString::fromStdString(text));
    // The copying occupies the window's own thread, so without this the new text would not be
    // drawn until the job is over.
    EventPump::instance().pump();
}

void frmReridUred::tell(const std::string& text)
{
    Prompt::instance().message(QString::fromLatin1(Caption), QString::fromStdString(text), PromptButtons::Ok);
}

} // namespace harlo
