/*
 * Checks the form for the fixed rated values: which boxes it shows, which entries let it close,
 * and where the values go. Boxes 0 to 2 hold the first value of the three phases, and boxes 3 to 5
 * the second one, the power factor that belongs to a rated current. Opened through the additional
 * setup dialog, the form takes its layout from the setup form; opened from the menu or for a
 * measurement, it reads app.setup. OK passes the values on to FixedValue1 and FixedValue2 in the
 * state and to the boxes of the setup form.
 */
#include "LimitFields.h"
#include "SubsystemFixture.h"

namespace harlo::testing {
namespace {

using F = SetupFormModel;
namespace lf = db::limits::field;

class FixedValuesTest : public SubsystemTest {
protected:
    FixedValuesTest()
    {
        // The power cases below depend on these bounds: 1000 is refused as rated power because it
        // lies above 600.
        setMisc({{lf::ClassDMinPower, 75}, {lf::ClassDMaxPower, 600}});
        setup.FileAction(1);
    }

    // Opens the form from the additional setup dialog with the setup form
    // at the class and option given.
    FixedValuesModel& openFromSetup(int testClass, F::FixedBox box, bool perPhase)
    {
        form().OptTLimit.select(1);
        form().OptTClass.select(testClass);
        // Load 2 makes the choice between one value and values per phase available in the dialog
        // opened below.
        form().OptLoad.select(2);
        form().box(box).setValue(1);
        form().ComTestSetup_Click(F::AdditionalSetup);
        // The choice has to be made before cmdEnterValue_Click, because the values form lays out
        // its boxes when it opens.
        setup.forms.additionalSetup()->optFixedChoice.select(perPhase ? 1 : 0);
        setup.forms.additionalSetup()->cmdEnterValue_Click();
        return *setup.forms.fixedValues();
    }

