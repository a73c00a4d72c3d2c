/*
 * Builds the setup form from five sections stacked in one column, each made by a method that
 * creates its widgets, binds them to the model's elements and returns the finished section to the
 * constructor. All the values shown come from the model through binding_, and clicks and the
 * judging of typed keys go back to it. Once everything is bound, the constructor refreshes the
 * form and registers an observer that repeats the refresh whenever the model reports a change. The
 * section methods read model_ without a test, so they belong to construction, before detach can
 * clear it.
 */
#include "frmSetup.h"

#include "FormBinding.h"
#include "SetupFormModel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace harlo {
namespace {

// Gives count buttons without text or place in a layout; the position in the vector is the
// option's index for bindOptions, so the order must be kept. Qt makes radio buttons with the same
// parent exclude each other, which is why each group passes its own box as parent.
std::vector<QRadioButton*> radioButtons(int count, QWidget* parent)
{
    std::vector<QRadioButton*> buttons;
    for (int i = 0; i < count; ++i)
        buttons.push_back(new QRadioButton(parent));
    return buttons;
}

// For wording that no model element controls: such a label is not bound, so a refresh leaves its
// text alone.
QLabel* fixedLabel(const char* text, QWidget* parent) { return new QLabel(QString::fromUtf8(text), parent); }

} // namespace

frmSetup::frmSetup(SetupFormModel& model, QWidget* parent)
    : QWidget(parent), model_(&model), binding_(new FormBinding(model, this))
{
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(QString::fromStdString(model.caption));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(categoryAndWindow());
    layout->addWidget(classAndFlickerChoices());
    layout->addWidget(supply());
    layout->addWidget(defaultUserInput());
    layout->addWidget(buttons());
    layout->addStretch();
    // Must follow the five sections, since the widgets have nothing to show until they are bound.
    // The window's own enabled state is not a bound element and is set separately.
    binding_->refresh();
    showFormState();
    // Registered last, so that a change reported by the model cannot reach a form that is only
    // partly built.
    model.setObserver([this] {
        binding_->refresh();
        showFormState();
    });
}

frmSetup::~frmSetup() { detach(); }

void frmSetup::detach()
{
    if (!model_)
        return;
    binding_->detach();
    model_ = nullptr;
}

// Enables or disables the whole window at once. In Qt a child that was disabled by itself stays
// disabled when its parent is enabled again, so the state of single fields survives.
void frmSetup::showFormState()
{
    if (model_)
        setEnabled(model_->formEnabled);
}

void frmSetup::closeEvent(QCloseEvent* event)
{
    // The model's unload closes the window; without a model it just closes.
    if (model_) {
        // Refusing the event leaves the decision to closeBox: if the model does not unload, the
        // window simply stays. Once detach has cleared model_, a close event goes through to
        // QWidget.
        event->ignore();
        model_->closeBox();
        return;
    }
    QWidget::closeEvent(event);
}

QWidget* frmSetup::categoryAndWindow()
{
    SetupFormModel& m = *model_;
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* category = new QGroupBox(row);
    auto* categoryLayout = new QGridLayout(category);
    const auto categories = radioButtons(m.OptTCat.count(), category);
    // Category i takes row i, so the check box placed in row 1 below stands beside category 1. A
    // category inserted before it would need the check box moved as well.
    for (int i = 0; i < int(categories.size()); ++i)
        categoryLayout->addWidget(categories[std::size_t(i)], i, 0);
    auto* interH = new QCheckBox(category);
    categoryLayout->addWidget(interH, 1, 1);
    categoryLayout->addWidget(fixedLabel("Inter. Harm.", category), 1, 2);
    binding_->bindFrame(m.fraTestCat, category, QStringLiteral("fraTestCat"));
    // Releasing the mouse over "Flicker" also selects 50 Hz.
    binding_->bindOptions(m.OptTCat, categories, QStringLiteral("OptTCat"),
                          [this](int i) { model_->OptTCat_MouseUp(i); });
    binding_->bindCheckBox(m.chkInterH, interH, elementName("chkInterH", 0));
    layout->addWidget(category);

    auto* window = new QGroupBox(row);
    auto* windowLayout = new QGridLayout(window);
    // The layout below names cycles[0] to cycles[2], so OptCycle must have at least three options.
    // A further one would be created and bound but get no place in the grid.
    const auto cycles = radioButtons(m.OptCycle.count(), window);
    auto* en1998 = new QLabel(window);
    auto* amendments = new QLabel(window);
    auto* txtCycles = new QLineEdit(window);
    auto* cyclesLabel = new QLabel(window);
    auto* label3 = new QLabel(window);
    auto* label13 = new QLabel(window);
    windowLayout->addWidget(en1998, 0, 0);
    windowLayout->addWidget(cycles[0], 0, 1);
    windowLayout->addWidget(amendments, 1, 0);
    windowLayout->addWidget(cycles[1], 2, 0, 1, 2);
    windowLayout->addWidget(cycles[2], 3, 0);
    windowLayout->addWidget(txtCycles, 3, 1);
    windowLayout->addWidget(cyclesLabel, 3, 2);
    windowLayout->addWidget(label3, 4, 0, 1, 3);
    windowLayout->addWidget(label13, 5, 0, 1, 3);
    binding_->bindFrame(m.FraCycle, window, QStringLiteral("FraCycle"));
    binding_->bindOptions(m.OptCycle, cycles, QStringLiteral("OptCycle"));
    // The key rule is the model's: each typed character is handed to keyAccepted together with
    // this text box, so the form holds no list of allowed characters.
    binding_->bindText(m.txtCycles, txtCycles, QStringLiteral("txtCycles"),
                       [this](char key) { return model_->keyAccepted(model_->txtCycles, key); });
    binding_->bindLabel(m.lblEN1998, en1998, QStringLiteral("lblEN1998"));
    binding_->bindLabel(m.lblAmendments, amendments, QStringLiteral("lblAmendments"));
    binding_->bindLabel(m.lblCycles, cyclesLabel, QStringLiteral("lblCycles"));
    binding_->bindLabel(m.Label3, label3, QStringLiteral("Label3"));
    binding_->bindLabel(m.Label13, label13, QStringLiteral("Label13"));
    layout->addWidget(window);
    return row;
}

