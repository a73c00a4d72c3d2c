/*
 * Turns an accepted setup into an open test window. OK() branches on TestMode: mode 2 completes
 * the record in app_.setup from the form and the limits table, while the other modes retrieve a
 * stored record. That record then supplies the window titles, so it has to be complete before a
 * window is opened. Only the live path can end in a refusal, which leaves the form loaded. After a
 * success the form is unloaded as one of the last steps, because the flicker branch still reads
 * its options.
 */
#include "SetupAcceptance.h"

#include "RatedValues.h"
#include "SetupNeighbours.h"
#include "AppState.h"
#include "NumberText.h"
#include "Prompt.h"
#include "Settings.h"
#include "SetupFormModel.h"
#include "SetupState.h"
#include "clsSetup.h"

#include <array>

namespace harlo {
namespace {

using F = SetupFormModel;

// The dialog's value becomes the value of every phase unless it equals the
// value of phase A and the other phases hold values of their own, which an
// entry per phase in the fixed values form put there.
void takeForPhases(std::array<float, 3>& values, float value)
{
    // Zeros in the second and third phase count as not entered. For example {100, 0, 0} with 100
    // becomes 100 in all three, {100, 110, 120} with 100 stays as it is, and the same values with
    // 150 become 150 throughout.
    if ((values[1] == 0 && values[2] == 0) || value != values[0])
        values = {value, value, value};
    values[0] = value;
}

// Reads a rated value box; nothing (after the message) when it holds no number.
std::optional<float> ratedValue(const TextBox& box, RatedQuantity quantity)
{
    const std::optional<float> value = toSingle(box.text());
    if (!value)
        showInvalidEntry(quantity);
    return value;
}

// Hands the result back unchanged, so the caller can store the outcome and report a refusal in one
// step.
bool inRange(bool passed, RatedQuantity quantity)
{
    if (!passed)
        showOutOfRange(quantity);
    return passed;
}

// Resolves the cycle choice into a count: choice 1 with freq 1 gives 12. An unknown choice keeps
// the count already in the record.
int16_t windowCycles(const setup_struct& s)
{
    switch (s.cycle_per_buff) {
    case 0: return 16;
    case 1: return CyclesForFrequency(s.freq);
    case 2: return s.other_cycle;
    default: return s.window_cycles;
    }
}

std::string classLetter(int16_t testClass)
{
    // The range test keeps the character arithmetic within A to D: 3 gives "D", while -1 or 4
    // gives an empty string.
    return testClass >= 0 && testClass < 4 ? std::string(1, char('A' + testClass)) : std::string();
}

constexpr const char* InstructionText = "\r\nPlease ensure EUT is turned off then click \"Start\" button to continue";

} // namespace

// The result starts with " -- " because the caller appends it directly to its caption. Class 2
// with 10 window cycles, CD_Fixed 0 and interharm_on 0 gives " -- Class C Edition 5.0 Harmonics
// Test".
std::string harmonicsTitle(const setup_struct& s)
{
    const std::string start = " -- Class " + classLetter(s.test_class) + " ";
    const std::string kind =
        s.interharm_on == 1 ? " Harmonics Test (Included Inter-Harmonics)" : " Harmonics Test";
    // Other counts, such as the 16 of cycle choice 0, get a title by category that names neither
    // the edition nor inter-harmonics.
    if (s.window_cycles != 10 && s.window_cycles != 12)
        return start + (s.test_cat == 0 ? "Steady State" : "Transitory") + " Harmonics Test";
    if (s.CD_Fixed != 1)
        return start + "Edition 5.0" + kind;
    if (s.Limit_Type == 0 || s.Limit_Type == 1) {
        if (s.interharm_on == 1)
            return start + "( >=5W and <= 25W ) " + " " + " Harmonics Test (Included Inter-Harmonics)";
        return start + "( >=5W and <= 25W ) " + " Harmonics Test";
    }
    return start + "( <= 25W ) " + kind;
}

// The two flags outrank Test_Params, so a record with JPNLT2535W set is titled as an inrush test
// even when Test_Params is 0. An unknown parameter gives an empty title.
std::string flickerTitle(const setup_struct& s)
{
    if (s.JPNLT2535W == 1)
        return "InRush Current Test";
    if (s.air_cond == 1)
        return "24 dmax Test";
    switch (s.Test_Params) {
    case 0: return "All parameters";
    case 1: return "parameter list 1";
    case 2: return "parameter list 2";
    // A replayed record may name these tests without their flags.
    case 3: return "InRush Current Test";
    case 4: return "24 dmax Test";
    default: return {};
    }
}

SetupAcceptance::SetupAcceptance(AppState& app, SetupState& state, clsSetup& setup, SetupFormAccess& forms,
                                 SetupNeighbours& services)
    : app_(app), state_(state), setup_(setup), forms_(forms), services_(services)
{
}

bool SetupAcceptance::ByPass(const std::string& source)
{
    // The setup has to be loaded first, because OK() takes its options and rated values from the
    // form.
    setup_.LoadSetup(source);
    return OK();
}

bool SetupAcceptance::OK()
{
    bool flicker = false;
    if (app_.TestMode == 2) {
        if (!completeLiveSetup(flicker))
            return false;
    } else {
        // A replay takes its category from the record and skips the limits table and the rated
        // value check.
        setup_.retrieve();
        services_.DisplayFreqClicked(0);
        flicker = app_.setup.test_cat >= 2;
    }
    // Set before the window is opened, since openFlickerWindow() may replace it with the
    // compensation variant; setting it afterwards would undo that.
    app_.setup.sys_variant = HARLO_SYS_VARIANT_NORMAL;
    if (flicker)
        openFlickerWindow(app_.TestMode == 2);
    else
        openHarmonicsWindow(app_.TestMode == 2);
    finish();
    return true;
}

bool SetupAcceptance::completeLiveSetup(bool& flicker)
{
    SetupFormModel& form = forms_.frmSetup();
    Control& okButton = form.ComTestSetup[F::OK];
    // A failed save returns before the button is disabled. From the disabling onwards, each
    // refusal has to enable it again, and after a success finish() does so.
    if (!setup_.SaveSetup("Temp"))
        return false;
    services_.setFixedValuesAccepted(false);
    services_.DisplayFreqClicked(-1);
    okButton.setEnabled(false);

    const std::optional<MiscLimits> misc = readMiscLimitsOrTell(app_.TestDb, form.caption);
    if (!misc) {
        okButton.setEnabled(true);
        return false;
    }

    setup_struct& s = app_.setup;
    if (s.test_cat < 2) {
        // Stays 0 until the rated values have passed; the box is read only after that, so a
        // refused setup keeps 0.
        s.interharm_on = 0;
        // harmonicsTitle() later picks its wording by this count.
        s.window_cycles = windowCycles(s);
        s.volt_comp = misc->voltageCompensation;
        s.distort_pct = misc->distortionPercent;
        if (!checkRatedValues(*misc)) {
            okButton.setEnabled(true);
            return false;
        }
        s.interharm_on = form.chkInterH.ticked() ? 1 : 0;
        state_.HarmImpedanceIncluded = form.lblHarmImpIncl.value() != 0;
        app_.ini.dimmer_test = form.ticked(F::DimmerTest) ? 1 : 0;
    } else {
        // These flags are taken from parameter options 3 and 4 and take precedence when
        // flickerTitle() chooses the title.
        s.JPNLT2535W = form.OptTParam.isSelected(3) ? 1 : 0;
        s.air_cond = form.OptTParam.isSelected(4) ? 1 : 0;
        s.comp_r = misc->compensationR;
        s.comp_l = misc->compensationL;
        s.rated_value = misc->inrushThreshold;
        s.dt_time = misc->dtTime;
    }
    state_.SetupStored = false;
    s.test_input = s.default_input;
    if (const std::optional<std::string> refusal = services_.acquisitionRefusal()) {
        Prompt::instance().message(QString::fromStdString(form.caption), QString::fromStdString(*refusal),
                                   PromptButtons::Ok, PromptIcon::Warning);
        okButton.setEnabled(true);
        return false;
    }
    // With the form open its category option decides; otherwise the category in the record does.
    flicker = app_.SetupFormOpen ? form.OptTCat.isSelected(2) : s.test_cat >= 2;
    return true;
}

// Only enabled boxes are checked, so a setup that offers no rated value passes. The power boxes
// take precedence over the current and power factor boxes.
bool SetupAcceptance::checkRatedValues(const MiscLimits& misc)
{
    // A refusal of an earlier OK must not block this one.
    FixedCheckResult = 0;
    const SetupFormModel& form = forms_.frmSetup();
    bool passed = true;
    // The air conditioner's box comes first when both power boxes are open.
    if (form.txtpower[1].enabled() || form.txtpower[0].enabled()) {
        const bool airConditioner = form.txtpower[1].enabled();
        const std::optional<float> power = ratedValue(form.txtpower[airConditioner ? 1 : 0], RatedQuantity::Power);
        passed = power.has_value();
        if (passed) {
            // Stored before the range test, so a number that is out of range is kept in the state
            // although the setup is refused.
            takeForPhases(state_.FixedValue1, *power);
            passed = inRange(ratedPowerInRange(*power, misc, airConditioner), RatedQuantity::Power);
        }
    } else if (form.txtIfund.enabled()) {
        const std::optional<float> current = ratedValue(form.txtIfund, RatedQuantity::Current);
        passed = current.has_value();
        if (passed) {
            takeForPhases(state_.FixedValue1, *current);
            passed = inRange(ratedCurrentInRange(*current), RatedQuantity::Current);
        }
        // The power factor is read only once the current has passed, so the operator gets one
        // message at a time.
        const std::optional<float> factor =
            passed ? ratedValue(form.txtpfactor, RatedQuantity::PowerFactor) : std::nullopt;
        passed = passed && factor.has_value();
        if (passed) {
            takeForPhases(state_.FixedValue2, *factor);
            // Both ends are accepted here, unlike the bounds for current: 0.1 and 1.0 pass, 0.09
            // is refused.
            passed = inRange(*factor >= 0.1f && *factor <= 1.0f, RatedQuantity::PowerFactor);
        }
    }
    FixedCheckResult = passed ? 0 : 1;
    return passed;
}

// Accepting again replaces an open window by a fresh one.
void SetupAcceptance::openTestWindow(TestWindowKind window, bool& windowOpen, const std::string& caption)
{
    // The old window goes before the new test is prepared. The flag is a reference into the
    // application state, so setting it here is what makes the next acceptance replace the window.
    if (windowOpen)
        services_.unloadTestWindow(window);
    services_.prepareTest(window);
    windowOpen = true;
    services_.showTestWindow(window, caption);
}

void SetupAcceptance::openHarmonicsWindow(bool live)
{
    const std::string caption = live ? "Perform a New Test" : "Replay an Earlier Test";
    openTestWindow(TestWindowKind::Harmonics, app_.HarmonicsWindowOpen, caption + harmonicsTitle(app_.setup));
}

void SetupAcceptance::openFlickerWindow(bool live)
{
    // The separator belongs to this caption because flickerTitle() returns none, whereas
    // harmonicsTitle() brings its own.
    const std::string caption = live ? "Perform a New Flicker Test -- " : "Replay an Earlier Flicker Test -- ";
    openTestWindow(TestWindowKind::Flicker, app_.FlickerWindowOpen, caption + flickerTitle(app_.setup));

    const SetupFormModel& form = forms_.frmSetup();
    if (form.OptTParam.isSelected(3)) {
        services_.showInrushReadings();
        // Stays empty for other help files, and the instruction window is then called without a
        // title.
        std::optional<std::string> title;
        if (app_.defaults.HelpFileName == "harlozarnl.chm")
            title = "HARLO ZARN - InRush Current Test";
        else if (app_.defaults.HelpFileName == "kalto.chm")
            title = "Kalto - InRush Current Test";
        services_.showInstructionWindow(title, InstructionText);
    } else if (form.OptTParam.isSelected(4)) {
        services_.showInstructionWindow(app_.ProductCaption + " - 24 x dmax Test",
                                        std::string(InstructionText) + "\r\nNote:  Delay between test is  " +
                                            std::to_string(app_.defaults.Dmax24Delay) + "  seconds");
    }
    if (services_.sourceNeedsCompensation())
        app_.setup.sys_variant = HARLO_SYS_VARIANT_COMPENSATION;
}

void SetupAcceptance::finish()
{
    // The button is enabled while the form is still loaded; unloading comes after the last access
    // to it.
    Settings::resetReportStatus();
    forms_.frmSetup().ComTestSetup[F::OK].setEnabled(true);
    forms_.unloadSetupForm();
    if (services_.testNumberRequested())
        services_.showTestNumberWindow();
}

} // namespace harlo
