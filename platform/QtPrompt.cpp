/*
 * Shows each prompt as a Qt dialog in front of the window that dialogOwner() names, and returns
 * when it is closed. A message has its buttons, icon and default translated to Qt's values, its
 * box widened to the title, and the clicked button translated back. Input and file prompts go
 * straight to Qt's ready-made dialogs.
 */
#include "Prompt.h"

#include "DialogOwner.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>

namespace harlo {
namespace {

// The set for each value must match answersOffered(), or a script is checked against other answers
// than the operator sees.
QMessageBox::StandardButtons standardButtons(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok: return QMessageBox::Ok;
    case PromptButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case PromptButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case PromptButtons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon boxIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::None: return QMessageBox::NoIcon;
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Critical: return QMessageBox::Critical;
    case PromptIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton standardButton(PromptAnswer answer)
{
    switch (answer) {
    case PromptAnswer::Ok: return QMessageBox::Ok;
    case PromptAnswer::Cancel: return QMessageBox::Cancel;
    case PromptAnswer::Yes: return QMessageBox::Yes;
    case PromptAnswer::No: return QMessageBox::No;
    case PromptAnswer::Retry: return QMessageBox::Retry;
    case PromptAnswer::Abort: return QMessageBox::Abort;
    case PromptAnswer::Ignore: return QMessageBox::Ignore;
    }
    return QMessageBox::NoButton;
}

// Cancel has no case of its own: it arrives through the default, together with any result that is
// none of the buttons named here.
PromptAnswer answerOf(int button)
{
    switch (button) {
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Retry: return PromptAnswer::Retry;
    case QMessageBox::Abort: return PromptAnswer::Abort;
    case QMessageBox::Ignore: return PromptAnswer::Ignore;
    default: return PromptAnswer::Cancel;
    }
}

// Room on a title bar beside its text: the window's icon and its buttons.
constexpr int TitleBarRoom = 140;

// A box sizes itself to its text, and a short text under a long title cut
// the title off: the box is made as wide as its title needs.
void fitTitle(QMessageBox& box)
{
    // Relies on the message box laying itself out in a grid. With another layout the cast gives
    // null and the box keeps its own width.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    const QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + TitleBarRoom;
    // An item of no height in a new last row, across all columns, only forces the width: a title
    // of 300 pixels asks for 440. The layout takes ownership of it.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

PromptAnswer QtPrompt::showMessage(const QString& title, const QString& text, PromptButtons buttons, PromptIcon icon,
                                   std::optional<PromptAnswer> defaultButton)
{
    QMessageBox box(boxIcon(icon), title, text, standardButtons(buttons), dialogOwner());
    box.setObjectName(QStringLiteral("promptMessageBox"));
    if (defaultButton)
        box.setDefaultButton(standardButton(*defaultButton));
    // Must follow the setting of the title, whose width it measures, and come before exec() shows
    // the box.
    fitTitle(box);
    return answerOf(box.exec());
}

std::optional<QString> QtPrompt::askInput(const QString& title, const QString& text, const QString& defaultValue)
{
    bool ok = false;
    QString value = QInputDialog::getText(dialogOwner(), title, text, QLineEdit::Normal, defaultValue, &ok);
    // Only `ok` tells a cancel from an empty text that was accepted, since the value is empty in
    // both cases.
    if (!ok)
        return std::nullopt;
    return value;
}

QString QtPrompt::askOpenFileName(const QString& title, const QString& folder, const QString& filter)
{
    // Qt returns a null string on cancel, which is the empty name that Prompt promises.
    return QFileDialog::getOpenFileName(dialogOwner(), title, folder, filter);
}

QString QtPrompt::askSaveFileName(const QString& title, const QString& folder, const QString& filter)
{
    return QFileDialog::getSaveFileName(dialogOwner(), title, folder, filter);
}

} // namespace harlo
