/*
 * Builds a window of nine text boxes, a list and a button that hides it, and starts it hidden.
 * Writers fill it through setText and addLine. A change of text in any box reaches boxChanged,
 * which reads one box, the number behind, and repaints it the first time that number goes above 5.
 * marked_ remembers this and is not cleared here, so a later low number does not undo the colour.
 */
#include "frmDebug.h"

#include "NumberText.h"
#include "EditionIcon.h"
#include "ScreenUnits.h"

#include <QFormLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace harlo {
namespace {

// The order of the labels is the order of the boxes: "Buffer behind" must stay at index 6, because
// boxChanged finds its box by BufferBehind.
constexpr std::array<const char*, frmDebug::BoxCount> boxLabels = {
    "Buffer count", "Buff tick diff", "DLL tick",      "Display tick", "Plot tick",
    "Total proc",   "Buffer behind",  "proc counter",  "Ad counter",
};

void paintBox(QLineEdit* box, int paletteIndex)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, paletteColor(paletteIndex));
    box->setPalette(palette);
}

} // namespace

frmDebug::frmDebug(const std::string& helpFileName, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmDebug"));
    setWindowTitle(QStringLiteral("For debug"));

    auto* form = new QFormLayout;
    for (int i = 0; i < BoxCount; ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Text1_%1").arg(i));
        connect(box, &QLineEdit::textChanged, this, &frmDebug::boxChanged);
        boxes_[static_cast<std::size_t>(i)] = box;
        form->addRow(QString::fromLatin1(boxLabels[static_cast<std::size_t>(i)]), box);
    }
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("List1"));
    hideButton_ = new QPushButton(QStringLiteral("Hide me"), this);
    hideButton_->setObjectName(QStringLiteral("Command1"));
    connect(hideButton_, &QPushButton::clicked, this, &QWidget::hide);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(list_);
    layout->addWidget(hideButton_);

    paintBox(Text1(BufferBehind), 15);
    applyOemIcon(*this, helpFileName);
    hide();
}

void frmDebug::setText(int index, const QString& text) { Text1(index)->setText(text); }

void frmDebug::addLine(const QString& line) { list_->addItem(line); }

void frmDebug::boxChanged()
{
    // Once the processing has fallen behind, the box stays red so that the
    // operator sees it happened even after the queue caught up.
    const auto behind = parseNumber(Text1(BufferBehind)->text().toStdString());
    // Exactly 5 does not mark the box, 6 does. Text that gives no number, such as an emptied box,
    // changes nothing.
    if (marked_ || !behind || *behind <= 5)
        return;
    marked_ = true;
    paintBox(Text1(BufferBehind), 12);
}

} // namespace harlo
