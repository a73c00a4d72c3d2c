/*
 * Builds the setup form's controls in their design state and connects each one to its rule.
 * Handlers are attached at the end of the constructor, so no rule runs while the controls are
 * still being set up. Button and close box events are passed on to callbacks that the form's
 * keeper installs.
 */
#include "SetupFormModel.h"

namespace harlo {
namespace {

void hideAndDisable(Control& control)
{
    control.setVisible(false);
    control.setEnabled(false);
}

} // namespace

// dimmerTest_ is a reference bound once, either to the caller's flag or to the model's own. A flag
// passed in must therefore outlive the model, and the rules write to it directly.
SetupFormModel::SetupFormModel(SetupFormLinks links)
    : fraTestCat(*this, "Test Category"),
      OptTCat(*this, {"Steady State Harmonics", "Harmonics IEC61000-3-2", "Flicker IEC61000-3-3"}, 1),
      chkInterH(*this, ""),
      fraHarmClass(*this, "Test Class"),
      OptTClass(*this, {"Class A", "Class B", "Class C", "Class D"}, 0),
      chkFixed{CheckBox(*this, "Rated I(fund)", false), CheckBox(*this, "Rated Power", false),
               CheckBox(*this, ">=5W and <= 25W", false), CheckBox(*this, "Dimmer Test", false),
               CheckBox(*this, "VSD", false), CheckBox(*this, "Air Conditioner (Power > 600W)", false)},
      txtpower{TextBox(*this, "100", false), TextBox(*this, "600", false)},
      Label14(*this, "Watts"),
      txtIfund(*this, "1.000", false),
      txtpfactor(*this, "1.000", false),
      FraCycle(*this, "IEC Standards"),
      OptCycle(*this, {"16 cycles", "(per IEC61000-4-7 Ed. 2)", "Other"}, 1),
      txtCycles(*this, "20", false, false),
      lblEN1998(*this, "EN61000-3-2 (1998) :", true, false),
      lblAmendments(*this, "(incl. Amendment-1 && 2)", true, false),
      lblCycles(*this, "cycles", false, false),
      Label3(*this, "IEC 61000-3-2:2018/AMD1:2020"),
      Label13(*this, "", true, false),
      FraFreq(*this, "Frequency"),
      OptFreq(*this, {"50 Hz", "60 Hz", "400 Hz"}, 0),
      FraVoltage(*this, "Voltage"),
      OptVoltage(*this, {"120 Volts", "230 Volts", "Other"}, 1),
      txtVoltage(*this, "234", false),
      FraTestLimit(*this, "Test Limit"),
      OptTLimit(*this, {"European Limit", "Japanese Limit", "American Limit", "Customized Limit"}, 0),
      lblHarmImpIncl(*this, "Include Output Impedance for Harmonic Test"),
      FraLoad(*this, "Load"),
      OptLoad(*this, {"Single Phase", "Three phase Delta", "Three Phase"}, 0),
      FraFlickerClass(*this, "Test Parameters", true, false),
      OptTParam(*this,
                {"All parameters", "dc, dt, dmax, and Pst", "dc, dt, and dmax only", "InRush Current && Dmax Test",
                 "24 x Dmax Test"},
                0),
      Dmax(*this, {"7 %", "6 % ", "4% x 1.33 ", "4%"}),
      FraDefaultUI(*this, "Default User Input"),
      txttestSetup{TextBox(*this, "Equipment under test"), TextBox(*this, "Tested by"), TextBox(*this, "Comment"),
                   TextBox(*this, "Customer information"), TextBox(*this, "100"), TextBox(*this, "2.5")},
      lblTestSetup{Label(*this, "EUT:"), Label(*this, "Tested by:"), Label(*this, "Test Margin (%):"),
                   Label(*this, "Test Duration (min):"), Label(*this, "Comment:"), Label(*this, "Customer:")},
      ComTestSetup{Control(*this, "&OK"), Control(*this, "&Cancel"), Control(*this, "&Restore"),
                   Control(*this, "&Help"), Control(*this, "&Close"), Control(*this, "&Additional Setup")},
      dimmerTest_(links.dimmerTest ? *links.dimmerTest : ownDimmerTest_),
      writeDmaxLimit_(std::move(links.writeDmaxLimit))
{
    // Hidden from the operator but still selectable by code; OptTCat_Click() then moves the
    // selection on to category 1.
    hideAndDisable(OptTCat.option(0));
    // The cycle options are all hidden, yet option 1 remains selected by default, and the Class C
    // rules ask for that selection before they offer the 5 W to 25 W box.
    for (int i = 0; i < OptCycle.count(); ++i)
        OptCycle.option(i).setVisible(false);
    OptCycle.option(1).setEnabled(false);
    OptCycle.option(2).setEnabled(false);
    // What stays on offer is 50 and 60 Hz, the European and Japanese limits, and single phase or
    // three phase.
    hideAndDisable(OptFreq.option(2));
    hideAndDisable(OptTLimit.option(2));
    hideAndDisable(OptTLimit.option(3));
    hideAndDisable(OptLoad.option(1));

    OptTCat.onClick([this](int i) { OptTCat_Click(i); });
    OptCycle.onClick([this](int i) { OptCycle_Click(i); });
    OptLoad.onClick([this](int i) { OptLoad_Click(i); });
    OptTClass.onClick([this](int i) { OptTClass_Click(i); });
    // The index is dropped because this rule reads the selection itself through european().
    OptTLimit.onClick([this](int) { OptTLimit_Click(); });
    OptVoltage.onClick([this](int i) { OptVoltage_Click(i); });
    OptTParam.onClick([this](int i) { OptTParam_Click(i); });
    // Each handler captures its own copy of i; a reference would outlive the loop variable.
    for (int i = 0; i < int(chkFixed.size()); ++i)
        chkFixed[std::size_t(i)].onClick([this, i] { chkFixed_Click(i); });
    Dmax.onClick([this] { Dmax_Click(); });
}

// The pointers lead into this model and are valid only as long as it lives. The default user input
// frame is not among them.
std::array<Frame*, 8> SetupFormModel::modeFrames()
{
    return {&fraTestCat, &FraCycle, &FraFlickerClass, &FraFreq, &fraHarmClass, &FraLoad, &FraTestLimit, &FraVoltage};
}

// The handlers may unload the form, so nothing of it is touched after them.
void SetupFormModel::ComTestSetup_Click(int index)
{
    // The callback is copied before the call. If it destroys the form, the member onButton goes
    // with it, but the copy lives until the call returns. An unset callback is ignored.
    if (const auto handler = onButton)
        handler(index);
}

void SetupFormModel::closeBox()
{
    // Copied for the same reason as in ComTestSetup_Click().
    if (const auto handler = onCloseBox)
        handler();
}

// At 50 Hz 10 cycles last 200 ms, as do 12 cycles at 60 Hz; 20 cycles at 400 Hz last 50 ms.
int16_t CyclesForFrequency(int frequencyChoice)
{
    switch (frequencyChoice) {
    case 0: return 10;
    case 1: return 12;
    case 2: return 20;
    default: return 0;
    }
}

} // namespace harlo
