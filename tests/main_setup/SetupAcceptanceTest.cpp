/*
 * Checks the step from an accepted setup to an open test window. OK() takes the values from the
 * setup form, and ByPass() starts from a loaded file or a replayed test without the user pressing
 * OK. Both complete app.setup, have the services prepare and show the harmonics or flicker window,
 * and report through their result whether the setup was accepted. The services are a fake that
 * records calls in order, so many tests compare whole call lists. The last tests check the window
 * titles directly, without a form.
 */
#include "ModSetup.h"
#include "SetupAcceptance.h"
#include "SetupFixture.h"
#include "SetupRecord.h"
#include "SetupTextFile.h"
#include "Settings.h"
#include "Text.h"

#include <algorithm>
#include <cstring>

namespace harlo::testing {
namespace {

using F = SetupFormModel;
namespace lf = db::limits::field;

class SetupAcceptanceTest : public SetupTest {
protected:
    SetupAcceptanceTest()
    {
        // Mode 2 is a live test; the replay test below sets 1 instead.
        app.TestMode = 2;
        app.SetupFormOpen = true;
        // Several tests look for these numbers again: the powers as bounds of the rated power,
        // 0.24 and 0.15 as the impedance, 2.5 as the inrush threshold, 500 as the time limit and 7
        // as the distortion percentage.
        setMisc({{lf::ClassDMinPower, 75},
                 {lf::ClassDMaxPower, 600},
                 {lf::VoltageCompensation, 1},
                 {lf::InrushThresholdCurrent, 2.5},
                 {lf::VennicR, 0.24},
                 {lf::VennicL, 0.15},
                 {lf::DtTime, 500},
                 {lf::DistortionPercent, 7}});
    }

    // Category 2 is flicker, and the second choice selects which flicker test runs. Call it again
    // after each accepted setup, because accepting unloads the form.
    void flickerOnForm(int parameters)
    {
        form().OptTCat.select(2);
        form().OptTParam.select(parameters);
    }

