/*
 * Shows two labelled header lines bound to their model elements, and lets the window close only
 * when the caller's close_ agrees. After detach the model is no longer used and closing needs no
 * consent.
 */
#include "frmHeaderFooter.h"

#include "EditionIcon.h"
#include "FormBinding.h"
#include "HeaderFooterModel.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>

namespace harlo {

frmHeaderFooter::frmHeaderFooter(HeaderFooterModel& model, std::function<bool()> close, QWidget* parent)
    : QWidget(parent), model_(&model), binding_(new FormBinding(model, this)), close_(std::move(close))
{
    setObjectName(QStringLiteral("frmHeaderFooter"));
    setWindowTitle(QString::fromStdString(model.caption));
    if (model.oemIcon)
        setWindowIcon(oemEditionIcon());
    auto* layout = new QFormLayout(this);
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(this);
        auto* line = new QLineEdit(this);
        line->setMinimumWidth(400);
        layout->addRow(label, line);
        binding_->bindLabel(model.lblHeader[std::size_t(i)], label, elementName("lblHeader", i));
        binding_->bindText(model.txtHeader[std::size_t(i)], line, elementName("txtHeader", i));
    }
    binding_->refresh();
}

frmHeaderFooter::~frmHeaderFooter() { detach(); }

void frmHeaderFooter::detach()
{
    if (!model_)
        return;
    // The binding lets go while model_ is still set; the cleared pointer then marks the form as
    // detached, also for the destructor's call.
    binding_->detach();
    model_ = nullptr;
}

void frmHeaderFooter::closeEvent(QCloseEvent* event)
{
    // The order of the test matters: a detached form must not call close_, as there is no model
    // left to store.
    if (model_ && !close_()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace harlo
