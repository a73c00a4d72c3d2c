/*
 * Builds the dialog for the run options: power source, data saving and limits, fixed values and
 * current channel, and timing. Each section method creates its widgets and binds them to the
 * model, and the constructor then refreshes, sizes and places the window. Later changes in the
 * model come back through the observer, which refreshes the fields and adjusts the size. The Close
 * button, the close box and Escape all ask close_ first, and a false result keeps the dialog open.
 * After detach the model is gone and closing is no longer asked about.
 */
#include "frmSetup2.h"

#include "AdditionalSetupModel.h"
#include "EditionIcon.h"
#include "FormBinding.h"
#include "ScreenUnits.h"
#include "WindowPlacement.h"

#include <QCheckBox>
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
frmSetup2::frmSetup2(AdditionalSetupModel& model, std::function<bool()> close, QWidget* parent)
    : QDialog(parent), model_(&model), binding_(new FormBinding(model, this)), close_(std::move(close))
{
    setObjectName(QStringLiteral("frmSetup2"));
    setWindowTitle(QString::fromStdString(model.caption));
    if (model.oemIcon)
        setWindowIcon(oemEditionIcon());
    auto* layout = new QVBoxLayout(this);
    auto* warning = new QLabel(this);
    binding_->bindLabel(model.lblWarning, warning, QStringLiteral("lblWarning"));
    layout->addWidget(warning);
    layout->addWidget(sourceFrame());
    layout->addWidget(savingAndLimits());
    layout->addWidget(fixedValuesAndChannels());
    layout->addWidget(timing());
    auto* buttons = new QHBoxLayout;
    auto* closeButton = new QPushButton(this);
    auto* help = new QPushButton(this);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    buttons->addWidget(help);
    layout->addLayout(buttons);
    // The class name is needed: the constructor's parameter close hides the member function of
    // that name. The call raises a close event, so the button passes through closeEvent like the
    // close box.
    binding_->bindButton(model.Command1, closeButton, QStringLiteral("Command1"), [this] { QDialog::close(); });
    binding_->bindButton(model.Command2, help, QStringLiteral("Command2"), [this] { model_->Command2_Click(); });
    binding_->bindHelpKey(this, [this] { model_->Command2_Click(); });
    binding_->refresh();
    showSize();
    model.setObserver([this] {
        binding_->refresh();
        showSize();
    });
    // The model gives its position in twips, so both values are converted to pixels. The observer
    // does not repeat this step, so it leaves a window that the operator has moved where it is.
    placeWindowFrame(*this, {twipsToPixels(model.left), twipsToPixels(model.top)});
}

frmSetup2::~frmSetup2() { detach(); }

void frmSetup2::detach()
{
    if (!model_)
        return;
    binding_->detach();
    model_ = nullptr;
}

// The dialog is shorter for flicker, where the harmonics frames are hidden.
void frmSetup2::showSize()
{
    // The model's height serves only as a sign that the contents changed; the real size comes from
    // the layout through adjustSize. Returning when it is unchanged keeps an ordinary refresh from
    // undoing a size the operator has set.
    if (!model_ || model_->height == shownHeight_)
        return;
    shownHeight_ = model_->height;
    adjustSize();
}

void frmSetup2::closeEvent(QCloseEvent* event)
{
    if (model_ && !close_()) {
        event->ignore();
        return;
    }
    // While the dialog is visible, QDialog's handler calls reject, which is overridden below. So
    // close_ can be asked a second time during one closing, unless the first call led to detach.
    QDialog::closeEvent(event);
}

// Escape closes as the close box does: the run options are stored.
void frmSetup2::reject()
{
    // Without the base call the dialog stays open, which is how a false result from close_ takes
    // effect here.
    if (!model_ || close_())
        QDialog::reject();
}