    // Gives one digit per box in index order, so "100100" means that box 0 and box 3 are shown,
    // one value and one factor.
    std::string visibleBoxes(const FixedValuesModel& values) const
    {
        std::string flags;
        for (const TextBox& box : values.txtFixedValues)
            flags += box.visible() ? '1' : '0';
        return flags;
    }
};

struct BoundCase {
    const char* name;
    int testClass;
    F::FixedBox box;
    const char* value;
    const char* factor;
    const char* message; // nullptr: accepted
};

class FixedValueBounds : public FixedValuesTest, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(FixedValueBounds, DecideWhetherTheFormCloses)
{
    const BoundCase& c = GetParam();
    FixedValuesModel& values = openFromSetup(c.testClass, c.box, false);
    values.txtFixedValues[0].setText(c.value);
    // Box 3 is filled for every case, also where the layout has no power factor; those cases pass
    // "1".
    values.txtFixedValues[3].setText(c.factor);
    // An answer is queued only where a message is expected.
    if (c.message)
        prompt->answer(PromptAnswer::Ok);
    values.cmdOK_Click(0);
    EXPECT_EQ(values.open, c.message != nullptr);
    if (c.message) {
        EXPECT_EQ(promptTexts().back(), c.message);
        EXPECT_EQ(prompt->records().back().title, "Attention!");
    }
}

// The bounds themselves are refused. For an air conditioner 600 is the lower bound, so 600 fails
// and 600.5 passes, while for rated power 600 is the upper one. The power factor has to be above
// 0.85 here, although the setup form itself accepts values down to 0.1.
const BoundCase boundCases[] = {
    {"PowerAboveMaximum", 3, F::RatedPower, "1000", "1", "\"Rated Power\" Entered values out of range"},
    {"PowerInside", 3, F::RatedPower, "599", "1", nullptr},
    {"PowerNotANumber", 3, F::Vsd, "abc", "1", "\"Rated Power\" Invalid entry, Please try again"},
    {"AirConditionerAtMaximum", 0, F::AirConditioner, "600", "1", "\"Rated Power\" Entered values out of range"},
    {"AirConditionerAboveMaximum", 0, F::AirConditioner, "600.5", "1", nullptr},
    {"CurrentAtUpperBound", 2, F::RatedIfund, "16.0", "1", "\"Rated I(fund)\" Entered values out of range"},
    {"CurrentInside", 2, F::RatedIfund, "15.99", "1.0", nullptr},
    {"FactorAtLowerBound", 2, F::RatedIfund, "1", "0.85", "\"Rated PF\" Entered values out of range"},
    {"FactorNotANumber", 2, F::RatedIfund, "1", "", "\"Rated PF\" Invalid entry, Please try again"},
};

INSTANTIATE_TEST_SUITE_P(Bounds, FixedValueBounds, ::testing::ValuesIn(boundCases),
                         [](const ::testing::TestParamInfo<BoundCase>& info) { return info.param.name; });

TEST_F(FixedValuesTest, OutOfRangeValuesAreKeptAndPassedOn)
{
    FixedValuesModel& values = openFromSetup(3, F::RatedPower, false);
    values.txtFixedValues[0].setText("1000");
    prompt->answer(PromptAnswer::Ok);
    values.cmdOK_Click(0);
    EXPECT_TRUE(values.open);
    // An out-of-range number is still stored, and the single entry is copied to all three phases.
    // The form stays open for a correction.
    EXPECT_EQ(state().FixedValue1, (std::array<float, 3>{1000, 1000, 1000}));
    EXPECT_EQ(values.txtFixedValues[2].text(), "1000");
    EXPECT_EQ(form().txtpower[0].text(), "1000");
}

TEST_F(FixedValuesTest, ValuesPerPhaseChangeOnlyWhenEveryBoxHoldsANumber)
{
    state().FixedValue1 = {1, 2, 3};
    FixedValuesModel& values = openFromSetup(3, F::RatedPower, true);
    EXPECT_EQ(visibleBoxes(values), "111000");
    values.txtFixedValues[0].setText("100");
    values.txtFixedValues[1].setText("110");
    // One empty box refuses the whole set: the 100 and 110 already typed must not reach the state,
    // which keeps 1, 2 and 3. This differs from an out-of-range number, which is stored.
    values.txtFixedValues[2].setText("");
    prompt->answer(PromptAnswer::Ok);
    values.cmdOK_Click(0);
    EXPECT_EQ(promptTexts().back(), "\"Rated Power\" Invalid entry, Please try again");
    EXPECT_EQ(state().FixedValue1, (std::array<float, 3>{1, 2, 3}));
    values.txtFixedValues[2].setText("120");
    // No answer is queued for this second OK, as it should close without a message.
    values.cmdOK_Click(0);
    EXPECT_FALSE(values.open);
    EXPECT_EQ(state().FixedValue1, (std::array<float, 3>{100, 110, 120}));
}

TEST_F(FixedValuesTest, CurrentLayoutPassesCurrentAndFactorToTheSetupForm)
{
    state().FixedValue1 = {0.35f, 0, 0};
    state().FixedValue2 = {0.9f, 0, 0};
    FixedValuesModel& values = openFromSetup(2, F::RatedIfund, false);
    // With one value for all phases, only the first box of each group shows: the current in box 0
    // and its power factor in box 3.
    EXPECT_EQ(visibleBoxes(values), "100100");
    EXPECT_TRUE(values.lblFValue1[0].visible());
    EXPECT_TRUE(values.lblFValue1[1].visible());
    EXPECT_FALSE(values.lblFValue1[2].visible());
    EXPECT_EQ(values.txtFixedValues[0].text(), "0.35");
    EXPECT_EQ(values.txtFixedValues[3].text(), "0.9");
    values.txtFixedValues[0].setText("2.5");
    values.txtFixedValues[3].setText("0.95");
    values.cmdOK_Click(0);
    EXPECT_FALSE(values.open);
    EXPECT_EQ(form().txtIfund.text(), "2.5");
    EXPECT_EQ(form().txtpfactor.text(), "0.95");
    EXPECT_EQ(state().FixedValue2, (std::array<float, 3>{0.95f, 0.95f, 0.95f}));
}

TEST_F(FixedValuesTest, LayoutFromTheRecordForTheMenuAndTheMeasurement)
{
    // Drops the setup form, so that the layout can only come from the record fields set below.
    setup.FileAction(3);
    app.setup.test_class = 2;
    app.setup.C_Fixed = 1;
    app.setup.Fix_option = 1;
    state().FixedValue1 = {1.0f, 1.1f, 1.2f};
    setup.showFixedValuesFromMenu();
    FixedValuesModel* values = setup.forms.fixedValues();
    EXPECT_FALSE(setup.forms.setupFormLoaded()) << "the menu's form reads the record";
    // Class 2 needs a current and a power factor, and Fix_option 1 asks for each phase, which
    // makes all six boxes visible.
    EXPECT_EQ(visibleBoxes(*values), "111111");
    EXPECT_TRUE(values->cmdOK[0].visible());
    values->cmdOK_Click(1);
    EXPECT_FALSE(values->open);

    // Class 3 has a power value only, so the second group disappears. In "Got Fixed" mode both
    // buttons are hidden as well, and the boxes show the values held in the state.
    app.setup.test_class = 3;
    setup.forms.showFixedValues("Got Fixed");
    values = setup.forms.fixedValues();
    EXPECT_EQ(visibleBoxes(*values), "111000");
    EXPECT_FALSE(values->cmdOK[0].visible());
    EXPECT_FALSE(values->cmdOK[1].visible());
    EXPECT_EQ(values->txtFixedValues[1].text(), "1.1");
}

} // namespace
} // namespace harlo::testing
