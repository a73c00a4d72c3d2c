/*
 * Drives SetupFormModel from code, by selecting options and setting boxes, and reads back which
 * controls end up enabled, visible, ticked or captioned. The fixture gives the model two links, a
 * pointer to dimmerTest and a callback that records dmax writes, and installs a scripted prompt
 * that records explanations. A rule's effects therefore show either on the form's controls or in
 * the fixture's members. The table-driven tests build a new model for each case, so that ticks and
 * selections from one case cannot reach the next.
 */
#include "Prompt.h"
#include "SetupFormModel.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace harlo {
namespace {

using F = SetupFormModel;

// The setup form's model with its dmax writes and the explanations it shows
// recorded.
class SetupFormRulesTest : public ::testing::Test {
protected:
    SetupFormRulesTest()
    {
        // section('"', 1, 1) keeps the text between the first and second double quote of a
        // prompt's description, so the tests compare just the quoted title. A description without
        // quotes is recorded as an empty string, which still counts as one explanation.
        auto scripted = std::make_unique<ScriptedPrompt>([this](const QString& description) {
            explanations.push_back(description.section('"', 1, 1).toStdString());
        });
        Prompt::install(std::move(scripted));
        form = std::make_unique<SetupFormModel>(
            SetupFormLinks{&dimmerTest, [this](float percent) { dmaxWrites.push_back(percent); }});
    }
    // The scripted prompt's callback writes into explanations, so it is replaced in the destructor
    // body, while the fixture's members still exist.
    ~SetupFormRulesTest() override { Prompt::install(nullptr); }

    // Which of the six rated-value boxes are enabled, as "010010".
    std::string enabledBoxes() const
    {
        // Characters follow the index order of chkFixed: the leftmost is box 0, so "010010" means
        // that boxes 1 and 4 are enabled.
        std::string flags;
        for (const CheckBox& box : form->chkFixed)
            flags += box.enabled() ? '1' : '0';
        return flags;
    }
    // Uses the same order as enabledBoxes, so the two strings can be compared position by
    // position.
    std::string tickedBoxes() const
    {
        std::string flags;
        for (const CheckBox& box : form->chkFixed)
            flags += box.ticked() ? '1' : '0';
        return flags;
    }

