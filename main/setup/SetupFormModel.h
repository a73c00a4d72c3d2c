#pragma once

#include "FormControls.h"

#include <array>
#include <cstdint>
#include <functional>

namespace harlo {

// What the setup form's rules reach outside the form.
struct SetupFormLinks {
    // The dimmer test flag of the analysis settings; the model keeps its own
    // when none is given.
    int16_t* dimmerTest = nullptr;
    // Stores the dmax limit (percent) that the Dmax list chose, in the limits
    // table the setup uses.
    std::function<void(float percent)> writeDmaxLimit;
};

// The test setup form "Test Set up Screen" without its widgets: every control,
// starting in its design state, and the rules by which one choice enables,
// disables, shows, hides, clears or selects others. A rule runs when its
// control's value changes, by a click or from code, so loading a stored setup
// applies the same dependencies as the operator's choices. The control names
// are the form's; arrays are indexed as the form indexes them.
class SetupFormModel : public FormModel {
public:
    // Elements of chkFixed.
    enum FixedBox { RatedIfund = 0, RatedPower = 1, Class25W = 2, DimmerTest = 3, Vsd = 4, AirConditioner = 5 };
    // Elements of ComTestSetup.
    enum Button { OK = 0, Cancel = 1, Restore = 2, Help = 3, Close = 4, AdditionalSetup = 5 };
    // Positions of the Dmax list and the limit each stands for, in percent.
    static constexpr std::array<float, 4> DmaxPercent{7.0f, 6.0f, 5.32f, 4.0f};
    static constexpr int DmaxFourPercent = 3;

    explicit SetupFormModel(SetupFormLinks links = {});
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

    // The parts of the form's load that depend on nothing but the form: the
    // three-phase load option, the European limit's boxes and the dimmer
    // test box.
    void applyLoad(bool threePhaseSystem);
    // The operator released the mouse over a category option.
    void OptTCat_MouseUp(int index);
    // True when the key may go into the text box: the cycles, voltage,
    // margin and duration boxes take only digits, backspace and ".".
    bool keyAccepted(const TextBox& box, char key) const;
    // The help topic of the setup form: flicker or harmonics.
    int32_t helpTopic() const { return OptTCat.isSelected(2) ? 300 : 20; }

    // The buttons and the close box, which the form's keeper answers.
    std::function<void(int button)> onButton;
    std::function<void()> onCloseBox;
    void ComTestSetup_Click(int index);
    void closeBox();

    // Stores the dmax limit of the list's choice again, as a click on the
    // list does: the setup's limits table may have changed since the choice.
    void storeDmaxChoice();

    bool european() const { return OptTLimit.isSelected(0); }
    bool harmonicsSelected() const { return OptTCat.isSelected(0) || OptTCat.isSelected(1); }

private:
    void OptTCat_Click(int index);
    void OptCycle_Click(int index);
    void OptLoad_Click(int index);
    void OptTClass_Click(int index);
    void chkFixed_Click(int index);
    void OptTLimit_Click();
    void OptVoltage_Click(int index);
    void OptTParam_Click(int index);
    void Dmax_Click();

    void tickedRule(int index);
    void clearedRule(int index);
    void dimmerFollowsRatedCurrent();
    void setHarmonicsLabel();
    void showAirConditioner(bool shown);
    void clearAndDisable(CheckBox& box);
    void clearAndEnable(CheckBox& box);

    int16_t ownDimmerTest_ = 0;
    int16_t& dimmerTest_;
    std::function<void(float)> writeDmaxLimit_;
};

// Mains cycles per analysis window of IEC 61000-4-7 Ed. 2 for the frequency
// choice 0, 1, 2 (50, 60, 400 Hz); 0 for any other choice.
int16_t CyclesForFrequency(int frequencyChoice);

} // namespace harlo