QWidget* frmSetup2::sourceFrame()
{
    AdditionalSetupModel& m = *model_;
    // The frame arrives with its option buttons in place; the link settings and the three buttons
    // are added under them. The cast relies on optionFrame using a QVBoxLayout.
    QGroupBox* frame =
        binding_->optionFrame(m.fraPowerSource, m.optPowerSource, "fraPowerSource", "optPowerSource", this);
    auto* layout = static_cast<QVBoxLayout*>(frame->layout());
    auto* link = new QGridLayout;
    auto* handshake = new QCheckBox(frame);
    auto* reset = new QCheckBox(frame);
    auto* front = new QCheckBox(frame);
    link->addWidget(handshake, 0, 0);
    link->addWidget(reset, 0, 1);
    link->addWidget(front, 0, 2, 1, 3);
    link->addWidget(new QLabel(QStringLiteral("IP Address :"), frame), 1, 0);
    auto* address = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto* octet = new QLineEdit(frame);
        // Three characters are enough for the largest octet, 255; the limit is on length, not on
        // value.
        octet->setMaxLength(3);
        // A dot goes before each box but the first, giving three dots for four octets.
        if (i > 0)
            address->addWidget(new QLabel(QStringLiteral("."), frame));
        address->addWidget(octet);
        binding_->bindText(m.txtIPOctet[std::size_t(i)], octet, elementName("txtIPOctet", i));
    }
    link->addLayout(address, 1, 1, 1, 3);
    // Fixed text without a model element: a port changed elsewhere would not show here.
    link->addWidget(new QLabel(QStringLiteral("IP Port : 5025"), frame), 1, 4);
    layout->addLayout(link);
    auto* buttons = new QHBoxLayout;
    auto* verify = new QPushButton(frame);
    auto* view = new QPushButton(frame);
    auto* impedances = new QPushButton(frame);
    buttons->addWidget(verify);
    buttons->addWidget(view);
    buttons->addWidget(impedances);
    layout->addLayout(buttons);
    binding_->bindCheckBox(m.chkHandShake, handshake, QStringLiteral("chkHandShake"));
    binding_->bindCheckBox(m.chkSendRST, reset, QStringLiteral("chkSendRST"));
    binding_->bindCheckBox(m.chkDisFront, front, QStringLiteral("chkDisFront"));
    binding_->bindButton(m.cmdVerify, verify, QStringLiteral("cmdVerify"), [this] { model_->cmdVerify_Click(); });
    binding_->bindButton(m.cmdView, view, QStringLiteral("cmdView"), [this] { model_->cmdView_Click(); });
    binding_->bindButton(m.cmdSetImp, impedances, QStringLiteral("cmdSetImp"), [this] { model_->cmdSetImp_Click(); });
    return frame;
}

QWidget* frmSetup2::savingAndLimits()
{
    AdditionalSetupModel& m = *model_;
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // These two groups need nothing beyond their options, so the frames go straight into the row.
    layout->addWidget(binding_->optionFrame(m.fraDataSaving, m.optDataSave, "fraDataSaving", "optDataSave", row));
    layout->addWidget(binding_->optionFrame(m.fraTestLimits, m.optTestLimits, "fraTestLimits", "optTestLimits", row));
    return row;
}

QWidget* frmSetup2::fixedValuesAndChannels()
{
    AdditionalSetupModel& m = *model_;
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QGroupBox* fixed = binding_->optionFrame(m.fraFixedValue, m.optFixedChoice, "fraFixedValue", "optFixedChoice", row);
    // The duration and the button are put inside the option frame, so they are hidden or disabled
    // along with it.
    auto* fixedLayout = static_cast<QVBoxLayout*>(fixed->layout());
    auto* duration = new QHBoxLayout;
    auto* txtFixDuration = new QLineEdit(fixed);
    duration->addWidget(new QLabel(QStringLiteral("Duration to get the fixed values (sec):"), fixed));
    duration->addWidget(txtFixDuration);
    fixedLayout->addLayout(duration);
    auto* enter = new QPushButton(fixed);
    fixedLayout->addWidget(enter);
    binding_->bindText(m.txtFixDuration, txtFixDuration, QStringLiteral("txtFixDuration"));
    binding_->bindButton(m.cmdEnterValue, enter, QStringLiteral("cmdEnterValue"),
                         [this] { model_->cmdEnterValue_Click(); });
    layout->addWidget(fixed);
    layout->addWidget(binding_->optionFrame(m.fraCurChan, m.optCurChan, "fraCurChan", "optCurChan", row));
    return row;
}

QWidget* frmSetup2::timing()
{
    AdditionalSetupModel& m = *model_;
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(binding_->optionFrame(m.fraSH, m.optSH, "fraSH", "optSH", row));
    auto* filter = new QGroupBox(row);
    auto* filterLayout = new QHBoxLayout(filter);
    auto* txtFilterTime = new QLineEdit(filter);
    filterLayout->addWidget(new QLabel(QStringLiteral("Time filter duration for Transitory test (sec):"), filter));
    filterLayout->addWidget(txtFilterTime);
    binding_->bindFrame(m.fraFilterTime, filter, QStringLiteral("fraFilterTime"));
    binding_->bindText(m.txtFilterTime, txtFilterTime, QStringLiteral("txtFilterTime"));
    layout->addWidget(filter);
    // A plain widget with no frame element: only its text box is bound, so the waiting time cannot
    // be hidden as a group the way the filter time can.
    auto* wait = new QWidget(row);
    auto* waitLayout = new QVBoxLayout(wait);
    auto* txtWait = new QLineEdit(wait);
    auto* waitLabel = new QLabel(QStringLiteral("Waiting time after the power source is turned on and before data "
                                                "collection begins (sec) :"),
                                 wait);
    // Without wrapping, this long sentence would force the dialog to the width of a single line.
    waitLabel->setWordWrap(true);
    waitLayout->addWidget(waitLabel);
    waitLayout->addWidget(txtWait);
    binding_->bindText(m.txtWait, txtWait, QStringLiteral("txtWait"));
    layout->addWidget(wait);
    return row;
}

} // namespace harlo
