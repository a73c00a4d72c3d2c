#pragma once

#include "FormControls.h"

#include <array>
#include <cstdint>

namespace harlo {

// The test setup form "Test Set up Screen" without its widgets: every control
// in its design state, as the form stands when it has just been loaded. The
// control names are the form's; arrays are indexed as the form indexes them.
class SetupFormModel : public FormModel {
public:
    // Elements of chkFixed.
    enum FixedBox { RatedIfund = 0, RatedPower = 1, Class25W = 2, DimmerTest = 3, Vsd = 4, AirConditioner = 5 };
    // Elements of ComTestSetup.
    enum Button { OK = 0, Cancel = 1, Restore = 2, Help = 3, Close = 4, AdditionalSetup = 5 };
    // Positions of the Dmax list and the limit each stands for, in percent.
    static constexpr std::array<float, 4> DmaxPercent{7.0f, 6.0f, 5.32f, 4.0f};
    static constexpr int DmaxFourPercent = 3;

    SetupFormModel();
    SetupFormModel(const SetupFormModel&) = delete;
    SetupFormModel& operator=(const SetupFormModel&) = delete;

    std::string caption = "Test Set up Screen";
    // The whole form; the additional setup dialog disables it while it is open.
    bool formEnabled = true;
    int32_t helpContextId = 0;

    Frame fraTestCat;
    OptionGroup OptTCat;
    CheckBox chkInterH;

    Frame fraHarmClass;
    OptionGroup OptTClass;
    std::array<CheckBox, 6> chkFixed;
    std::array<TextBox, 2> txtpower;
    Label Label14;
    TextBox txtIfund;
    TextBox txtpfactor;

    Frame FraCycle;
    OptionGroup OptCycle;
    TextBox txtCycles;
    Label lblEN1998;
    Label lblAmendments;
    Label lblCycles;
    Label Label3;
    Label Label13;

    Frame FraFreq;
    OptionGroup OptFreq;

    Frame FraVoltage;
    OptionGroup OptVoltage;
    TextBox txtVoltage;

    Frame FraTestLimit;
    OptionGroup OptTLimit;
    CheckBox lblHarmImpIncl;

    Frame FraLoad;
    OptionGroup OptLoad;

    Frame FraFlickerClass;
    OptionGroup OptTParam;
    ListBox Dmax;

    Frame FraDefaultUI;
    std::array<TextBox, 6> txttestSetup;
    std::array<Label, 6> lblTestSetup;

    std::array<Control, 6> ComTestSetup;

    bool ticked(FixedBox box) const { return chkFixed[box].ticked(); }
    CheckBox& box(FixedBox box) { return chkFixed[box]; }

    // The eight frames that the editing modes enable and disable.
    std::array<Frame*, 8> modeFrames();
};

// Mains cycles per analysis window of IEC 61000-4-7 Ed. 2 for the frequency
// choice 0, 1, 2 (50, 60, 400 Hz); 0 for any other choice.
int16_t CyclesForFrequency(int frequencyChoice);

} // namespace harlo