QWidget* frmSetup::classAndFlickerChoices()
{
    SetupFormModel& m = *model_;
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* harmClass = new QGroupBox(row);
    auto* classLayout = new QGridLayout(harmClass);
    const auto classes = radioButtons(m.OptTClass.count(), harmClass);
    // Class buttons fill column 0 from row 0 down. The extra fields to their right use the fixed
    // rows 0, 2, 3 and 4, so a change in the order of the classes must be followed there.
    for (int i = 0; i < int(classes.size()); ++i)
        classLayout->addWidget(classes[std::size_t(i)], i, 0);
    // The boxes are bound by plain index here but placed below by the model's named indexes. Those
    // names must be distinct and below 6, or a box would be left out of the grid or the array
    // overrun.
    std::array<QCheckBox*, 6> fixed{};
    for (std::size_t i = 0; i < fixed.size(); ++i) {
        fixed[i] = new QCheckBox(harmClass);
        binding_->bindCheckBox(m.chkFixed[i], fixed[i], elementName("chkFixed", int(i)));
    }
    auto* power = new QLineEdit(harmClass);
    auto* airConditionerPower = new QLineEdit(harmClass);
    auto* label14 = new QLabel(harmClass);
    auto* ifund = new QLineEdit(harmClass);
    auto* pfactor = new QLineEdit(harmClass);
    classLayout->addWidget(fixed[SetupFormModel::RatedIfund], 2, 1);
    classLayout->addWidget(fixed[SetupFormModel::DimmerTest], 2, 2);
    classLayout->addWidget(fixedLabel("I fund.", harmClass), 2, 3);
    classLayout->addWidget(ifund, 2, 4);
    classLayout->addWidget(fixedLabel("A", harmClass), 2, 5);
    classLayout->addWidget(fixedLabel("PF", harmClass), 2, 6);
    classLayout->addWidget(pfactor, 2, 7);
    classLayout->addWidget(fixed[SetupFormModel::Class25W], 3, 1, 1, 2);
    classLayout->addWidget(fixed[SetupFormModel::RatedPower], 4, 1);
    classLayout->addWidget(fixed[SetupFormModel::Vsd], 4, 2);
    classLayout->addWidget(fixedLabel("Power", harmClass), 4, 3);
    classLayout->addWidget(power, 4, 4);
    classLayout->addWidget(fixedLabel("Watts", harmClass), 4, 5);
    classLayout->addWidget(fixed[SetupFormModel::AirConditioner], 0, 1, 1, 3);
    classLayout->addWidget(airConditionerPower, 0, 4);
    classLayout->addWidget(label14, 0, 5);
    binding_->bindFrame(m.fraHarmClass, harmClass, QStringLiteral("fraHarmClass"));
    binding_->bindOptions(m.OptTClass, classes, QStringLiteral("OptTClass"));
    // The index runs against the order on screen: element 0 is the power box in row 4, element 1
    // the air conditioner's box in row 0.
    binding_->bindText(m.txtpower[0], power, elementName("txtpower", 0));
    binding_->bindText(m.txtpower[1], airConditionerPower, elementName("txtpower", 1));
    binding_->bindLabel(m.Label14, label14, QStringLiteral("Label14"));
    binding_->bindText(m.txtIfund, ifund, QStringLiteral("txtIfund"));
    binding_->bindText(m.txtpfactor, pfactor, QStringLiteral("txtpfactor"));
    layout->addWidget(harmClass);

    // The flicker test parameters take the place of the class frame.
    auto* flicker = new QGroupBox(row);
    auto* flickerLayout = new QGridLayout(flicker);
    const auto parameters = radioButtons(m.OptTParam.count(), flicker);
    for (int i = 0; i < int(parameters.size()); ++i)
        flickerLayout->addWidget(parameters[std::size_t(i)], i, 0);
    auto* dmax = new QComboBox(flicker);
    flickerLayout->addWidget(fixedLabel("Dmax (%)", flicker), 0, 1);
    flickerLayout->addWidget(dmax, 1, 1);
    binding_->bindFrame(m.FraFlickerClass, flicker, QStringLiteral("FraFlickerClass"));
    binding_->bindOptions(m.OptTParam, parameters, QStringLiteral("OptTParam"));
    binding_->bindList(m.Dmax, dmax, QStringLiteral("Dmax"));
    // Both group boxes stay in the row. A Qt layout gives a hidden widget no room, so when only
    // one of the two frames is visible it gets the whole width.
    layout->addWidget(flicker);
    return row;
}

