/*
 * Checks how LoadSetup fills the form and the program's state from its three sources: "Database"
 * reads the setup of a stored test, while "Temp" and "File" take the record already in app.setup.
 * A typical test sets the form, stores it with storeFormSetup, links it to a test number with
 * addTest, unloads the form, and then loads and compares. Unloading matters because a form that
 * stayed loaded would still show the values under test. The tests share app, state, the database
 * and the scripted prompt with the base fixture.
 */
#include "SetupFixture.h"
#include "SetupRecord.h"
#include "Text.h"

#include <cstring>

namespace harlo::testing {
namespace {

using F = SetupFormModel;

class SetupLoadingTest : public SetupTest {
protected:
    // -1 names no particular test, in which case a database load takes the last test that has a
    // setup.
    SetupLoadingTest() { state.SelectedTest = -1; }

    // Stores the setup that the form shows and returns its number.
    int storeFormSetup()
    {
        // With the flag still set, the "Database" step would treat the setup as already stored and
        // write nothing. "Temp" has to come first, because it captures the form into app.setup,
        // from which the row is written.
        state.SetupStored = false;
        // EXPECT and not ASSERT, since googletest's fatal assertions need a function that returns
        // void.
        EXPECT_TRUE(setup.SaveSetup("Temp"));
        EXPECT_TRUE(setup.SaveSetup("Database"));
        return state.CurrentSetupNum;
    }

    // A setup of each class stored, and three tests numbered unlike their
    // positions: 101 with Class A, 102 with Class C, 103 with Class D.
    void storeThreeTests()
    {
        // Each class differs from the one stored just before it, so each call creates its own
        // setup instead of reusing the last row.
        for (auto [testNumber, testClass] : {std::pair{101, 0}, {102, 2}, {103, 3}}) {
            form().OptTClass.select(testClass);
            addTest(testNumber, storeFormSetup());
        }
        // Otherwise the form would still show class 3 and a load that did nothing could pass for
        // one of test 103.
        forms.unloadSetupForm();
    }

