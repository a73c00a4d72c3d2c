// The dependency rules of the test setup form: what each choice does to the
// other controls. Each rule runs when its control's value changes.

#include "Prompt.h"
#include "SetupFormModel.h"

namespace harlo {
namespace {

constexpr const char* IecHarmonics = "IEC 61000-3-2:2018/AMD1:2020";
constexpr const char* JisHarmonics = "JIS C 61000-3-2:2019";
constexpr const char* IecFlicker = "IEC 61000-3-3:2013/AMD1:2017";
constexpr const char* Class25WCaption = ">=5W and <= 25W";

constexpr const char* RatedPowerText =
    "On selecting the rated power option, if the value specified is within the tolerance band of 90% and 110%, "
    "then the entered power value will be used,\r\n"
    "else the measured value will be used for the calculation of Class D limits.\r\n"
    "\r\n"
    "If Rated Power is not selected then always measured power will be used for limit calculation.\r\n";

constexpr const char* VsdText =
    "The value of input power shall be determined and entered according to this formula\r\n"
    "Pi = 0.78 \u00d7 Im \u00d7 Ur\r\n"
    "where\r\n"
    "Pi is the active input power in watts, to be used for the calculation of Class D limits\r\n"
    "Im is the current in amperes of the appliance measured according to IEC 60335-2-24, 10.2\r\n"
    "Ur is the rated voltage in volts of the appliance, if the appliance has a rated voltage range, Ur has the "
    "value that has been used for measuring Im\r\n";

// Read as UTF-8 because VsdText contains a multiplication sign, which is outside ASCII.
void explain(const char* title, const char* text)
{
    Prompt::instance().message(QString::fromUtf8(title), QString::fromUtf8(text), PromptButtons::Ok);
}

} // namespace

// The order matters. Clearing a ticked box runs its cleared rule, which may enable the box again:
// clearing Vsd under Class D does so. Disabling it last makes the disabled state final.
void SetupFormModel::clearAndDisable(CheckBox& box)
{
    box.setValue(0);
    box.setEnabled(false);
}

void SetupFormModel::clearAndEnable(CheckBox& box)
{
    box.setValue(0);
    box.setEnabled(true);
}

void SetupFormModel::applyLoad(bool threePhaseSystem)
{
    OptLoad.option(2).setEnabled(threePhaseSystem);
    // A selected three-phase load would otherwise survive on a system that cannot offer it.
    if (!threePhaseSystem)
        OptLoad.select(0);
    if (european()) {
        lblHarmImpIncl.setEnabled(false);
        showAirConditioner(false);
    } else {
        lblHarmImpIncl.setEnabled(OptTCat.isSelected(1));
    }
    box(Class25W).setCaption(Class25WCaption);
    // Restores the tick from the stored flag. If the value changes, chkFixed_Click() runs and
    // brings the rated current boxes into line.
    box(DimmerTest).setValue(dimmerTest_);
}

void SetupFormModel::showAirConditioner(bool shown)
{
    CheckBox& airConditioner = box(AirConditioner);
    if (!shown) {
        airConditioner.setVisible(false);
        airConditioner.setEnabled(false);
        // Clearing a ticked box also disables its power box through clearedRule(), so a hidden
        // entry is not checked when the setup is accepted.
        airConditioner.setValue(0);
    } else {
        airConditioner.setVisible(true);
        // Outside Class A the box is shown but not enabled here; selecting Class A enables it
        // later.
        if (OptTClass.isSelected(0))
            airConditioner.setEnabled(true);
    }
    txtpower[1].setVisible(shown);
    Label14.setVisible(shown);
}

void SetupFormModel::OptTCat_Click(int index)
{
    if (index == 0 || index == 1) {
        // Undoes the disabling of 60 Hz that the flicker category applies.
        OptFreq.option(1).setEnabled(true);
        OptTCat.option(0).setEnabled(false);
        OptTCat.clear(0);
        // The steady-state category, chosen by code, leads to harmonics.
        OptTCat.select(1);
        // May run OptCycle_Click(), which selects category 1 in turn. The chain ends there,
        // because rules run only on a change and that category is already selected.
        OptCycle.select(1);
        chkInterH.setEnabled(true);
        lblHarmImpIncl.setEnabled(!european() && OptTCat.isSelected(1));
    } else if (index == 2) {
        // The 60 Hz choice stays selected when it was; the operator's click
        // selects 50 Hz (OptTCat_MouseUp).
        OptFreq.option(1).setEnabled(false);
        chkInterH.setEnabled(false);
        chkInterH.setValue(0);
        // The inrush and 24 x dmax tests are offered only without a three-phase load.
        // OptLoad_Click() applies the same restriction when the load changes while flicker is
        // selected.
        const bool threePhase = OptLoad.isSelected(2);
        OptTParam.option(3).setEnabled(!threePhase);
        OptTParam.option(4).setEnabled(!threePhase);
        setHarmonicsLabel();
    }
    fraHarmClass.setVisible(index != 2);
    FraFlickerClass.setVisible(index == 2);
    // Index 0 needs no captions of its own, since selecting category 1 above has already run this
    // rule for index 1.
    if (index == 1) {
        Label3.setCaption(european() ? IecHarmonics : JisHarmonics);
        Label13.setCaption("");
    } else if (index == 2) {
        Label3.setCaption(IecFlicker);
        Label13.setCaption("");
    }
}

// The impedance box counts for harmonics tests outside the European limit.
void SetupFormModel::setHarmonicsLabel()
{
    if (!european() && OptTCat.isSelected(1)) {
        lblHarmImpIncl.setEnabled(true);
        return;
    }
    // Clearing matters as well as disabling, because accepting a harmonics setup reads this value
    // without asking whether the box is enabled.
    lblHarmImpIncl.setEnabled(false);
    lblHarmImpIncl.setValue(0);
}

void SetupFormModel::OptTCat_MouseUp(int index)
{
    if (index == 2)
        OptFreq.select(0);
}

void SetupFormModel::OptCycle_Click(int index)
{
    if (index == 1) {
        // Has to be read before the selection below, after which it would be true in any case.
        const bool wasHarmonics = OptTCat.isSelected(1);
        OptTCat.option(0).setEnabled(false);
        OptTCat.clear(0);
        OptTCat.select(1);
        chkInterH.setEnabled(true);
        if (OptTClass.isSelected(2))
            box(Class25W).setEnabled(true);
        if (wasHarmonics)
            OptTCat.option(1).setCaption("Harmonics IEC61000-3-2");
    }
    box(DimmerTest).setEnabled(box(RatedIfund).enabled());
}

void SetupFormModel::OptLoad_Click(int index)
{
    if (index == 2) {
        if (OptTCat.isSelected(2)) {
            OptTParam.option(3).setEnabled(false);
            OptTParam.option(4).setEnabled(false);
            // Falls back to "All parameters", since one of the two options just disabled may have
            // been the selected one.
            OptTParam.select(0);
        }
        // Class C on a three-phase load has no 5 W to 25 W choice; going back to another load
        // enables the box again.
        if (OptTClass.isSelected(2))
            clearAndDisable(box(Class25W));
    } else if (index == 0 || index == 1) {
        OptTParam.option(3).setEnabled(true);
        OptTParam.option(4).setEnabled(true);
        if (OptTClass.isSelected(2))
            box(Class25W).setEnabled(true);
    }
}

void SetupFormModel::OptTClass_Click(int index)
{
    switch (index) {
    case 0: // Class A: only the air conditioner's rated power
    case 1: // Class B: no rated value
        // Disabling before clearing works here because the rules that clearing sets off enable
        // boxes again only under Class C or Class D, and neither is selected now.
        box(AirConditioner).setEnabled(index == 0);
        box(AirConditioner).setValue(0);
        for (FixedBox b : {RatedIfund, RatedPower, Vsd, Class25W})
            box(b).setEnabled(false);
        for (FixedBox b : {RatedIfund, RatedPower, Class25W, Vsd})
            box(b).setValue(0);
        break;
    case 2: // Class C
        // Enabled without being cleared, so a rated current tick that is already set survives the
        // selection of Class C.
        box(RatedIfund).setEnabled(true);
        clearAndDisable(box(RatedPower));
        clearAndDisable(box(Vsd));
        box(AirConditioner).setEnabled(false);
        box(AirConditioner).setValue(0);
        if (OptCycle.isSelected(1))
            clearAndEnable(box(Class25W));
        // Comes after the cycle test so that a three-phase load has the last word over the box
        // just enabled.
        if (OptLoad.isSelected(2))
            clearAndDisable(box(Class25W));
        break;
    case 3: // Class D
        box(RatedIfund).setEnabled(false);
        box(RatedIfund).setValue(0);
        // Both boxes start out offered and empty; ticking either one then clears and disables the
        // other.
        clearAndEnable(box(RatedPower));
        clearAndEnable(box(Vsd));
        box(AirConditioner).setEnabled(false);
        box(AirConditioner).setValue(0);
        clearAndDisable(box(Class25W));
        break;
    default:
        // Leaves early, so an unknown class does not touch the dimmer box or its flag.
        return;
    }
    // Has to follow the switch, because it reads the enabled state that the switch has just given
    // the rated current box.
    dimmerFollowsRatedCurrent();
}

// The dimmer test goes with the rated fundamental current: offered exactly
// when that box is, and given up when it is not.
void SetupFormModel::dimmerFollowsRatedCurrent()
{
    CheckBox& dimmer = box(DimmerTest);
    dimmer.setEnabled(box(RatedIfund).enabled());
    if (dimmer.enabled()) {
        dimmer.setValue(dimmerTest_);
    } else {
        dimmer.setValue(0);
        // The flag is dropped along with the tick. Going from Class C to Class A and back
        // therefore leaves the dimmer test unticked.
        dimmerTest_ = 0;
    }
}

void SetupFormModel::chkFixed_Click(int index)
{
    if (chkFixed[std::size_t(index)].ticked())
        tickedRule(index);
    else
        clearedRule(index);
    // Repeated after the rule, which may have changed whether the rated current box is enabled.
    box(DimmerTest).setEnabled(box(RatedIfund).enabled());
    // A ticked dimmer test holds the rated current tick in place. If the operator clears the rated
    // current, its cleared rule disables the two entry boxes, then this line ticks it again and
    // the ticked rule enables them once more.
    if (box(RatedIfund).enabled() && ticked(DimmerTest))
        box(RatedIfund).setValue(1);
}

// Opens the entry boxes that belong to the choice and shuts out the choices that exclude it. Which
// boxes are enabled also decides which rated values are checked when the setup is accepted.
void SetupFormModel::tickedRule(int index)
{
    switch (index) {
    case RatedPower:
        txtpower[0].setEnabled(true);
        clearAndDisable(box(Vsd));
        explain("Class D for Rated Power", RatedPowerText);
        break;
    case RatedIfund:
    case DimmerTest:
        txtIfund.setEnabled(true);
        txtpfactor.setEnabled(true);
        clearAndDisable(box(Class25W));
        break;
    case Vsd:
        txtpower[0].setEnabled(true);
        clearAndDisable(box(RatedPower));
        explain("Class D for Refrigerators and freezers with VSD", VsdText);
        break;
    case AirConditioner:
        txtpower[1].setEnabled(true);
        box(AirConditioner).setEnabled(true);
        break;
    case Class25W:
        // The 5 W to 25 W choice replaces a rated current. With that box disabled,
        // chkFixed_Click() disables the dimmer box as well.
        clearAndDisable(box(RatedIfund));
        txtIfund.setEnabled(false);
        txtpfactor.setEnabled(false);
        break;
    }
}

void SetupFormModel::clearedRule(int index)
{
    switch (index) {
    case RatedPower:
    case Vsd:
        // The class is tested because selecting another class also clears these boxes, and they
        // must not come back on offer there.
        if (OptTClass.isSelected(3)) {
            box(Vsd).setEnabled(true);
            box(RatedPower).setEnabled(true);
        }
        txtpower[0].setEnabled(false);
        break;
    case Class25W:
        if (OptTClass.isSelected(2))
            clearAndEnable(box(RatedIfund));
        break;
    case AirConditioner:
        txtpower[1].setEnabled(false);
        break;
    case RatedIfund:
    case DimmerTest:
        txtIfund.setEnabled(false);
        txtpfactor.setEnabled(false);
        // The 5 W to 25 W box returns only for Class C with cycle option 1 and a single-phase
        // load; otherwise it stays as it was.
        if (OptCycle.isSelected(1) && OptTClass.isSelected(2) && OptLoad.isSelected(0))
            clearAndEnable(box(Class25W));
        break;
    }
}

void SetupFormModel::OptTLimit_Click()
{
    setHarmonicsLabel();
    box(Class25W).setCaption(Class25WCaption);
    showAirConditioner(!european());
    // A flicker test keeps its IEC caption under every limit; only harmonics tests switch between
    // the IEC and JIS standards.
    if (!harmonicsSelected())
        Label3.setCaption(IecFlicker);
    else
        Label3.setCaption(european() ? IecHarmonics : JisHarmonics);
    Label13.setCaption("");
}

// Only "Other" lets the operator type a voltage.
void SetupFormModel::OptVoltage_Click(int index) { txtVoltage.setEnabled(index == 2); }

void SetupFormModel::OptTParam_Click(int index)
{
    // Parameters 0 to 3 go with the 4 % limit at position 3, the 24 x dmax test with 7 % at
    // position 0. A change of position runs Dmax_Click(), which stores the new limit.
    if (index >= 0 && index <= 3)
        Dmax.setIndex(DmaxFourPercent);
    else if (index == 4)
        Dmax.setIndex(0);
}

void SetupFormModel::Dmax_Click() { storeDmaxChoice(); }

void SetupFormModel::storeDmaxChoice()
{
    // Without a choice or a writer nothing is stored. Position 2 writes 5.32, which is the 4 x
    // 1.33 of its caption.
    if (Dmax.index() >= 0 && writeDmaxLimit_)
        writeDmaxLimit_(DmaxPercent[std::size_t(Dmax.index())]);
}

bool SetupFormModel::keyAccepted(const TextBox& box, char key) const
{
    // Boxes are told apart by address, so the caller has to pass the model's own box; a copy would
    // count as free text and accept any key.
    const bool numberBox =
        &box == &txtCycles || &box == &txtVoltage || &box == &txttestSetup[4] || &box == &txttestSetup[5];
    return !numberBox || numberKeyAccepted(key);
}

} // namespace harlo
