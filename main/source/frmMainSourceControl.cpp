/*
 * Builds the window's widgets in code and keeps them in step with the values in panel_.controls.
 * Typing and clicks go into the panel, whose handlers do the work; showControls() then copies the
 * panel's values back to the widgets, the window's own visibility included. The panel reaches the
 * window through two callbacks, redraw and showTraceWindow, set in the constructor. Closing the
 * window resets the panel's values but keeps the object, so the reference from instance() stays
 * good.
 */
#include "frmMainSourceControl.h"

#include "EditionIcon.h"
#include "frmViewer.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace harlo {

frmMainSourceControl& frmMainSourceControl::instance()
{
    // Made on the first call and never deleted, so no widget is destroyed among the statics at
    // exit, when the QApplication may already be gone.
    static frmMainSourceControl* window = new frmMainSourceControl(SourceLink::instance(), SourceState::instance());
    return *window;
}

frmMainSourceControl::frmMainSourceControl(SourceLink& link, SourceState& state, QWidget* parent)
    : QWidget(parent, Qt::Dialog), link_(link), panel_(link, state)
{
    setObjectName(QStringLiteral("frmMainSourceControl"));
    setWindowTitle(QStringLiteral("HARLO ZARN Source Control"));
    buildControls();
    // Set after buildControls(), because showControls() uses the widgets made there without
    // testing their pointers.
    panel_.redraw = [this] { showControls(); };
    panel_.showTraceWindow = [this] {
        frmViewer& viewer = frmViewer::ensure(link_);
        // show() alone would leave a minimized viewer minimized.
        if (viewer.isMinimized())
            viewer.showNormal();
        else
            viewer.show();
    };
    showControls();
}

void frmMainSourceControl::Form_Load(std::string_view helpFileName) { applyOemIcon(*this, helpFileName); }

// One lambda serves every button: it keeps the member pointer, runs that handler on panel_ and
// then refreshes the widgets, so a handler need not call redraw for its last changes to appear.
// The button belongs to this window.
QPushButton* frmMainSourceControl::button(const char* name, const QString& caption,
                                          void (SourceControlPanel::*handler)())
{
    auto* made = new QPushButton(caption, this);
    made->setObjectName(QLatin1String(name));
    connect(made, &QPushButton::clicked, this, [this, handler] {
        (panel_.*handler)();
        showControls();
    });
    return made;
}