    // The fields the form shows, captured back into a record.
    setup_struct captured()
    {
        // Overwrites app.setup with the form's fields, so a caller that needs the old record must
        // copy it beforehand.
        EXPECT_TRUE(setup.SaveSetup("Temp"));
        return app.setup;
    }
};

TEST_F(SetupLoadingTest, EmptyTestListShowsADurationOfOneAndNothingElse)
{
    // An arbitrary number that must survive: with no tests stored, the load succeeds but has no
    // number to take over.
    app.CurrentTestNum = 5;
    ASSERT_TRUE(setup.LoadSetup("Database"));
    EXPECT_EQ(form().txttestSetup[5].text(), "1");
    EXPECT_EQ(form().txttestSetup[4].text(), "100");
    EXPECT_EQ(form().OptTClass.selected(), 0);
    EXPECT_EQ(app.CurrentTestNum, 5);
    EXPECT_EQ(state.LastSetupSource, "Database");
}

TEST_F(SetupLoadingTest, TheChosenTestIsFoundByItsNumber)
{
    storeThreeTests();
    // 102 is a test number and not a position, and it is not the last test, so neither a lookup by
    // row nor a fallback to the newest would give class 2.
    state.SelectedTest = 102;
    ASSERT_TRUE(setup.LoadSetup("Database"));
    EXPECT_EQ(form().OptTClass.selected(), 2);
    EXPECT_EQ(app.CurrentTestNum, 103) << "the current number is the last test's";

    forms.unloadSetupForm();
    state.SelectedTest = -1;
    ASSERT_TRUE(setup.LoadSetup("Database"));
    EXPECT_EQ(form().OptTClass.selected(), 3);
}

TEST_F(SetupLoadingTest, NumberSetByTheOperatorIsNotTakenForATest)
{
    addTest(500, std::nullopt); // only the highest test number, no test yet
    ASSERT_TRUE(setup.LoadSetup("Database"));
    EXPECT_EQ(form().txttestSetup[5].text(), "1");
    // An entry that only carries a number still sets the current test number, although no setup is
    // loaded for it.
    EXPECT_EQ(app.CurrentTestNum, 500);

    storeThreeTests();
    // Now the last entry has no setup. The load goes back to test 103 for the setup but takes 600
    // as the current number, so the two come from different rows.
    addTest(600, std::nullopt);
    ASSERT_TRUE(setup.LoadSetup("Database"));
    EXPECT_EQ(form().OptTClass.selected(), 3) << "the setup of test 103";
    EXPECT_EQ(app.CurrentTestNum, 600);
}

TEST_F(SetupLoadingTest, ATestOrSetupThatIsNotStoredLeavesTheFormAlone)
{
    storeThreeTests();
    addTest(104, std::nullopt);
    addTest(105, 9);
    // None of the stored tests uses class 1, so a failed load that touched the form would show.
    form().OptTClass.select(1);
    struct Case {
        int16_t test;
        const char* message;
    };
    // 2 would be a valid position but is no test number, 104 has no setup, and 105 points to setup
    // 9, which was not stored. A test chosen by its number is refused here, where the search for
    // the last test would pass over it.
    for (const Case& c : {Case{2, "Test 2 is not in the test database."},
                          Case{104, "The setup of test 104 is not in the test database."},
                          Case{105, "The setup of test 105 is not in the test database."}}) {
        state.SelectedTest = c.test;
        app.CurrentTestNum = 0;
        // The answer is queued before the call because LoadSetup shows its message while it runs.
        prompt->answer(PromptAnswer::Ok);
        EXPECT_FALSE(setup.LoadSetup("Database"));
        EXPECT_EQ(promptTexts().back(), c.message);
        EXPECT_EQ(form().OptTClass.selected(), 1);
        EXPECT_EQ(app.CurrentTestNum, 0);
    }
}

TEST_F(SetupLoadingTest, StoredSetupComesBackAsItWasEntered)
{
    form().OptTCat.select(1);
    form().OptTClass.select(3);
    form().box(F::Vsd).setValue(1);
    form().txtpower[0].setText("123.5");
    form().OptFreq.select(1);
    form().OptVoltage.select(2);
    form().txtVoltage.setText("200");
    form().OptTLimit.select(1);
    form().lblHarmImpIncl.setValue(1);
    form().OptLoad.select(2);
    form().OptTParam.select(2);
    form().txttestSetup[0].setText("Fridge");
    form().txttestSetup[4].setText("90");
    form().txttestSetup[5].setText("10.5");
    // These three are set directly in the record and not through the form; they must survive the
    // capture as well as the trip through the database.
    app.setup.Interface_method = 5;
    app.setup.save_code = 4;
    app.setup.filter_time = 2.5f;
    addTest(1, storeFormSetup());
    // Copied now, because app.setup is reset below and later overwritten by captured().
    const setup_struct stored = app.setup;

    forms.unloadSetupForm();
    // The form, the record and the entered values are all cleared, so what is found after the load
    // has come from the stored row.
    app.setup = initialSetup();
    state.FixedValue1 = {};
    state.SelectedTest = -1;
    ASSERT_TRUE(setup.LoadSetup("Database"));
    EXPECT_EQ(state.FixedValue1[0], 123.5f) << "the VSD power goes into the entered value";
    EXPECT_EQ(form().txttestSetup[5].text(), "10.5");
    EXPECT_EQ(app.setup.Interface_method, 5);
    EXPECT_EQ(app.setup.save_code, 4);
    EXPECT_EQ(app.setup.filter_time, 2.5f);
    // Capturing the form again shows that the controls took the stored values, and not merely
    // app.setup.
    const setup_struct again = captured();
    EXPECT_EQ(again.test_class, stored.test_class);
    EXPECT_EQ(app.D_VSD_Fixed, 1);
    EXPECT_EQ(again.freq, stored.freq);
    EXPECT_EQ(again.voltage, stored.voltage);
    EXPECT_EQ(again.other_voltage, 200.0f);
    EXPECT_EQ(again.Limit_Type, 1);
    EXPECT_EQ(again.JPNLT2535W, 1);
    EXPECT_EQ(again.load_type, 2);
    EXPECT_EQ(again.Test_Params, 2);
    // Compares the bytes of the whole block, so the padding of its texts has to match as well as
    // their words.
    EXPECT_EQ(std::memcmp(&again.default_input, &stored.default_input, sizeof stored.default_input), 0);
}

TEST_F(SetupLoadingTest, StoredFlagsOfEitherSignTickTheBoxes)
{
    addTest(1, storeFormSetup());
    for (int stored : {-1, 1, 0}) {
        {
            db::Recordset setups(*database, db::Source::Setup);
            setups.moveLast();
            setups.edit();
            setups.setValue("C_Fixed", stored);
            setups.update();
        }
        forms.unloadSetupForm();
        // Presets the box to the opposite of what is expected: unticked for -1 and 1, ticked for
        // 0. The load therefore has to change it in each round.
        form().box(F::RatedIfund).setValue(stored == 0);
        ASSERT_TRUE(setup.LoadSetup("Database"));
        EXPECT_EQ(form().ticked(F::RatedIfund), stored != 0) << stored;
    }
}

// A stored test's texts come back only when the defaults ask for them; the
// setup in hand (a setup file, or the one being edited) always keeps its own.
TEST_F(SetupLoadingTest, StoredTextsAreShownOnlyWhenTheDefaultsAskButTheSetupInHandKeepsItsTexts)
{
    form().txttestSetup[0].setText("Fridge");
    form().txttestSetup[4].setText("90");
    addTest(1, storeFormSetup());
    // Changed after storing, so the row holds "Fridge" and 90 while the record in hand holds
    // "Kettle" and 80, and the form shows which one was used.
    putFixedField(app.setup.default_input.EUT, "Kettle");
    app.setup.default_input.margin = 80;
    struct Case {
        const char* source;
        bool showOemInfo;
        const char* eut;
        const char* margin;
    };
    // ShowOemInfo governs the text but not the margin: a database load gives 90 either way. The
    // later cases still find "Kettle" and 80, so loading from the database must leave these
    // entries of the record in hand alone.
    for (const Case& c : {Case{"Database", false, "", "90"}, Case{"Database", true, "Fridge", "90"},
                          Case{"Temp", false, "Kettle", "80"}, Case{"File", false, "Kettle", "80"},
                          Case{"File", true, "Kettle", "80"}}) {
        app.defaults.ShowOemInfo = c.showOemInfo;
        forms.unloadSetupForm();
        ASSERT_TRUE(setup.LoadSetup(c.source));
        EXPECT_EQ(form().txttestSetup[0].text(), c.eut) << c.source << c.showOemInfo;
        EXPECT_EQ(form().txttestSetup[4].text(), c.margin) << c.source;
    }
}

TEST_F(SetupLoadingTest, SinglePhaseCardFamiliesLoadSinglePhase)
{
    form().OptLoad.select(2);
    addTest(1, storeFormSetup());
    // The same stored row with load 2 is read each time: families 4 and 6 turn it into 0, and
    // family 5 keeps it.
    for (auto [family, load] : {std::pair{int16_t(4), 0}, {int16_t(6), 0}, {int16_t(5), 2}}) {
        cardCode = family;
        forms.unloadSetupForm();
        ASSERT_TRUE(setup.LoadSetup("Database"));
        EXPECT_EQ(form().OptLoad.selected(), load) << "card " << family;
    }
}

TEST_F(SetupLoadingTest, SixteenCyclesOnTheFormStaySelected)
{
    form().OptCycle.select(1);
    addTest(1, storeFormSetup());
    // The row was stored with cycle choice 1 and the record now holds 2, so neither source could
    // produce the 0 expected below by itself.
    app.setup.cycle_per_buff = 2;
    for (const char* source : {"Database", "Temp", "File"}) {
        forms.unloadSetupForm();
        form().OptCycle.select(0);
        ASSERT_TRUE(setup.LoadSetup(source));
        EXPECT_EQ(form().OptCycle.selected(), 0) << source;
    }
    forms.unloadSetupForm();
    // The counterpart: a form that stands at another choice does take the record's value, here
    // going from 2 to 1.
    form().OptCycle.select(2);
    app.setup.cycle_per_buff = 1;
    ASSERT_TRUE(setup.LoadSetup("Temp"));
    EXPECT_EQ(form().OptCycle.selected(), 1);
}

// A setup file's rated current and power factor are in the entered values
// that its load filled; the boxes show them as they show the operator's, so
// that the acceptance takes them. Its rated power comes with its record.
TEST_F(SetupLoadingTest, TempAndFileShowTheEnteredRatedCurrentAndFileItsRatedPower)
{
    app.setup.C_Fixed = 1;
    state.FixedValue1[0] = 0.35f;
    state.FixedValue2[0] = 0.9f;
    ASSERT_TRUE(setup.LoadSetup("Temp"));
    EXPECT_EQ(form().txtIfund.text(), "0.35");
    EXPECT_EQ(form().txtpfactor.text(), "0.9");

    forms.unloadSetupForm();
    // Confirms that a new form starts with its own text, so the "5" below must come from the load.
    ASSERT_EQ(form().txtIfund.text(), "1.000");
    state.FixedValue1[0] = 5.0f;
    state.FixedValue2[0] = 0.95f;
    ASSERT_TRUE(setup.LoadSetup("File"));
    EXPECT_EQ(form().txtIfund.text(), "5");
    EXPECT_EQ(form().txtpfactor.text(), "0.95");

    app.setup.C_Fixed = 0;
    app.setup.D_Fixed = 1;
    app.setup.rated_value = 1200;
    // The two powers differ to show the source: "File" displays the record's 1200 and "Temp" the
    // entered 1300. Since "Temp" runs second, the file load must not have replaced the entered
    // value.
    state.FixedValue1[0] = 1300;
    ASSERT_TRUE(setup.LoadSetup("File"));
    EXPECT_EQ(form().txtpower[0].text(), "1200");
    ASSERT_TRUE(setup.LoadSetup("Temp"));
    EXPECT_EQ(form().txtpower[0].text(), "1300");
}

// A setup file saved before any fixed-value run holds 0 as its rated
// current and power factor: none stored. A box whose stored value is 0
// keeps what it showed; one above 0 shows the file's value.
struct StoredRatedCase {
    const char* name;
    float current, factor;
    // The text expected in each box after the load; with a stored 0 it is the text set beforehand.
    const char* currentBox;
    const char* factorBox;
};

class StoredRatedValues : public SetupLoadingTest, public ::testing::WithParamInterface<StoredRatedCase> {};

TEST_P(StoredRatedValues, FileShowsOnlyThoseAboveZero)
{
    const StoredRatedCase& c = GetParam();
    app.setup.test_class = 2;
    app.setup.C_Fixed = 1;
    form().txtIfund.setText("0.7");
    form().txtpfactor.setText("0.92");
    state.FixedValue1 = {c.current, c.current, c.current};
    state.FixedValue2 = {c.factor, c.factor, c.factor};
    ASSERT_TRUE(setup.LoadSetup("File"));
    EXPECT_EQ(form().txtIfund.text(), c.currentBox);
    EXPECT_EQ(form().txtpfactor.text(), c.factorBox);
}

// Covers zero and non-zero for both values, because each is decided separately: 2.5 with 0 shows
// "2.5" for the current and keeps "0.92" for the factor.
const StoredRatedCase storedRatedCases[] = {
    {"NoneStored", 0.0f, 0.0f, "0.7", "0.92"},
    {"BothStored", 5.0f, 0.95f, "5", "0.95"},
    {"OnlyTheCurrentStored", 2.5f, 0.0f, "2.5", "0.92"},
    {"OnlyThePowerFactorStored", 0.0f, 0.95f, "0.7", "0.95"},
};

// The case name becomes part of the test name, so it must be unique and consist of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(EveryCombination, StoredRatedValues, ::testing::ValuesIn(storedRatedCases),
                         [](const ::testing::TestParamInfo<StoredRatedCase>& info) { return info.param.name; });

TEST_F(SetupLoadingTest, FlickerRecordLeavesTheHarmonicsOptionsAlone)
{
    form().OptTCat.select(2);
    // The options are on in the program's state and on the form but 0 in the record, so copying
    // them from a flicker record would turn them off.
    state.HarmImpedanceIncluded = true;
    app.Air_Conditioner = 1;
    form().lblHarmImpIncl.setValue(1);
    form().box(F::AirConditioner).setValue(1);
    app.setup.test_cat = 2;
    app.setup.JPNLT2535W = 0;
    app.setup.air_cond = 0;
    for (const char* source : {"Temp", "File"}) {
        ASSERT_TRUE(setup.LoadSetup(source));
        EXPECT_TRUE(state.HarmImpedanceIncluded);
        EXPECT_EQ(app.Air_Conditioner, 1);
        EXPECT_TRUE(form().lblHarmImpIncl.ticked());
        EXPECT_TRUE(form().ticked(F::AirConditioner));
    }
    // With a harmonics category the same zeros count, and the load clears both options.
    app.setup.test_cat = 1;
    ASSERT_TRUE(setup.LoadSetup("File"));
    EXPECT_FALSE(state.HarmImpedanceIncluded);
    EXPECT_EQ(app.Air_Conditioner, 0);
    EXPECT_FALSE(form().ticked(F::AirConditioner));
}

TEST_F(SetupLoadingTest, UnknownSourceLoadsNothingButIsRemembered)
{
    app.setup.test_class = 3;
    // Source names are case-sensitive. The name is remembered even though it is refused, and the
    // form is not loaded; calling form() before that check would load it.
    EXPECT_FALSE(setup.LoadSetup("temp"));
    EXPECT_EQ(state.LastSetupSource, "temp");
    EXPECT_FALSE(forms.loaded());
}

TEST_F(SetupLoadingTest, RetrieveTakesTheReplayedTestsIdentity)
{
    app.ini.test_number = 17;
    app.ini.test_date[0] = 2021;
    app.ini.test_date[1] = 3;
    app.ini.test_date[2] = 9;
    putFixedField(app.ini.source_text, "ZARN 5001X");
    app.ini.fixed_value1[2] = 0.5f;
    app.ini.fixed_value2[1] = 0.95f;
    setup.retrieve();
    EXPECT_EQ(app.CurrentTestNum, 17);
    EXPECT_EQ(state.TestDate, std::chrono::year_month_day(std::chrono::year(2021), std::chrono::March,
                                                          std::chrono::day(9)));
    // The field is 80 characters wide: ten of text followed by 70 blanks.
    EXPECT_EQ(state.PowerSourceText, "ZARN 5001X" + std::string(70, ' ')) << "the source text is not trimmed";
    EXPECT_EQ(state.FixedValue1[2], 0.5f);
    EXPECT_EQ(state.FixedValue2[1], 0.95f);
}

TEST_F(SetupLoadingTest, TestNumbersBeyondSixteenBitsAreRefused)
{
    EXPECT_TRUE(setup.selectTest(32767));
    EXPECT_EQ(state.SelectedTest, 32767);
    prompt->answer(PromptAnswer::Ok);
    // 32768 is one more than a signed 16-bit number can hold. The call must refuse it before
    // narrowing and leave the earlier selection in place.
    EXPECT_FALSE(setup.selectTest(32768));
    EXPECT_EQ(state.SelectedTest, 32767);
    EXPECT_NE(promptTexts().back().find("32767"), std::string::npos);
}

} // namespace
} // namespace harlo::testing