    FakeNeighbours services;
    // Declared after services because it is built with a reference to it, and members are
    // constructed in the order of their declaration.
    SetupAcceptance acceptance{app, state, setup, forms, services};
};

struct RatedCase {
    const char* name;
    int box; // 0 txtpower(0), 1 txtpower(1), 2 txtIfund with txtpfactor
    const char* value;
    const char* factor;
    const char* message; // nullptr: accepted
};

class RatedValueBounds : public SetupAcceptanceTest, public ::testing::WithParamInterface<RatedCase> {};

TEST_P(RatedValueBounds, AreCheckedAgainstTheMiscellaneousRecord)
{
    const RatedCase& c = GetParam();
    // The current and its power factor belong to class 2, the two power boxes to class 3.
    form().OptTClass.select(c.box == 2 ? 2 : 3);
    TextBox& box = c.box == 2 ? form().txtIfund : form().txtpower[std::size_t(c.box)];
    // Enabled directly, without ticking the option that belongs to the box.
    box.setEnabled(true);
    box.setText(c.value);
    form().txtpfactor.setText(c.factor);
    if (c.message)
        prompt->answer(PromptAnswer::Ok);
    const bool accepted = acceptance.OK();
    EXPECT_EQ(accepted, c.message == nullptr);
    if (c.message) {
        ASSERT_FALSE(promptTexts().empty());
        EXPECT_EQ(promptTexts().back(), c.message);
        EXPECT_EQ(prompt->records().back().title, "Attention!");
        ASSERT_TRUE(forms.loaded()) << "the form stays open for correction";
        EXPECT_TRUE(form().ComTestSetup[F::OK].enabled());
    } else {
        // An accepted setup leaves a check result of 0 and unloads the form; a refused one keeps
        // the form so that the entry can be corrected.
        EXPECT_EQ(acceptance.FixedCheckResult, 0);
        EXPECT_FALSE(forms.loaded());
    }
}

// Rated power and current must lie strictly between their bounds, 75 and 600 or 0.01 and 16. An
// air conditioner must lie above 600. The power factor may equal its bounds, 0.1 and 1. "6OO" is
// written with letters and tests text that only looks like a number.
const RatedCase ratedCases[] = {
    {"PowerAtMinimum", 0, "75", "1", "\"Rated Power\" Entered values out of range"},
    {"PowerJustAboveMinimum", 0, "75.5", "1", nullptr},
    {"PowerJustBelowMaximum", 0, "599.5", "1", nullptr},
    {"PowerAtMaximum", 0, "600", "1", "\"Rated Power\" Entered values out of range"},
    {"PowerEmpty", 0, "", "1", "\"Rated Power\" Invalid entry, Please try again"},
    {"AirConditionerAtMaximum", 1, "600", "1", "\"Rated Power\" Entered values out of range"},
    {"AirConditionerAboveMaximum", 1, "600.5", "1", nullptr},
    {"AirConditionerNotANumber", 1, "6OO", "1", "\"Rated Power\" Invalid entry, Please try again"},
    {"CurrentAtLowerBound", 2, "0.01", "1", "\"Rated I(fund)\" Entered values out of range"},
    {"CurrentAtUpperBound", 2, "16", "1", "\"Rated I(fund)\" Entered values out of range"},
    {"CurrentJustInside", 2, "15.99", "1", nullptr},
    {"CurrentEmpty", 2, "", "1", "\"Rated I(fund)\" Invalid entry, Please try again"},
    {"FactorAtLowerBound", 2, "1", "0.1", nullptr},
    {"FactorAtOne", 2, "1", "1", nullptr},
    {"FactorAboveOne", 2, "1", "1.01", "\"Rated PF\" Entered values out of range"},
    {"FactorBelowLowerBound", 2, "1", "0.09", "\"Rated PF\" Entered values out of range"},
    {"FactorEmpty", 2, "1", "", "\"Rated PF\" Invalid entry, Please try again"},
};

INSTANTIATE_TEST_SUITE_P(Boundaries, RatedValueBounds, ::testing::ValuesIn(ratedCases),
                         [](const ::testing::TestParamInfo<RatedCase>& info) { return info.param.name; });

TEST_F(SetupAcceptanceTest, ARefusalDoesNotBlockTheNextOk)
{
    form().OptTClass.select(3);
    form().txtpower[0].setEnabled(true);
    form().txtpower[0].setText("1000");
    prompt->answer(PromptAnswer::Ok);
    EXPECT_FALSE(acceptance.OK());
    EXPECT_EQ(state.FixedValue1, (std::array<float, 3>{1000, 1000, 1000})) << "kept although out of range";
    // A refusal stops before any window is prepared, so DisplayFreqClicked is the furthest call
    // allowed here.
    EXPECT_TRUE(services.calls.empty() || services.calls.back() == "DisplayFreqClicked -1");
    // The form is still the same one, so correcting the box and pressing OK again has to succeed;
    // the result of the earlier check must not linger.
    form().txtpower[0].setText("500");
    EXPECT_TRUE(acceptance.OK());
    EXPECT_EQ(acceptance.FixedCheckResult, 0);
}

TEST_F(SetupAcceptanceTest, ASetupTheCardCannotAcquireIsRefusedWithItsReason)
{
    services.refusal = "The Exacq card cannot run a harmonics test of 16-cycle windows at 400 Hz.";
    prompt->answer(PromptAnswer::Ok);
    EXPECT_FALSE(acceptance.OK());
    EXPECT_EQ(promptTexts().back(), *services.refusal);
    EXPECT_EQ(prompt->records().back().title.toStdString(), form().caption);
    EXPECT_FALSE(app.HarmonicsWindowOpen);
    // The card is asked before the window is prepared, so a refusal leaves nothing to undo.
    EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "Ini frmGraphics"), 0) << "nothing prepared";
    ASSERT_TRUE(forms.loaded()) << "the form stays open for another choice";
    EXPECT_TRUE(form().ComTestSetup[F::OK].enabled());

    // With the refusal gone, the same form is accepted without changing an entry.
    services.refusal.reset();
    EXPECT_TRUE(acceptance.OK());
}

