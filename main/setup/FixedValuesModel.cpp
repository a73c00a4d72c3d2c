/*
 * Takes the reference values of a test from six text boxes, checks them, and hands them to the
 * shared state and to the setup form when that is open. Form_Load works out which boxes apply and
 * shows only those; OK reads the case back from their visibility, so Form_Load has to run first.
 * The helpers treat one row of three boxes, starting at box 0 or 3, and the three phase values
 * that belong to it.
 */
#include "FixedValuesModel.h"

#include "AdditionalSetupModel.h"
#include "AppState.h"
#include "EditionIcon.h"
#include "MiscLimits.h"
#include "NumberText.h"
#include "RatedValues.h"
#include "SetupFormModel.h"
#include "SetupSubsystem.h"

#include <functional>
#include <optional>

namespace harlo {
namespace {

using F = SetupFormModel;
using Bound = std::function<bool(float)>;

// One value for all phases: box first (0 or 3) into element 0.
bool checkOneValue(std::array<TextBox, 6>& boxes, int first, std::array<float, 3>& values, RatedQuantity quantity,
                   const Bound& bound)
{
    const std::optional<float> value = toSingle(boxes[std::size_t(first)].text());
    bool passed = false;
    if (!value) {
        showInvalidEntry(quantity);
    } else {
        // The number is kept before bound is asked, so one that is out of range stays in values
        // although the result is false. Text that is no number leaves values as it was.
        values[0] = *value;
        passed = bound(*value);
        if (!passed)
            showOutOfRange(quantity);
    }
    return passed;
}

// The other two boxes of the row take the text of box first, and the other
// phases its value.
void copyToOtherPhases(std::array<TextBox, 6>& boxes, int first, std::array<float, 3>& values)
{
    // With first = 3 the text of box 3 goes to boxes 4 and 5. OK calls this after a failed check
    // too: text that is no number is still copied, but the phase values then stay.
    for (int phase = 1; phase < 3; ++phase) {
        TextBox& box = boxes[std::size_t(first + phase)];
        box.setText(boxes[std::size_t(first)].text());
        if (const std::optional<float> value = toSingle(box.text()))
            values[std::size_t(phase)] = *value;
    }
}

// One value per phase: all three boxes must hold numbers before any phase
// takes one.
bool checkPhases(const std::array<TextBox, 6>& boxes, int first, std::array<float, 3>& values,
                 RatedQuantity quantity, const Bound& bound)
{
    std::array<float, 3> typed{};
    for (int phase = 0; phase < 3; ++phase) {
        const std::optional<float> value = toSingle(boxes[std::size_t(first + phase)].text());
        if (!value) {
            showInvalidEntry(quantity);
            return false;
        }
        typed[std::size_t(phase)] = *value;
    }
    // All three are numbers here and are kept even when bound refuses one below. The first refusal
    // ends the check, so a row gives one complaint.
    values = typed;
    for (float value : typed) {
        if (!bound(value)) {
            showOutOfRange(quantity);
            return false;
        }
    }
    return true;
}

} // namespace

FixedValuesModel::FixedValuesModel(SetupSubsystem& setup, std::string openMode)
    : OpenMode(std::move(openMode)),
      fraFixedvalues(*this, "Fixed values for the test (Class C or D)"),
      txtFixedValues{TextBox(*this, ""), TextBox(*this, ""), TextBox(*this, ""),
                     TextBox(*this, ""), TextBox(*this, ""), TextBox(*this, "")},
      lblFValue1{Label(*this, "Current RMS (Amps):"), Label(*this, "Power factor(s):"),
                 Label(*this, "Power (Watts):")},
      cmdOK{Button(*this, "&OK"), Button(*this, "&Cancel")},
      setup_(setup)
{
}

void FixedValuesModel::Form_Load()
{
    const AppState& app = setup_.app;
    const setup_struct& s = app.setup;
    bool currentLayout = false;
    bool perPhase = false;
    // The setup record decides when the form comes from the main menu or a measurement, or when no
    // setup form is open. Otherwise the open forms decide, because their choices may not be in the
    // record yet.
    if (OpenMode == "Menu" || OpenMode == "Got Fixed" || !setup_.forms.setupFormLoaded()) {
        currentLayout = s.test_class == 2 && s.C_Fixed == 1;
        perPhase = s.Fix_option != 0;
    } else {
        const SetupFormModel& form = setup_.forms.frmSetup();
        currentLayout = form.OptTClass.isSelected(2) && form.ticked(F::RatedIfund);
        const AdditionalSetupModel* dialog = setup_.forms.additionalSetup();
        perPhase = dialog && dialog->optFixedChoice.isSelected(1);
    }
    const bool measured = OpenMode == "Got Fixed";
    cmdOK[0].setVisible(!measured);
    cmdOK[1].setVisible(!measured);

    lblFValue1[0].setVisible(currentLayout);
    lblFValue1[1].setVisible(currentLayout);
    lblFValue1[2].setVisible(!currentLayout);
    // Boxes 1 and 3 carry the case to OK: box 1 visible means one value per phase, box 3 visible
    // means current and power factor instead of power.
    txtFixedValues[0].setVisible(true);
    txtFixedValues[1].setVisible(perPhase);
    txtFixedValues[2].setVisible(perPhase);
    txtFixedValues[3].setVisible(currentLayout);
    txtFixedValues[4].setVisible(currentLayout && perPhase);
    txtFixedValues[5].setVisible(currentLayout && perPhase);
    for (std::size_t phase = 0; phase < 3; ++phase) {
        txtFixedValues[phase].setText(formatGeneral(setup_.state.FixedValue1[phase]));
        txtFixedValues[phase + 3].setText(formatGeneral(setup_.state.FixedValue2[phase]));
    }
    oemIcon = oemEdition(app.defaults.HelpFileName);
}

bool FixedValuesModel::OK()
{
    AppState& app = setup_.app;
    const std::optional<MiscLimits> misc = readMiscLimitsOrTell(app.TestDb, caption);
    if (!misc)
        return false;
    // The setup form is read only when it is open: reading it must not load
    // it behind the operator's back.
    SetupFormModel* form = setup_.forms.setupFormLoaded() ? &setup_.forms.frmSetup() : nullptr;
    const bool airConditioner = form ? form->OptTClass.isSelected(0) && form->ticked(F::AirConditioner)
                                     : app.setup.test_class == 0 && app.Air_Conditioner == 1;
    // An air conditioner is checked by power, whatever boxes are showing.
    const bool currentCase = !airConditioner && txtFixedValues[3].visible();
    const bool perPhase = txtFixedValues[1].visible();
    // The lambda holds misc by reference, which is enough because bound1 is not used after this
    // call.
    const Bound bound1 = currentCase ? Bound(ratedCurrentInRange)
                                     : Bound([&](float v) { return ratedPowerInRange(v, *misc, airConditioner); });
    // The lower end is excluded and the upper one included: 0.9 and 1 pass, 0.85 does not.
    const Bound factorBound = [](float v) { return v > 0.85f && v <= 1.0f; };
    const RatedQuantity quantity1 = currentCase ? RatedQuantity::Current : RatedQuantity::Power;

    auto& values1 = setup_.state.FixedValue1;
    auto& values2 = setup_.state.FixedValue2;
    bool passed = false;
    if (!perPhase) {
        passed = checkOneValue(txtFixedValues, 0, values1, quantity1, bound1);
        // The second row is checked only after the first passed, so the operator gets one
        // complaint at a time.
        if (currentCase && passed)
            passed = checkOneValue(txtFixedValues, 3, values2, RatedQuantity::PowerFactor, factorBound);
        copyToOtherPhases(txtFixedValues, 0, values1);
        if (currentCase)
            copyToOtherPhases(txtFixedValues, 3, values2);
    } else {
        passed = checkPhases(txtFixedValues, 0, values1, quantity1, bound1);
        if (currentCase && passed)
            passed = checkPhases(txtFixedValues, 3, values2, RatedQuantity::PowerFactor, factorBound);
    }
    // The texts go over whether or not the checks passed, and with one value per phase only those
    // of phase A, from boxes 0 and 3.
    if (form) {
        if (airConditioner) {
            form->txtpower[1].setText(txtFixedValues[0].text());
        } else if (!currentCase) {
            form->txtpower[0].setText(txtFixedValues[0].text());
        } else {
            form->txtIfund.setText(txtFixedValues[0].text());
            form->txtpfactor.setText(txtFixedValues[3].text());
        }
    }
    return passed;
}

void FixedValuesModel::cmdOK_Click(int index)
{
    // Cancel does not call OK, so closing that way checks and stores nothing.
    if (index == 1 || (index == 0 && OK()))
        setup_.forms.closeFixedValues();
}

} // namespace harlo
