/*
 * Obtains one positive reading for a grid row, either from a dialog or from the prompt service
 * when no window is used. Both ways share promptText for the question, entryRefusal for the check
 * and entryValue for the conversion, so they accept the same entries. The dialog also filters keys
 * as they are typed, but the text is checked again on OK. A reading is stored just before the
 * dialog accepts, so closing it otherwise leaves the value empty.
 */
#include "frmEntry.h"

#include "CalibrationChannels.h"
#include "CurrentRanges.h"
#include "Prompt.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace harlo {
namespace {

const QString Caption = QStringLiteral("Enter measured value");
const QString Refusal = QStringLiteral("Invalid data entry.  Please try again");

} // namespace

frmEntry::frmEntry(int rowIndex, QWidget* parent) : QDialog(parent), rowIndex_(rowIndex)
{
    setObjectName(QStringLiteral("frmEntry"));
    setWindowTitle(Caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    lblValue_ = new QLabel(promptText(rowIndex), this);
    lblValue_->setObjectName(QStringLiteral("lblValue"));
    lblValue_->setWordWrap(true);
    lblValue_->setMinimumWidth(360);
    txtValue_ = new QLineEdit(this);
    txtValue_->setObjectName(QStringLiteral("txtValue"));
    txtValue_->installEventFilter(this);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    // Enter is handled by the event filter, so the button must not also act as the dialog's
    // automatic default.
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &frmEntry::Command1_Click);
    layout->addWidget(lblValue_);
    layout->addWidget(txtValue_);
    layout->addWidget(ok, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Each row asks for what its input measures: a phase's voltage, or the
// current of the range the input carries (the rows past the phases' ask as
// the phase's inputs in their places do).
QString frmEntry::promptText(int rowIndex)
{
    // The remainder maps a row to its slot within a phase, so row kPhaseInputs + 1 asks the same
    // as row 1.
    switch (inputRange(rowIndex % kPhaseInputs)) {
    case kHighRange:
        return QStringLiteral("Please set the current to between 25 and 35 amps and enter the measured current below, "
                              "reduce voltage if needed");
    case kMiddleRange:
        return QStringLiteral("Please set the current to between 8 and 20 amps and enter the measured current below");
    case kLowRange:
        return QStringLiteral("Please set the current to between 2 and 5 amps and enter the measured current below");
    default: return QStringLiteral("Please set the power source to 230 volts and enter the measured voltage below");
    }
}

// Reads up to the first character that cannot continue the number: "12.5.3" gives 12.5 and "7 A"
// gives 7, while "-3" stops at once and gives nothing.
std::optional<float> frmEntry::entryValue(const QString& text)
{
    // The leading number: digits with at most one point; none reads 0.
    QString number;
    bool point = false;
    for (QChar c : text.trimmed()) {
        if (c == QLatin1Char('.') && !point) {
            point = true;
        } else if (!c.isDigit()) {
            break;
        }
        number += c;
    }
    const float value = number.toFloat();
    // Refuses zero and also a run of digits too large for a float.
    if (!(std::isfinite(value) && value > 0.0f))
        return std::nullopt;
    return value;
}

// Empty text gets the general message; other unusable text is named with its channel and quoted up
// to 20 characters. A nullopt here guarantees that entryValue returns a number for the same text.
std::optional<QString> frmEntry::entryRefusal(int rowIndex, const QString& text)
{
    if (text.isEmpty())
        return Refusal;
    if (entryValue(text))
        return std::nullopt;
    return QStringLiteral("The reading of %1 must be a number above 0, not \"%2\".  Please try again")
        .arg(QString::fromStdString(calibrationChannelName(rowIndex)), text.left(20));
}

// The type of the installed prompt service decides: anything but a QtPrompt counts as running
// without windows.
bool frmEntry::promptsWithoutWindows() { return dynamic_cast<QtPrompt*>(&Prompt::instance()) == nullptr; }

// The dialog is shown once and may return nothing. The prompt service is asked again after each
// refused answer, until one is valid or it returns none.
std::optional<float> frmEntry::ask(int rowIndex, QWidget* parent)
{
    if (!promptsWithoutWindows()) {
        frmEntry dialog(rowIndex, parent);
        dialog.exec();
        return dialog.value();
    }
    for (;;) {
        const std::optional<QString> answer = Prompt::instance().input(Caption, promptText(rowIndex));
        if (!answer)
            return std::nullopt;
        if (const std::optional<QString> refusal = entryRefusal(rowIndex, *answer))
            Prompt::instance().message(Caption, *refusal);
        else
            return entryValue(*answer);
    }
}

// Returning true drops a key before the box sees it. Enter is consumed too, so it triggers OK
// exactly once.
bool frmEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != txtValue_ || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        Command1_Click();
        return true;
    }
    // Backspace can carry a control character as its text, so it is let through by key code; keys
    // without text, such as the arrows, pass as well.
    if (key->key() == Qt::Key_Backspace || key->text().isEmpty())
        return false; // editing and moving keys
    const QChar c = key->text().front();
    const bool allowed = c.isDigit() || c == QLatin1Char('.');
    return !allowed;
}

void frmEntry::keyPressEvent(QKeyEvent* event)
{
    // Accepting the event here keeps it from QDialog, whose default handling of Escape would
    // reject the dialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// A refused entry leaves the dialog open with its text intact for correction. Once the check
// passes, value_ is set before accept ends exec, because ask reads it right afterwards.
void frmEntry::Command1_Click()
{
    if (const std::optional<QString> refusal = entryRefusal(rowIndex_, txtValue_->text())) {
        Prompt::instance().message(Caption, *refusal);
        return;
    }
    value_ = entryValue(txtValue_->text());
    accept();
}

} // namespace harlo