    // The model reads and writes this variable through the pointer in its links; a test sets it to
    // play the stored value and reads it to see what the model wrote back.
    int16_t dimmerTest = 0;
    std::vector<float> dmaxWrites;
    std::vector<std::string> explanations;
    // Declared last and so destroyed first: the links inside the model refer to dimmerTest and,
    // through the callback, to dmaxWrites.
    std::unique_ptr<SetupFormModel> form;
};

TEST_F(SetupFormRulesTest, ClassDecidesWhichRatedValueBoxesAreOffered)
{
    struct Case {
        int testClass;
        bool threePhase;
        const char* enabled; // boxes 0 to 5
    };
    const Case cases[] = {
        {0, false, "000001"},
        {1, false, "000000"},
        {2, false, "101100"}, // "Rated I(fund)", the 25 W option (IEC window) and "Dimmer Test"
        {2, true, "100100"},  // no 25 W option on a three-phase load
        {3, false, "010010"},
    };
    for (const Case& c : cases) {
        // The dmax callback is left empty, as this test looks only at the boxes.
        form = std::make_unique<SetupFormModel>(SetupFormLinks{&dimmerTest, {}});
        form->applyLoad(true);
        if (c.threePhase)
            form->OptLoad.select(2);
        // Another class is selected first, so that the second select moves the selection whatever
        // class a new model starts with: class 0 is reached through 1, class 2 through 0.
        form->OptTClass.select(c.testClass == 0 ? 1 : 0);
        form->OptTClass.select(c.testClass);
        EXPECT_EQ(enabledBoxes(), c.enabled) << "class " << c.testClass << (c.threePhase ? " three-phase" : "");
        // Offering a box does not tick it. For class 2 this relies on dimmerTest being 0, because
        // a stored 1 would tick the dimmer test as soon as the class is selected.
        EXPECT_EQ(tickedBoxes(), "000000");
    }
}

TEST_F(SetupFormRulesTest, DimmerTestGoesWithTheRatedCurrent)
{
    form->OptTClass.select(2);
    form->box(F::DimmerTest).setValue(1);
    EXPECT_TRUE(form->ticked(F::RatedIfund)) << "ticking the dimmer test ticks the rated current";
    EXPECT_TRUE(form->txtIfund.enabled());
    EXPECT_FALSE(form->box(F::Class25W).enabled());
    // Set by hand so that the 0 expected after leaving class 2 can only come from the model
    // writing through its link.
    dimmerTest = 1;
    for (int other : {0, 1, 3}) {
        form->OptTClass.select(2);
        // Both boxes are set explicitly in each round, so leaving the class has two ticks to clear
        // however the previous round ended.
        form->box(F::RatedIfund).setValue(1);
        form->box(F::DimmerTest).setValue(1);
        form->OptTClass.select(other);
        EXPECT_FALSE(form->ticked(F::RatedIfund)) << other;
        EXPECT_FALSE(form->ticked(F::DimmerTest)) << other;
        EXPECT_EQ(dimmerTest, 0) << other;
        // Puts the stored value back for the next round and, after the last one, for the check
        // below that class 2 ticks the box from it.
        dimmerTest = 1;
    }
    form->OptTClass.select(2);
    EXPECT_TRUE(form->ticked(F::DimmerTest)) << "Class C takes the stored dimmer test";
}

TEST_F(SetupFormRulesTest, RatedValueBoxesOpenTheirEntries)
{
    // One change to one box and the complete state expected after it. The steps of a case share
    // one model, so each builds on the state that the step before it left.
    struct Step {
        F::FixedBox box;
        int value;
        const char* enabled;        // boxes 0 to 5 afterwards
        bool power, current, airConditionerPower;
        const char* explanation;    // nullptr: none
    };
    struct Case {
        int testClass;
        bool japanese;
        std::vector<Step> steps;
    };
    // Each tick is followed by its removal, which must give back what the tick took away. In class
    // 3, ticking RatedPower turns "010010" into "010000", so the other option is locked out, and
    // unticking it returns "010010".
    const Case cases[] = {
        {3, false,
         {{F::RatedPower, 1, "010000", true, false, false, "Class D for Rated Power"},
          {F::RatedPower, 0, "010010", false, false, false, nullptr},
          {F::Vsd, 1, "000010", true, false, false, "Class D for Refrigerators and freezers with VSD"},
          {F::Vsd, 0, "010010", false, false, false, nullptr}}},
        {2, false,
         {{F::RatedIfund, 1, "100100", false, true, false, nullptr},
          {F::RatedIfund, 0, "101100", false, false, false, nullptr},
          {F::Class25W, 1, "001000", false, false, false, nullptr},
          {F::Class25W, 0, "101100", false, false, false, nullptr}}},
        {0, true,
         {{F::AirConditioner, 1, "000001", false, false, true, nullptr},
          {F::AirConditioner, 0, "000001", false, false, false, nullptr}}},
    };
    for (const Case& c : cases) {
        form = std::make_unique<SetupFormModel>(SetupFormLinks{&dimmerTest, {}});
        // The air-conditioner box is shown only under limit 1, so its case runs with that limit.
        if (c.japanese)
            form->OptTLimit.select(1);
        form->OptTClass.select(c.testClass == 0 ? 1 : 0);
        form->OptTClass.select(c.testClass);
        for (const Step& step : c.steps) {
            // Drops what selecting the class or an earlier step may have explained, leaving only
            // this step's text to compare.
            explanations.clear();
            form->box(step.box).setValue(step.value);
            SCOPED_TRACE("class " + std::to_string(c.testClass) + " box " + std::to_string(step.box) + " value " +
                         std::to_string(step.value));
            EXPECT_EQ(enabledBoxes(), step.enabled);
            EXPECT_EQ(form->txtpower[0].enabled(), step.power);
            EXPECT_EQ(form->txtIfund.enabled(), step.current);
            EXPECT_EQ(form->txtpfactor.enabled(), step.current);
            EXPECT_EQ(form->txtpower[1].enabled(), step.airConditionerPower);
            // The whole list is compared, so a step without an explanation must raise none and a
            // step with one must raise it exactly once.
            EXPECT_EQ(explanations, step.explanation ? std::vector<std::string>{step.explanation}
                                                     : std::vector<std::string>{});
        }
    }
}

// Checks that the result depends on the final pair of choices and not on the order in which they
// were made.
TEST_F(SetupFormRulesTest, CategoryAndLimitDecideTheStandardAndTheImpedanceBox)
{
    struct Case {
        int category, limit;
        const char* standard;
        bool impedanceOffered, airConditionerShown, harmonicsFrame;
    };
    // The columns follow different inputs: the air conditioner depends on the limit alone, the
    // harmonics frame on the category alone, and the impedance box needs category 1 together with
    // limit 1. In category 2 the limit does not change the standard.
    const Case cases[] = {
        {1, 0, "IEC 61000-3-2:2018/AMD1:2020", false, false, true},
        {1, 1, "JIS C 61000-3-2:2019", true, true, true},
        {2, 0, "IEC 61000-3-3:2013/AMD1:2017", false, false, false},
        {2, 1, "IEC 61000-3-3:2013/AMD1:2017", false, true, false},
    };
    for (const Case& c : cases) {
        for (bool limitFirst : {false, true}) {
            form = std::make_unique<SetupFormModel>(SetupFormLinks{&dimmerTest, {}});
            // Passes through the other category before settling, so both choices are real changes
            // even if the model already stood at the wanted one.
            auto category = [&] {
                form->OptTCat.select(c.category == 1 ? 2 : 1);
                form->OptTCat.select(c.category);
            };
            auto limit = [&] {
                form->OptTLimit.select(c.limit == 0 ? 1 : 0);
                form->OptTLimit.select(c.limit);
            };
            limitFirst ? (limit(), category()) : (category(), limit());
            SCOPED_TRACE("category " + std::to_string(c.category) + " limit " + std::to_string(c.limit) +
                         (limitFirst ? " limit first" : " category first"));
            EXPECT_EQ(form->Label3.caption(), c.standard);
            EXPECT_EQ(form->lblHarmImpIncl.enabled(), c.impedanceOffered);
            EXPECT_EQ(form->box(F::AirConditioner).visible(), c.airConditionerShown);
            EXPECT_EQ(form->txtpower[1].visible(), c.airConditionerShown);
            EXPECT_EQ(form->fraHarmClass.visible(), c.harmonicsFrame);
            // The two class frames replace each other: exactly one of them is visible in each
            // case.
            EXPECT_EQ(form->FraFlickerClass.visible(), !c.harmonicsFrame);
            EXPECT_EQ(form->OptFreq.option(1).enabled(), c.harmonicsFrame);
            EXPECT_EQ(form->chkInterH.enabled(), c.harmonicsFrame);
        }
    }
}

TEST_F(SetupFormRulesTest, FlickerFromTheMouseSelectsFiftyHertzAndFromCodeKeepsTheFrequency)
{
    form->OptFreq.select(1);
    form->OptTCat.select(2);
    // Selection by code only disables the second frequency and leaves it selected, so an option
    // can be selected and disabled at the same time.
    EXPECT_EQ(form->OptFreq.selected(), 1);
    EXPECT_FALSE(form->OptFreq.option(1).enabled());
    form->OptTCat.select(1);
    form->OptTCat.select(2);
    // The selects above leave the frequency at 1; it is the mouse handler that moves it to 0.
    form->OptTCat_MouseUp(2);
    EXPECT_EQ(form->OptFreq.selected(), 0);
}

TEST_F(SetupFormRulesTest, SteadyStateAndTheIecWindowLeadToHarmonics)
{
    // The option is enabled by hand to make it selectable; the check below shows that the model
    // disables it again once it has moved the selection to 1.
    form->OptTCat.option(0).setEnabled(true);
    form->OptTCat.select(0);
    EXPECT_EQ(form->OptTCat.selected(), 1) << "steady-state harmonics chosen by code ends as harmonics";
    EXPECT_FALSE(form->OptTCat.option(0).enabled());

    form->OptTCat.select(2);
    form->OptCycle.select(0);
    EXPECT_EQ(form->OptTCat.selected(), 2);
    // Selected while flicker is still chosen, so that the 25 W box can be checked as soon as the
    // cycle change brings the category back to 1.
    form->OptTClass.select(2);
    form->OptCycle.select(1);
    EXPECT_EQ(form->OptTCat.selected(), 1);
    EXPECT_TRUE(form->chkInterH.enabled());
    EXPECT_TRUE(form->box(F::Class25W).enabled());
}

TEST_F(SetupFormRulesTest, ThreePhaseLoadTakesAwayTheSingleLoadTests)
{
    form->applyLoad(true);
    form->OptTCat.select(2);
    // Selects one of the two parameters that a three-phase load disables, so the model has to move
    // the selection to 0 as well as disable the options.
    form->OptTParam.select(4);
    form->OptLoad.select(2);
    EXPECT_FALSE(form->OptTParam.option(3).enabled());
    EXPECT_FALSE(form->OptTParam.option(4).enabled());
    EXPECT_EQ(form->OptTParam.selected(), 0);
    form->OptLoad.select(0);
    EXPECT_TRUE(form->OptTParam.option(3).enabled());
    EXPECT_TRUE(form->OptTParam.option(4).enabled());

    form->OptTCat.select(1);
    form->OptTClass.select(2);
    // Ticked first, because the load change must also clear the tick; returning to single phase is
    // checked to offer the box again.
    form->box(F::Class25W).setValue(1);
    form->OptLoad.select(2);
    EXPECT_FALSE(form->box(F::Class25W).enabled());
    EXPECT_FALSE(form->ticked(F::Class25W));
    form->OptLoad.select(0);
    EXPECT_TRUE(form->box(F::Class25W).enabled());
}

TEST_F(SetupFormRulesTest, LoadWithoutAThreePhaseSystemSelectsSinglePhase)
{
    form->OptLoad.select(2);
    // Set after the load selection, so the tick expected at the end must come from applyLoad
    // reading the linked variable.
    dimmerTest = 1;
    form->applyLoad(false);
    EXPECT_FALSE(form->OptLoad.option(2).enabled());
    EXPECT_EQ(form->OptLoad.selected(), 0);
    EXPECT_FALSE(form->box(F::AirConditioner).visible()) << "European limit at load";
    EXPECT_EQ(form->box(F::DimmerTest).value(), 1);
}

TEST_F(SetupFormRulesTest, OtherVoltageBoxOnlyForTheOtherVoltage)
{
    // Returns to 2 in between, so that the box is seen closing on the way to both other choices.
    for (auto [choice, enabled] : {std::pair{2, true}, {0, false}, {2, true}, {1, false}}) {
        form->OptVoltage.select(choice);
        EXPECT_EQ(form->txtVoltage.enabled(), enabled) << choice;
    }
}

TEST_F(SetupFormRulesTest, DmaxLimitFollowsTheTestParametersAndIsWrittenOnChange)
{
    // Parameter 4 writes 7.0 and parameter 1 writes 4.0; parameter 2 asks for 4.0 again and adds
    // nothing, which leaves two entries for three selections.
    form->OptTCat.select(2);
    form->OptTParam.select(4);
    form->OptTParam.select(1);
    form->OptTParam.select(2); // the list is at "4%" already: nothing more is written
    const std::vector<float> expected{7.0f, 4.0f};
    EXPECT_EQ(dmaxWrites, expected);
    dmaxWrites.clear();
    // Starts away from position 3, where the list already stands at 4.0, so each of the four steps
    // is a change and writes once. Position 0 gives 7.0, 1 gives 6.0, 2 gives 5.32 and 3 gives
    // 4.0.
    for (int position : {1, 2, 0, 3})
        form->Dmax.setIndex(position);
    const std::vector<float> every{6.0f, 5.32f, 7.0f, 4.0f};
    EXPECT_EQ(dmaxWrites, every);
}

// Rules select options and set boxes themselves and so set off further rules; this checks that
// such chains come to an end from whatever state the loops reach.
TEST_F(SetupFormRulesTest, SettingEveryOptionFromCodeEnds)
{
    int changes = 0;
    form->setObserver([&] { ++changes; });
    form->applyLoad(true);
    for (int round = 0; round < 3; ++round) {
        for (OptionGroup* group : {&form->OptTCat, &form->OptTClass, &form->OptCycle, &form->OptFreq,
                                   &form->OptVoltage, &form->OptTLimit, &form->OptLoad, &form->OptTParam}) {
            for (int i = 0; i < group->count(); ++i) {
                // Enables options that the rules may have disabled, so that combinations the form
                // would not offer are tried too.
                group->option(i).setEnabled(true);
                group->select(i);
            }
        }
        for (int value : {1, 0, 1})
            for (CheckBox& box : form->chkFixed)
                box.setValue(value);
        form->lblHarmImpIncl.setValue(round % 2);
    }
    // Every rule ran and came back: a bounded number of changes.
    EXPECT_GT(changes, 100);
    // A cycle that never ended would not reach this line; the upper bound catches rules that
    // settle only after far too many changes, and the lower one shows that the observer was really
    // called.
    EXPECT_LT(changes, 5000);
}

TEST_F(SetupFormRulesTest, NumberBoxesTakeOnlyDigitsBackspaceAndThePoint)
{
    for (const TextBox* box : {&form->txtCycles, &form->txtVoltage, &form->txttestSetup[4], &form->txttestSetup[5]}) {
        for (char key : {'a', '-', ',', ' ', '+', 'e'})
            EXPECT_FALSE(form->keyAccepted(*box, key)) << key;
        for (char key : {'0', '9', '.', '\b'})
            EXPECT_TRUE(form->keyAccepted(*box, key)) << key;
    }
    // The filter belongs to the four boxes above; the first test text and the first power box take
    // other characters as well.
    EXPECT_TRUE(form->keyAccepted(form->txttestSetup[0], '-'));
    EXPECT_TRUE(form->keyAccepted(form->txtpower[0], 'x'));
}

} // namespace
} // namespace harlo