QWidget* frmSetup::supply()
{
    SetupFormModel& m = *model_;
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adds one framed option group to the row and returns the layout inside its box, so that a
    // caller can put more fields under the options. The cast is unchecked and relies on
    // optionFrame having given the box a QVBoxLayout.
    auto addGroup = [&](Frame& frame, OptionGroup& group, const char* frameName, const char* groupName) {
        QGroupBox* box = binding_->optionFrame(frame, group, frameName, groupName, row);
        layout->addWidget(box);
        return static_cast<QVBoxLayout*>(box->layout());
    };
    addGroup(m.FraFreq, m.OptFreq, "FraFreq", "OptFreq");
    QVBoxLayout* voltage = addGroup(m.FraVoltage, m.OptVoltage, "FraVoltage", "OptVoltage");
    auto* otherVoltage = new QHBoxLayout;
    auto* txtVoltage = new QLineEdit(row);
    otherVoltage->addWidget(txtVoltage);
    otherVoltage->addWidget(fixedLabel("Volts", row));
    // The text box and its unit label were created as children of row. Adding their layout here
    // makes Qt move them into the voltage box, so they are hidden or disabled together with it.
    voltage->addLayout(otherVoltage);
    binding_->bindText(m.txtVoltage, txtVoltage, QStringLiteral("txtVoltage"),
                       [this](char key) { return model_->keyAccepted(model_->txtVoltage, key); });
    QVBoxLayout* limit = addGroup(m.FraTestLimit, m.OptTLimit, "FraTestLimit", "OptTLimit");
    auto* impedance = new QCheckBox(row);
    limit->addWidget(impedance);
    // Despite the lbl in its name, this element is a check box; it sits under the limit options
    // inside their frame.
    binding_->bindCheckBox(m.lblHarmImpIncl, impedance, QStringLiteral("lblHarmImpIncl"));
    addGroup(m.FraLoad, m.OptLoad, "FraLoad", "OptLoad");
    return row;
}

QWidget* frmSetup::defaultUserInput()
{
    SetupFormModel& m = *model_;
    auto* box = new QGroupBox(this);
    auto* layout = new QGridLayout(box);
    // Label i names box i: EUT, tested by, margin, duration, comment, customer.
    constexpr int boxOfLabel[] = {0, 1, 4, 5, 2, 3};
    // Two label and box pairs to a row: for i = 2, label 2 goes to row 1, column 0, and box 4
    // beside it in column 1; for i = 5, label 5 goes to row 2, column 2, and box 3 to column 3.
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(box);
        auto* text = new QLineEdit(box);
        const int index = boxOfLabel[i];
        layout->addWidget(label, i / 2, (i % 2) * 2);
        layout->addWidget(text, i / 2, (i % 2) * 2 + 1);
        binding_->bindLabel(m.lblTestSetup[std::size_t(i)], label, elementName("lblTestSetup", i));
        // A reference to the model's own element, not a copy: the key rule below captures it and
        // is still used after this pass of the loop has ended, for as long as the model lives.
        TextBox& model = m.txttestSetup[std::size_t(index)];
        binding_->bindText(model, text, elementName("txttestSetup", index),
                           [this, &model](char key) { return model_->keyAccepted(model, key); }, true);
    }
    binding_->bindFrame(m.FraDefaultUI, box, QStringLiteral("FraDefaultUI"));
    return box;
}

QWidget* frmSetup::buttons()
{
    SetupFormModel& m = *model_;
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    for (int i = 0; i < int(m.ComTestSetup.size()); ++i) {
        auto* button = new QPushButton(row);
        layout->addWidget(button);
        // The index is captured by value, because the loop variable is gone by the time a button
        // is clicked.
        binding_->bindButton(m.ComTestSetup[std::size_t(i)], button, elementName("ComTestSetup", i),
                             [this, i] { model_->ComTestSetup_Click(i); });
    }
    // Runs the same handler as a click on the button with index Help, so the key and the button
    // cannot drift apart. It is bound to the form, not just to the button row.
    binding_->bindHelpKey(this, [this] { model_->ComTestSetup_Click(SetupFormModel::Help); });
    return row;
}

} // namespace harlo
