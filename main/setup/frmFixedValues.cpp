/*
 * Lays out three labels, six entry boxes and two buttons, and ties each to its element of the
 * model through one FormBinding. The constructor binds all the widgets before its single refresh
 * fills them. Clicks and the close box both end in the model's cmdOK_Click, until detach clears
 * model_.
 */
#include "frmFixedValues.h"

#include "EditionIcon.h"
#include "FixedValuesModel.h"
#include "FormBinding.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace harlo {

frmFixedValues::frmFixedValues(FixedValuesModel& model, QWidget* parent)
    : QDialog(parent), model_(&model), binding_(new FormBinding(model, this))
{
    setObjectName(QStringLiteral("frmFixedValues"));
    setWindowTitle(QString::fromStdString(model.caption));
    if (model.oemIcon)
        setWindowIcon(oemEditionIcon());
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox(this);
    auto* grid = new QGridLayout(frame);
    // Row 0: label 0 (current) or 2 (power) and value 1 of the phases; row 1:
    // label 1 and the power factors.
    const int labelRow[] = {0, 1, 0};
    // Labels 0 and 2 both go into grid cell (0, 0); which one is seen depends on their model
    // elements, not on the grid.
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(frame);
        grid->addWidget(label, labelRow[i], 0);
        binding_->bindLabel(model.lblFValue1[std::size_t(i)], label, elementName("lblFValue1", i));
    }
    for (int i = 0; i < 6; ++i) {
        auto* box = new QLineEdit(frame);
        // Three boxes to a row, right of the label column: box 4 goes to row 1, column 2.
        grid->addWidget(box, i / 3, 1 + i % 3);
        binding_->bindText(model.txtFixedValues[std::size_t(i)], box, elementName("txtFixedValues", i));
    }
    binding_->bindFrame(model.fraFixedvalues, frame, QStringLiteral("fraFixedvalues"));
    layout->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (int i = 0; i < 2; ++i) {
        auto* button = new QPushButton(this);
        buttons->addWidget(button);
        binding_->bindButton(model.cmdOK[std::size_t(i)], button, elementName("cmdOK", i),
                             [this, i] { model_->cmdOK_Click(i); });
    }
    layout->addLayout(buttons);
    binding_->refresh();
}

frmFixedValues::~frmFixedValues() { detach(); }

void frmFixedValues::detach()
{
    // The destructor calls this too, so a second call must do nothing.
    if (!model_)
        return;
    binding_->detach();
    model_ = nullptr;
}

// The close box changes nothing, as Cancel does.
void frmFixedValues::closeEvent(QCloseEvent* event)
{
    if (model_) {
        // Refused first, so the window goes only if the model's handling of index 1 closes it.
        event->ignore();
        model_->cmdOK_Click(1);
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace harlo