TEST_F(SetupAcceptanceTest, ValuesPerPhaseSurviveWhenTheDialogAgreesWithPhaseA)
{
    form().OptTClass.select(2);
    form().txtIfund.setEnabled(true);
    form().txtpfactor.setText("0.9");
    struct Case {
        const char* current;
        std::array<float, 3> expected;
    };
    // The form holds one current, the state three. An entry of 1.0 equals phase A, so 1.0, 1.1 and
    // 1.2 stay. An entry of 1.5 differs from it and replaces all three phases.
    for (const Case& c : {Case{"1.0", {1.0f, 1.1f, 1.2f}}, Case{"1.5", {1.5f, 1.5f, 1.5f}}}) {
        // Set again for each case, because the acceptance may overwrite the phases.
        state.FixedValue1 = {1.0f, 1.1f, 1.2f};
        // Accepting unloads the form, so each case goes through forms.frmSetup() for a loaded one
        // and fills in the boxes again.
        forms.frmSetup().txtIfund.setEnabled(true);
        forms.frmSetup().txtIfund.setText(c.current);
        forms.frmSetup().txtpfactor.setText("0.9");
        ASSERT_TRUE(acceptance.OK());
        EXPECT_EQ(state.FixedValue1, c.expected) << c.current;
        EXPECT_EQ(state.FixedValue2, (std::array<float, 3>{0.9f, 0.9f, 0.9f}));
    }
}

TEST_F(SetupAcceptanceTest, LiveHarmonicsCompletesTheRecordAndOpensThePreparedWindow)
{
    form().OptTClass.select(0);
    form().OptFreq.select(1);
    form().chkInterH.setValue(1);
    form().lblHarmImpIncl.setValue(1);
    form().box(F::DimmerTest).setValue(1);
    form().txttestSetup[0].setText("Heater");
    // Starts as true so that the check below shows that a new live test clears it.
    state.SetupStored = true;
    // Set beforehand, and with a source that could compensate, so that the normal mode expected
    // below must come from the acceptance and not from an initial value.
    app.setup.sys_variant = HARLO_SYS_VARIANT_COMPENSATION;
    services.compensationSource = true;
    ASSERT_TRUE(acceptance.OK());

    const setup_struct& s = app.setup;
    EXPECT_EQ(s.window_cycles, 12) << "60 Hz window of IEC 61000-4-7";
    EXPECT_EQ(s.interharm_on, 1);
    EXPECT_EQ(s.volt_comp, 1);
    EXPECT_EQ(s.distort_pct, 7.0f);
    EXPECT_EQ(s.sys_variant, HARLO_SYS_VARIANT_NORMAL) << "only flicker takes the compensation mode";
    EXPECT_TRUE(state.HarmImpedanceIncluded);
    EXPECT_EQ(app.ini.dimmer_test, 1);
    EXPECT_FALSE(state.SetupStored);
    // A live test starts with its own input equal to the default input, so the heater name typed
    // in the form has to reach both.
    EXPECT_EQ(std::memcmp(&s.test_input, &s.default_input, sizeof s.test_input), 0);
    EXPECT_EQ(getFixedField(s.test_input.EUT), "Heater");
    EXPECT_TRUE(app.HarmonicsWindowOpen);
    // The order matters as well as the content: the window is prepared after the values and the
    // frequency are settled, and shown last.
    const std::vector<std::string> expected{"FixedValuesAccepted false", "DisplayFreqClicked -1", "Ini frmGraphics",
                                            "show frmGraphics"};
    EXPECT_EQ(services.calls, expected);
    EXPECT_EQ(services.windowCaption, "Perform a New Test -- Class A Edition 5.0 Harmonics Test (Included "
                                      "Inter-Harmonics)");
    EXPECT_EQ(Settings::get("Norvale", "HARLOZARNL Settings", "Report Status"), "0");
    EXPECT_EQ(forms.unloads, 1);
}

TEST_F(SetupAcceptanceTest, WindowLengthFollowsTheChoice)
{
    struct Case {
        int cycleChoice, frequency;
        const char* otherCycles;
        int16_t expected;
    };
    // Choice 0 gives 16 cycles whatever the other boxes say. Choice 1 follows the frequency: 10,
    // 12 or 20 cycles for the three frequency options. Choice 2 takes the typed number, here 14.
    for (const Case& c : {Case{0, 0, "20", 16}, Case{1, 0, "20", 10}, Case{1, 1, "20", 12}, Case{1, 2, "20", 20},
                          Case{2, 0, "14", 14}}) {
        form().OptCycle.select(c.cycleChoice);
        form().OptFreq.select(c.frequency);
        form().txtCycles.setText(c.otherCycles);
        ASSERT_TRUE(acceptance.OK());
        EXPECT_EQ(app.setup.window_cycles, c.expected) << c.cycleChoice << " " << c.frequency;
    }
}

