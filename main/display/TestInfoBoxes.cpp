/*
 * Edits the test_input part of a setup record in six labelled boxes, writing accepted changes to
 * the record at once. The boxes share the path from textChanged to changed: text goes straight
 * into its fixed-length field, while numbers pass through changedNumber, which filters and checks
 * before it stores. A text set by the code takes the same path, and changedNumber relies on this
 * to run again on a corrected entry.
 */
#include "TestInfoBoxes.h"

#include "NumberText.h"
#include "ProgramInfo.h"
#include "Prompt.h"
#include "Text.h"
#include "harlo_records_setup.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace harlo {
namespace {

constexpr std::array<const char*, 6> Names{"EUT:",    "Tested by:", "Comment:",
                                           "Customer:", "Test Margin (%):", "Test Duration (<1440 min):"};

// The whole text as a number in the C locale; nothing when any of it is
// not part of the number.
std::optional<double> numberOf(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    char* end = nullptr;
    const double value = std::strtod(bytes.constData(), &end);
    // strtod must have used up every byte: "1.2.3" stops after "1.2" and gives nothing. A number
    // too large for a double comes back infinite and is refused as well.
    if (bytes.isEmpty() || end != bytes.constData() + bytes.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool isNumberCharacter(QChar c) { return c.isDigit() || c == u'.'; }

} // namespace

TestInfoBoxes::TestInfoBoxes(setup_struct& setup, std::function<void()> setupChanged, QWidget* parent)
    : QWidget(parent), setup_(setup), setupChanged_(std::move(setupChanged))
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setVerticalSpacing(2);
    // The names give the boxes the room: long ones take two lines.
    layout->setColumnStretch(1, 1);
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        labels_[i] = new QLabel(QString::fromLatin1(Names[i]), this);
        labels_[i]->setObjectName(QStringLiteral("lblTestSetup_%1").arg(i));
        labels_[i]->setWordWrap(true);
        labels_[i]->setMaximumWidth(labels_[i]->fontMetrics().horizontalAdvance(QStringLiteral("Test Margin (%):  ")));
        boxes_[i] = new QLineEdit(this);
        boxes_[i]->setObjectName(QStringLiteral("txttestSetup_%1").arg(i));
        boxes_[i]->installEventFilter(this);
        connect(boxes_[i], &QLineEdit::textChanged, this, [this, i] { changed(i); });
        layout->addWidget(labels_[i], int(i), 0);
        layout->addWidget(boxes_[i], int(i), 1);
    }
    boxes_[Comment]->setMaxLength(int(sizeof setup_.test_input.comment));
    for (std::size_t i : {EUT, TestedBy, Customer})
        boxes_[i]->setMaxLength(int(sizeof setup_.test_input.EUT));
}

void TestInfoBoxes::load()
{
    user_input& input = setup_.test_input;
    // The trimmed text goes back into the record as well as into the box, so loading can already
    // change the stored field.
    const auto loadText = [this](std::size_t box, auto& field) {
        const std::string text = QString::fromStdString(getFixedField(field)).trimmed().toStdString();
        putFixedField(field, text);
        boxes_[box]->setText(QString::fromStdString(text));
    };
    loadText(EUT, input.EUT);
    loadText(TestedBy, input.testby);
    loadText(Comment, input.comment);
    loadText(Customer, input.customer);
    // When the text differs from what the box shows, setText runs changedNumber, so loading can
    // call setupChanged_.
    boxes_[Margin]->setText(QString::number(input.margin));
    boxes_[Duration]->setText(QString::fromStdString(formatGeneral(input.duration)));
}

void TestInfoBoxes::setEditable(bool on)
{
    for (QLineEdit* box : boxes_)
        box->setEnabled(on);
}

void TestInfoBoxes::changed(std::size_t box)
{
    user_input& input = setup_.test_input;
    const std::string text = boxes_[box]->text().toStdString();
    // The text boxes store without calling setupChanged_; the two number boxes call it through
    // changedNumber.
    switch (box) {
    case EUT: putFixedField(input.EUT, text); break;
    case TestedBy: putFixedField(input.testby, text); break;
    case Comment: putFixedField(input.comment, text); break;
    case Customer: putFixedField(input.customer, text); break;
    default: changedNumber(box, boxes_[box]->text()); break;
    }
}

void TestInfoBoxes::changedNumber(std::size_t box, const QString& text)
{
    // Other characters, typed or pasted, are dropped; the box's change
    // runs again on what is left.
    QString kept;
    for (QChar c : text)
        if (isNumberCharacter(c))
            kept += c;
    // "1a5" becomes "15": setText enters this method again with "15" and stores it there, so the
    // outer call must end without storing.
    if (kept != text) {
        boxes_[box]->setText(kept);
        return;
    }
    user_input& input = setup_.test_input;
    // An empty box or a lone point is an entry just begun; it counts as 0 and raises no message.
    if (text.isEmpty() || text == QStringLiteral(".")) {
        if (box == Margin)
            input.margin = 0;
        else
            input.duration = 0.0f;
        setupChanged_();
        return;
    }
    const std::optional<double> number = numberOf(text);
    const double rounded = number ? std::nearbyint(*number) : 0.0;
    // The rounded margin is what must fit: 32767.4 becomes 32767 and passes, 32767.5 becomes 32768
    // and fails. The casts below rely on this check.
    const bool fits = number && (box == Margin ? rounded >= std::numeric_limits<int16_t>::min() &&
                                                     rounded <= std::numeric_limits<int16_t>::max()
                                               : std::abs(*number) <= std::numeric_limits<float>::max());
    // Each refusal cuts the last character and tries again, so a pasted "1.2.3" gives a message
    // for itself and for "1.2." before "1.2" is stored.
    if (!fits) {
        Prompt::instance().message(QString::fromLatin1(ProgramInfo::Title), QStringLiteral("Invalid entry."));
        // The shortened text runs the change again.
        boxes_[box]->setText(text.left(text.size() - 1));
        return;
    }
    if (box == Margin)
        input.margin = int16_t(rounded);
    else
        input.duration = float(*number);
    setupChanged_();
}

// A box taking the focus selects its text without the blanks around it.
bool TestInfoBoxes::eventFilter(QObject* watched, QEvent* event)
{
    // The selection waits for the event loop, because the box's own handling of the focus or mouse
    // press could otherwise undo it. With box as context, the call is dropped if the box is gone.
    if (event->type() == QEvent::FocusIn)
        for (QLineEdit* box : boxes_)
            if (box == watched)
                QTimer::singleShot(0, box, [box] { box->setSelection(0, int(box->text().trimmed().size())); });
    return QWidget::eventFilter(watched, event);
}

} // namespace harlo