void frmMainSourceControl::buildControls()
{
    auto* nominal = new QGridLayout();
    const std::array<const char*, 3> labels = {"Volt", "Freq", "Curr"};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QLatin1String(labels[size_t(i)]), this);
        label->setObjectName(QStringLiteral("lblNom_%1").arg(i));
        txtNom_[size_t(i)] = new QLineEdit(this);
        txtNom_[size_t(i)]->setObjectName(QStringLiteral("txtNom_%1").arg(i));
        // textEdited comes from the operator's typing and not from setText(), so the texts written
        // by showControls() do not run back into the panel.
        connect(txtNom_[size_t(i)], &QLineEdit::textEdited, this,
                [this, i](const QString& text) { panel_.controls.txtNom[size_t(i)] = text; });
        nominal->addWidget(label, 0, i);
        nominal->addWidget(txtNom_[size_t(i)], 1, i);
    }
    chkOutput_ = new QCheckBox(QStringLiteral("Output"), this);
    chkOutput_->setObjectName(QStringLiteral("chkOutput"));
    // toggled also comes from setChecked(), which is why showControls() blocks this box's signals
    // while it sets the box.
    connect(chkOutput_, &QCheckBox::toggled, this, [this](bool on) {
        panel_.controls.chkOutput = on;
        panel_.chkOutput_Click();
    });

    auto* interfaceFrame = new QGroupBox(QStringLiteral("Interface:"), this);
    interfaceFrame->setObjectName(QStringLiteral("fraInterface"));
    auto* interfaceLayout = new QVBoxLayout(interfaceFrame);
    interfaceGroup_ = new QButtonGroup(this);
    const std::array<const char*, 3> options = {"RS232C", "IEEE-488", "Demo Mode"};
    for (int i = 0; i < 3; ++i) {
        optInterface_[size_t(i)] = new QRadioButton(QLatin1String(options[size_t(i)]), interfaceFrame);
        optInterface_[size_t(i)]->setObjectName(QStringLiteral("optInterface_%1").arg(i));
        // The id is the index in optInterface_, the same number that showControls() compares with
        // controls.optInterface.
        interfaceGroup_->addButton(optInterface_[size_t(i)], i);
        interfaceLayout->addWidget(optInterface_[size_t(i)]);
    }
    // The options only show what the scan found; a click changes nothing.
    connect(interfaceGroup_, &QButtonGroup::idClicked, this, [this](int) { showControls(); });
    auto* addressLabel = new QLabel(QStringLiteral("Address:"), interfaceFrame);
    addressLabel->setObjectName(QStringLiteral("lblAddress"));
    txtAddress_ = new QLineEdit(interfaceFrame);
    txtAddress_->setObjectName(QStringLiteral("txtAddress"));
    lblCommPort_ = new QLabel(interfaceFrame);
    lblCommPort_->setObjectName(QStringLiteral("lblCommPort"));
    interfaceLayout->addWidget(addressLabel);
    interfaceLayout->addWidget(txtAddress_);
    interfaceLayout->addWidget(lblCommPort_);

    auto* buttons = new QVBoxLayout();
    buttons->addWidget(button("cmdProgram", QStringLiteral("Program Nom"), &SourceControlPanel::cmdProgram_Click));
    buttons->addWidget(button("cmdSteady", QStringLiteral("Get Steady State"), &SourceControlPanel::cmdSteady_Click));
    buttons->addWidget(button("cmdLimits", QStringLiteral("Get Limits"), &SourceControlPanel::cmdLimits_Click));
    buttons->addWidget(button("cmdErorr", QStringLiteral("Error Check"), &SourceControlPanel::cmdErorr_Click));
    buttons->addWidget(button("cmdViewer", QStringLiteral("View Bus"), &SourceControlPanel::cmdViewer_Click));
    // This button alone is kept in a member, as showControls() enables and disables it.
    cmdIdentify_ = button("cmdIdentify", QStringLiteral("Indentify"), &SourceControlPanel::cmdIdentify_Click);
    buttons->addWidget(cmdIdentify_);

    auto* fixedText = new QLabel(QStringLiteral("Setting up power source...."), this);
    fixedText->setObjectName(QStringLiteral("qv_lbl1"));
    lblStatus_ = new QLabel(this);
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));

    auto* top = new QHBoxLayout();
    auto* left = new QVBoxLayout();
    left->addLayout(nominal);
    left->addWidget(chkOutput_);
    left->addWidget(interfaceFrame);
    top->addLayout(left);
    top->addLayout(buttons);
    // The outer layout is the one set on the window; addLayout() makes it the owner of the inner
    // ones.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fixedText);
    layout->addLayout(top);
    layout->addWidget(lblStatus_);
}

void frmMainSourceControl::showControls()
{
    const SourceControlPanel::Controls& c = panel_.controls;
    // A text that is already right is left alone, since setText() would move the cursor to the end
    // while the operator is typing in the middle.
    for (size_t i = 0; i < txtNom_.size(); ++i)
        if (txtNom_[i]->text() != c.txtNom[i])
            txtNom_[i]->setText(c.txtNom[i]);
    {
        // Without the blocker a changed value would emit toggled and run chkOutput_Click() as if
        // the operator had clicked.
        const QSignalBlocker blocker(chkOutput_);
        chkOutput_->setChecked(c.chkOutput);
    }
    // An exclusive group refuses to uncheck its checked button. With the rule lifted, the loop can
    // set each button by itself: 1 checks the second and clears the others, and a value outside 0
    // to 2 clears all three.
    interfaceGroup_->setExclusive(false);
    for (size_t i = 0; i < optInterface_.size(); ++i)
        optInterface_[i]->setChecked(int(i) == c.optInterface);
    interfaceGroup_->setExclusive(true);
    txtAddress_->setText(c.txtAddress);
    lblCommPort_->setText(c.lblCommPort);
    lblStatus_->setText(c.lblStatus);
    cmdIdentify_->setEnabled(c.cmdIdentifyEnabled);
    if (c.visible != isVisible())
        setVisible(c.visible);
    // Paints at once instead of on the return to the event loop, so a status set in the middle of
    // a long handler is seen when the panel calls redraw.
    lblStatus_->repaint();
}

void frmMainSourceControl::closeEvent(QCloseEvent* event)
{
    // Closing the panel closes the trace with it while tracing is on; the
    // panel comes back with its first texts.
    if (link_.TraceCommands || link_.TraceResponses)
        delete frmViewer::existing();
    // The reset changes the panel's values, and showControls() has to follow to carry them to the
    // widgets. Accepting the event then hides the window without deleting it, as WA_DeleteOnClose
    // is not set here.
    panel_.resetControls();
    showControls();
    event->accept();
}

} // namespace harlo