TEST_F(SetupAcceptanceTest, AcceptingAgainReplacesTheOpenWindow)
{
    ASSERT_TRUE(acceptance.OK());
    services.calls.clear();
    ASSERT_TRUE(acceptance.OK());
    // Entries 0 and 1 are the calls made before any window is touched. The open window must go
    // before its successor is prepared.
    EXPECT_EQ(services.calls.at(2), "unload frmGraphics");
    EXPECT_EQ(services.calls.at(3), "Ini frmGraphics");
}

TEST_F(SetupAcceptanceTest, FlickerTestsTakeTheirFlagsAndValuesFromTheChoice)
{
    struct Case {
        int parameters;
        int16_t inrush, dmax24;
        const char* caption;
        std::vector<std::string> calls;
    };
    // The calls shared by all flicker tests; the inrush and 24 dmax tests add theirs after the
    // window is shown.
    const std::vector<std::string> plain{"FixedValuesAccepted false", "DisplayFreqClicked -1", "Ini frmFlicker",
                                         "show frmFlicker"};
    auto with = [&](std::initializer_list<const char*> more) {
        std::vector<std::string> calls = plain;
        calls.insert(calls.end(), more.begin(), more.end());
        return calls;
    };
    const Case cases[] = {
        {0, 0, 0, "Perform a New Flicker Test -- All parameters", plain},
        {1, 0, 0, "Perform a New Flicker Test -- parameter list 1", plain},
        {2, 0, 0, "Perform a New Flicker Test -- parameter list 2", plain},
        {3, 1, 0, "Perform a New Flicker Test -- InRush Current Test", with({"inrush readings", "instructions"})},
        {4, 0, 1, "Perform a New Flicker Test -- 24 dmax Test", with({"instructions"})},
    };
    for (const Case& c : cases) {
        services.calls.clear();
        // Marks the window as closed, so that the unloading of an earlier one does not appear in
        // the call list.
        app.FlickerWindowOpen = false;
        flickerOnForm(c.parameters);
        ASSERT_TRUE(acceptance.OK());
        // The flags come from the chosen parameters: choice 3 sets the inrush flag, choice 4 the
        // 24 dmax flag, and the others leave both at 0.
        EXPECT_EQ(app.setup.JPNLT2535W, c.inrush);
        EXPECT_EQ(app.setup.air_cond, c.dmax24);
        // The impedance, threshold and time come from the miscellaneous record for each flicker
        // test, also where the test is not the inrush one.
        EXPECT_EQ(app.setup.comp_r, 0.24f);
        EXPECT_EQ(app.setup.comp_l, 0.15f);
        EXPECT_EQ(app.setup.rated_value, 2.5f);
        EXPECT_EQ(app.setup.dt_time, 500.0f);
        EXPECT_EQ(services.windowCaption, c.caption);
        EXPECT_EQ(services.calls, c.calls) << c.parameters;
    }
}

TEST_F(SetupAcceptanceTest, InstructionWindowsNameTheBrandAndTheDelay)
{
    struct Case {
        const char* helpFile;
        std::optional<std::string> caption;
    };
    // The help file name selects the brand in the caption. With a name that is not known, no
    // caption is set, but the instructions still appear.
    for (const Case& c : {Case{"harlozarnl.chm", "HARLO ZARN - InRush Current Test"},
                          Case{"kalto.chm", "Kalto - InRush Current Test"}, Case{"other.chm", std::nullopt}}) {
        app.defaults.HelpFileName = c.helpFile;
        flickerOnForm(3);
        ASSERT_TRUE(acceptance.OK());
        EXPECT_EQ(services.instructionCaption, c.caption) << c.helpFile;
        EXPECT_EQ(services.instructionText,
                  "\r\nPlease ensure EUT is turned off then click \"Start\" button to continue");
    }
    // The 24 dmax window takes its brand from ProductCaption, so the help file left at "other.chm"
    // by the last case has no influence.
    app.ProductCaption = "HARLO ZARN";
    app.defaults.Dmax24Delay = 30;
    flickerOnForm(4);
    ASSERT_TRUE(acceptance.OK());
    EXPECT_EQ(services.instructionCaption, "HARLO ZARN - 24 x dmax Test");
    // The delay is inserted between two spaces on each side, and the comparison is exact.
    EXPECT_EQ(services.instructionText, "\r\nPlease ensure EUT is turned off then click \"Start\" button to "
                                        "continue\r\nNote:  Delay between test is  30  seconds");
}

TEST_F(SetupAcceptanceTest, CompensationModeOnlyForFlickerWithAListedSource)
{
    services.compensationSource = true;
    flickerOnForm(0);
    ASSERT_TRUE(acceptance.OK());
    EXPECT_EQ(app.setup.sys_variant, HARLO_SYS_VARIANT_COMPENSATION);
    services.compensationSource = false;
    // The first acceptance unloaded the form, so the flicker choice is made again. The record
    // still holds the compensation mode, which has to go back to normal.
    flickerOnForm(0);
    ASSERT_TRUE(acceptance.OK());
    EXPECT_EQ(app.setup.sys_variant, HARLO_SYS_VARIANT_NORMAL);
}

TEST_F(SetupAcceptanceTest, ReplayLeavesTheLiveTestsValuesAlone)
{
    // Mode 1 is a replay. The recorded setup must come through unchanged, in contrast to the live
    // test above, which clears SetupStored and copies the default input.
    app.TestMode = 1;
    app.setup.test_cat = 1;
    app.setup.test_class = 3;
    app.setup.window_cycles = 10;
    // The two inputs differ on purpose: if the default were copied over the test's own input, as
    // for a live test, the name would change.
    putFixedField(app.setup.test_input.EUT, "Replayed EUT");
    putFixedField(app.setup.default_input.EUT, "Default EUT");
    state.SetupStored = true;
    // The replayed test's number and rated values come from app.ini, and the checks expect them in
    // CurrentTestNum and FixedValue1.
    app.ini.test_number = 42;
    app.ini.fixed_value1[0] = 310;
    // An out-of-range value in the form is not checked for a replay.
    form().txtpower[0].setEnabled(true);
    form().txtpower[0].setText("5000");
    ASSERT_TRUE(acceptance.ByPass("File"));

    EXPECT_TRUE(state.SetupStored);
    EXPECT_EQ(getFixedField(app.setup.test_input.EUT), "Replayed EUT");
    EXPECT_EQ(app.CurrentTestNum, 42);
    EXPECT_EQ(state.FixedValue1[0], 310.0f);
    // A replay makes no FixedValuesAccepted call, and passes 0 instead of -1 to
    // DisplayFreqClicked.
    const std::vector<std::string> expected{"DisplayFreqClicked 0", "Ini frmGraphics", "show frmGraphics"};
    EXPECT_EQ(services.calls, expected);
    EXPECT_EQ(services.windowCaption, "Replay an Earlier Test -- Class D Edition 5.0 Harmonics Test");
}

// A Class C setup file with "Rated I(fund)" ticked, taken over as the main
// window takes a file over. Its stored rated current and power factor are
// those the test is accepted with; one that a file saved before any
// fixed-value run holds as 0 (none stored) is the box's own, 1.000 as the
// form opens, so that such a file is accepted as it always was.
struct FileRatedCase {
    const char* name;
    // The first pair is what the file holds for all three phases, the second what the test must be
    // accepted with.
    float storedCurrent, storedFactor;
    float current, factor;
};

class FileRatedValues : public SetupAcceptanceTest, public ::testing::WithParamInterface<FileRatedCase> {};

TEST_P(FileRatedValues, AreAcceptedWithTheSetupFile)
{
    const FileRatedCase& c = GetParam();
    SetupFileContent content;
    content.setup = initialSetup();
    content.setup.test_cat = 1;
    content.setup.test_class = 2;
    content.setup.C_Fixed = 1;
    content.fixedValue1 = {c.storedCurrent, c.storedCurrent, c.storedCurrent};
    content.fixedValue2 = {c.storedFactor, c.storedFactor, c.storedFactor};
    std::filesystem::path file = folder.path() / "Steady_C.harlo_setup";
    // The values pass through a real file and the same load that the program uses, so writing,
    // reading and accepting are tested together.
    ASSERT_TRUE(SetupTextFile::save(content, file).ok);
    ASSERT_TRUE(SetupFile("Load", file, app, state));
    // ByPass is called with no setup form open, as after taking over a file.
    app.SetupFormOpen = false;

    ASSERT_TRUE(acceptance.ByPass("File")) << "no message: the prompt takes none";
    EXPECT_EQ(acceptance.FixedCheckResult, 0);
    for (std::size_t phase = 0; phase < 3; ++phase) {
        EXPECT_EQ(state.FixedValue1[phase], c.current) << phase;
        EXPECT_EQ(state.FixedValue2[phase], c.factor) << phase;
    }
    EXPECT_TRUE(services.called("show frmGraphics"));
}

// Current and power factor are replaced independently: with 2.5 and 0 stored, the current stays
// 2.5 and only the factor becomes 1.
const FileRatedCase fileRatedCases[] = {
    {"NoneStored", 0.0f, 0.0f, 1.0f, 1.0f},
    {"BothStored", 0.35f, 0.9f, 0.35f, 0.9f},
    {"OnlyTheCurrentStored", 2.5f, 0.0f, 2.5f, 1.0f},
    {"OnlyThePowerFactorStored", 0.0f, 0.95f, 1.0f, 0.95f},
};

INSTANTIATE_TEST_SUITE_P(EveryCombination, FileRatedValues, ::testing::ValuesIn(fileRatedCases),
                         [](const ::testing::TestParamInfo<FileRatedCase>& info) { return info.param.name; });

// A flicker setup file taken over as the main window takes one over: its
// Test Params alone choose the test. The limit-set flags of the impedance
// and air-conditioner lines are written from them, so a file with only the
// flags runs the ordinary test its Test Params name.
struct FlickerKeysCase {
    const char* name;
    int16_t parameters, inrushFlag, dmaxFlag; // as the file holds them
    int16_t inrush, dmax24;                   // as the test takes them
    const char* title;
    bool instructions;
};

class FlickerFileKeys : public SetupAcceptanceTest, public ::testing::WithParamInterface<FlickerKeysCase> {};

TEST_P(FlickerFileKeys, TestParamsAloneChooseTheTest)
{
    const FlickerKeysCase& c = GetParam();
    SetupFileContent content;
    content.setup = initialSetup();
    content.setup.test_cat = 2;
    content.setup.Test_Params = c.parameters;
    content.setup.JPNLT2535W = c.inrushFlag;
    // The file content keeps this flag outside the setup record; loading places it in
    // app.setup.air_cond, as checked below.
    content.Air_Conditioner = c.dmaxFlag;
    std::filesystem::path file = folder.path() / "Flicker.harlo_setup";
    ASSERT_TRUE(SetupTextFile::save(content, file).ok);
    ASSERT_TRUE(SetupFile("Load", file, app, state));
    // Makes sure that the flags really arrived from the file. Without this, the zeros expected
    // later could come from a flag lost in loading.
    ASSERT_EQ(app.setup.JPNLT2535W, c.inrushFlag);
    ASSERT_EQ(app.setup.air_cond, c.dmaxFlag);
    app.SetupFormOpen = false;

    ASSERT_TRUE(acceptance.ByPass("File"));
    EXPECT_EQ(app.setup.JPNLT2535W, c.inrush);
    EXPECT_EQ(app.setup.air_cond, c.dmax24);
    EXPECT_EQ(services.windowCaption, std::string("Perform a New Flicker Test -- ") + c.title);
    EXPECT_EQ(services.called("instructions"), c.instructions);
}

// The first three rows have flags that contradict the parameters and must be cleared; the next two
// have parameters without flags, which must be set. Instructions appear only for parameters 3 and
// 4.
const FlickerKeysCase flickerKeysCases[] = {
    {"OnlyTheInrushFlag", 0, 1, 0, 0, 0, "All parameters", false},
    {"OnlyTheDmaxFlag", 1, 0, 1, 0, 0, "parameter list 1", false},
    {"BothFlags", 2, 1, 1, 0, 0, "parameter list 2", false},
    {"InrushTestParams", 3, 0, 0, 1, 0, "InRush Current Test", true},
    {"DmaxTestParams", 4, 0, 0, 0, 1, "24 dmax Test", true},
    {"InrushTestParamsWithItsFlag", 3, 1, 0, 1, 0, "InRush Current Test", true},
};

INSTANTIATE_TEST_SUITE_P(FlagsAndParams, FlickerFileKeys, ::testing::ValuesIn(flickerKeysCases),
                         [](const ::testing::TestParamInfo<FlickerKeysCase>& info) { return info.param.name; });

TEST_F(SetupAcceptanceTest, TestNumberWindowComesBackWhileANumberIsAwaited)
{
    services.numberRequested = true;
    ASSERT_TRUE(acceptance.OK());
    // The number window must come after the test window has been shown, so it has to be the last
    // call.
    EXPECT_EQ(services.calls.back(), "test number window");
}

struct TitleCase {
    int16_t category, testClass, cd, limitType, interharmonics, window;
    const char* title;
};

TEST(SetupTitles, HarmonicsTitleTakesTheFirstRowThatApplies)
{
    // A window other than 10 or 12 cycles decides first: the second row has the 5 W to 25 W option
    // and interharmonics set, but its title mentions neither. Within that option, limit types 0
    // and 1 give the range from 5 W, and 2 and 3 the one up to 25 W. The spacing differs between
    // rows and is compared exactly.
    const TitleCase cases[] = {
        {0, 1, 0, 0, 0, 16, " -- Class B Steady State Harmonics Test"},
        {1, 3, 1, 0, 1, 20, " -- Class D Transitory Harmonics Test"},
        {1, 0, 0, 0, 0, 10, " -- Class A Edition 5.0 Harmonics Test"},
        {1, 2, 0, 1, 1, 12, " -- Class C Edition 5.0 Harmonics Test (Included Inter-Harmonics)"},
        {1, 2, 1, 0, 1, 10, " -- Class C ( >=5W and <= 25W )   Harmonics Test (Included Inter-Harmonics)"},
        {1, 2, 1, 1, 0, 10, " -- Class C ( >=5W and <= 25W )  Harmonics Test"},
        {1, 2, 1, 2, 0, 10, " -- Class C ( <= 25W )  Harmonics Test"},
        {1, 2, 1, 3, 1, 12, " -- Class C ( <= 25W )  Harmonics Test (Included Inter-Harmonics)"},
    };
    for (const TitleCase& c : cases) {
        setup_struct s{};
        s.test_cat = c.category;
        s.test_class = c.testClass;
        s.CD_Fixed = c.cd;
        s.Limit_Type = c.limitType;
        s.interharm_on = c.interharmonics;
        s.window_cycles = c.window;
        EXPECT_EQ(harmonicsTitle(s), c.title);
    }
}

TEST(SetupTitles, FlickerTitleNamesTheTest)
{
    struct Case {
        int16_t inrush, dmax24, parameters;
        const char* title;
    };
    // The flags come before the parameters, and inrush before 24 dmax: with both flags set and
    // parameters 0, the title names the inrush test. With both flags at 0 the parameters decide,
    // so 3 and 4 give the same titles as the flags.
    for (const Case& c : {Case{1, 1, 0, "InRush Current Test"}, Case{0, 1, 0, "24 dmax Test"},
                          Case{0, 0, 0, "All parameters"}, Case{0, 0, 1, "parameter list 1"},
                          Case{0, 0, 2, "parameter list 2"}, Case{0, 0, 3, "InRush Current Test"},
                          Case{0, 0, 4, "24 dmax Test"}}) {
        setup_struct s{};
        s.JPNLT2535W = c.inrush;
        s.air_cond = c.dmax24;
        s.Test_Params = c.parameters;
        EXPECT_EQ(flickerTitle(s), c.title);
    }
}

} // namespace
} // namespace harlo::testing
