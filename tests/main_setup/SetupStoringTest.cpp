/*
 * Checks the two steps of SaveSetup. "Temp" captures the form and the latest calibration into
 * app.setup, or refuses an invalid entry and leaves the record as it was; "Database" then writes
 * app.setup to the setup table or reuses the last row if it holds the same setup. The steps meet
 * in app.setup, and state.SetupStored decides whether the second one touches the table at all. The
 * tests therefore use store() to run both in order, or call one step alone to look at it
 * separately.
 */
#include "SetupFixture.h"
#include "Text.h"

#include <cstring>

namespace harlo::testing {
namespace {

using F = SetupFormModel;
namespace cf = db::calibration_field;

class SetupStoringTest : public SetupTest {
protected:
    // A Class D harmonics setup on the form.
    void classDOnForm()
    {
        form().OptTCat.select(1);
        form().OptTClass.select(3);
        form().box(F::RatedPower).setValue(1);
        form().txtpower[0].setText("1500");
        form().txttestSetup[0].setText("Kettle");
    }

    bool store()
    {
        // Stands for a setup that has just been accepted again: with the flag set, the "Database"
        // step would leave the table alone.
        state.SetupStored = false;
        // A refused capture ends the call here, so an old record is not stored in place of the one
        // on the form.
        return setup.SaveSetup("Temp") && setup.SaveSetup("Database");
    }

    // The row counts from 0 in table order and the column must exist in the table's definition. An
    // invalid QVariant stands for a column that was left empty.
    QVariant storedValue(int row, const char* column)
    {
        db::Recordset setups(*database, db::Source::Setup);
        return setups.valueAt(row, *setups.definition().ordinal(column));
    }

    // Appends one calibration row with just the given fields. The order of calls matters, as the
    // capture uses the last row.
    void addCalibration(std::initializer_list<std::pair<int, QVariant>> fields)
    {
        db::Recordset calibration(*database, db::Source::Calibration);
        calibration.addNew();
        for (const auto& [field, value] : fields)
            calibration.setValue(field, value);
        calibration.update();
    }
};

TEST_F(SetupStoringTest, CaptureTakesTheFormIntoTheRecord)
{
    classDOnForm();
    form().OptFreq.select(1);
    form().OptVoltage.select(2);
    form().txtVoltage.setText("220.5");
    form().OptTLimit.select(1);
    form().lblHarmImpIncl.setValue(1);
    form().chkInterH.setValue(1);
    form().txtCycles.setText("14");
    // The blanks around the number must be ignored: " 110 " is captured as 110.
    form().txttestSetup[4].setText(" 110 ");
    form().txttestSetup[5].setText("2.5");
    ASSERT_TRUE(setup.SaveSetup("Temp"));

    const setup_struct& s = app.setup;
    EXPECT_EQ(s.test_cat, 1);
    EXPECT_EQ(s.test_class, 3);
    EXPECT_EQ(s.D_Fixed, 1);
    EXPECT_EQ(s.rated_value, 1500.0f);
    EXPECT_EQ(s.freq, 1);
    EXPECT_EQ(s.voltage, 2);
    EXPECT_EQ(s.other_voltage, 220.5f);
    EXPECT_EQ(s.Limit_Type, 1);
    EXPECT_EQ(s.InterH, 1);
    EXPECT_EQ(s.other_cycle, 14);
    EXPECT_EQ(s.JPNLT2535W, 1);
    EXPECT_TRUE(state.HarmImpedanceIncluded);
    EXPECT_EQ(s.default_input.margin, 110);
    EXPECT_EQ(s.default_input.duration, 2.5f);
    EXPECT_EQ(getFixedField(s.default_input.EUT), "Kettle");
}

TEST_F(SetupStoringTest, DefaultTextsAndTheirBlanks)
{
    struct Case {
        const char* typed;
        const char* stored;
    };
    // An empty box gets the default text, while blanks count as a deliberate empty text; otherwise
    // the outer blanks are trimmed and the inner one stays.
    for (const Case& c : {Case{"", "Equipment Under Test"}, Case{"   ", ""}, Case{"  Lamp 3  ", "Lamp 3"}}) {
        form().txttestSetup[0].setText(c.typed);
        ASSERT_TRUE(setup.SaveSetup("Temp"));
        EXPECT_EQ(getFixedField(app.setup.default_input.EUT), c.stored) << '"' << c.typed << '"';
        // Looks at the raw first character: an empty text must be filled with blanks and not zero
        // bytes, and a trimmed one must start with its first letter.
        EXPECT_EQ(app.setup.default_input.EUT[0], c.stored[0] ? c.stored[0] : ' ');
    }
    form().txttestSetup[1].setText("");
    form().txttestSetup[2].setText("");
    form().txttestSetup[3].setText("");
    ASSERT_TRUE(setup.SaveSetup("Temp"));
    EXPECT_EQ(getFixedField(app.setup.default_input.testby), "Test Operator");
    EXPECT_EQ(getFixedField(app.setup.default_input.comment), "Comments");
    EXPECT_EQ(getFixedField(app.setup.default_input.customer), "Customer");
}

TEST_F(SetupStoringTest, RatedValueComesFromTheBoxOfTheTickedOption)
{
    struct Case {
        int16_t category;
        bool ratedPower, vsd, airConditioner;
        float expected;
    };
    const Case cases[] = {
        {1, false, false, false, 1500}, // harmonics always take the power box
        {1, false, false, true, 900},   // the air-conditioner box counts when it is the only one
        {1, true, false, true, 1500},
        {1, false, true, true, 1500},
        {2, false, false, true, 42},    // flicker leaves the value to the acceptance
    };
    for (const Case& c : cases) {
        forms.unloadSetupForm();
        // A marker that neither power box contains, so the flicker case can show that the value
        // was left untouched.
        app.setup.rated_value = 42;
        app.Air_Conditioner = 0;
        form().OptTCat.select(c.category);
        form().box(F::RatedPower).setValue(c.ratedPower);
        form().box(F::Vsd).setValue(c.vsd);
        form().box(F::AirConditioner).setValue(c.airConditioner);
        // The two boxes hold different powers, so the captured number tells which box was read.
        form().txtpower[0].setText("1500");
        form().txtpower[1].setText("900");
        ASSERT_TRUE(setup.SaveSetup("Temp"));
        EXPECT_EQ(app.setup.rated_value, c.expected) << "category " << c.category;
        // The flag follows its box for harmonics; for flicker it keeps the 0 set above, although
        // the box is ticked.
        EXPECT_EQ(app.Air_Conditioner, c.category < 2 ? int(c.airConditioner) : 0);
    }
}

TEST_F(SetupStoringTest, EntryThatIsNotANumberIsRefusedAndChangesNothing)
{
    classDOnForm();
    ASSERT_TRUE(setup.SaveSetup("Temp"));
    const setup_struct before = app.setup;
    for (const char* text : {"", "1.2.3", "."}) {
        form().txttestSetup[4].setText(text);
        // A second, valid change on the form. If the capture copied fields before checking all
        // entries, the class would go from 3 to 0 in the record and the byte comparison would
        // fail.
        form().OptTClass.select(0);
        prompt->answer(PromptAnswer::Ok);
        EXPECT_FALSE(setup.SaveSetup("Temp"));
        EXPECT_EQ(promptTexts().back(), "\"Test Margin (%)\" Invalid entry, Please try again");
        EXPECT_EQ(std::memcmp(&before, &app.setup, sizeof before), 0);
    }
    // 40000 is a proper number but exceeds 32767, so range is checked as well as spelling.
    form().txttestSetup[4].setText("40000"); // beyond the 16-bit margin
    prompt->answer(PromptAnswer::Ok);
    EXPECT_FALSE(setup.SaveSetup("Temp"));
    // The margin is made valid again so that the next refusal can only concern the voltage.
    form().txttestSetup[4].setText("100");
    form().txtVoltage.setText("");
    prompt->answer(PromptAnswer::Ok);
    EXPECT_FALSE(setup.SaveSetup("Temp"));
    EXPECT_EQ(promptTexts().back(), "\"Other voltage\" Invalid entry, Please try again");
    EXPECT_EQ(prompt->records().back().title, "Attention!");
}

TEST_F(SetupStoringTest, CalibrationCopyTakesEveryChannelWithTheLowAndHighRangesInTheOrderTheAnalysisReads)
{
    // An older calibration with number 3; the copy must take number 9 from the row added after it.
    addCalibration({{cf::CalibrationNum, 3}});
    std::initializer_list<std::pair<int, QVariant>> fields{{cf::CalibrationNum, 9},
                                                           {cf::PcCard, 70001},
                                                           {cf::Date, QDate(2024, 1, 5)},
                                                           {cf::BaseFreq, 20000000},
                                                           {cf::SystemCode, 3},
                                                           {cf::ExternalCT, 2},
                                                           {cf::CalBy, "Cal Lab"},
                                                           {cf::ImpPair + 2, 400.0},
                                                           {cf::ImpPair + 3, 800.0},
                                                           {cf::MaxRange + 2, 20.0}};
    addCalibration(fields);
    {
        db::Recordset calibration(*database, db::Source::Calibration);
        calibration.moveLast();
        calibration.edit();
        // The hundreds name the field and the rest the channel, so 203 can only be the offset of
        // channel 3 and a misplaced value identifies itself.
        for (int channel = 0; channel < 16; ++channel) {
            calibration.setValue(cf::ChanScale + channel, 100 + channel);
            calibration.setValue(cf::ChanOffset + channel, 200 + channel);
            calibration.setValue(cf::ChanCoef + channel, 300 + channel);
        }
        calibration.update();
    }
    struct Case {
        int16_t cardCode;
        int32_t simuMode;
        bool copied;
    };
    // Every card family holds each phase's ranges in the copy low range
    // first, where the record holds them input by input, high range first.
    for (const Case& c : {Case{6, 0, true}, Case{4, 1, true}, Case{2, 0, true}, Case{3, 0, true},
                          Case{1, 0, true}, Case{0, 1, true}, Case{6, 2, false}}) {
        SCOPED_TRACE("card " + std::to_string(c.cardCode) + " mode " + std::to_string(c.simuMode));
        // Emptied for each case, so the last one, with mode 2, shows 0 when nothing is copied and
        // not the record of the case before.
        app.setup.cal = cal_record{};
        cardCode = c.cardCode;
        app.SimuMode = c.simuMode;
        ASSERT_TRUE(setup.SaveSetup("Temp"));
        const cal_record& cal = app.setup.cal;
        EXPECT_EQ(cal.calibration_num, c.copied ? 9 : 0);
        if (!c.copied)
            continue;
        EXPECT_EQ(cal.Pc_card, 70001);
        EXPECT_EQ(cal.BaseFreq, 20000000);
        EXPECT_EQ(cal.System_code, 3);
        EXPECT_EQ(cal.ExternalCT, 2);
        EXPECT_EQ(cal.Max_range[2], 20.0f);
        // The record stores impedances as a flat list with R and L alternating, so fields 2 and 3
        // are the R and L of pair 1.
        EXPECT_EQ(cal.Imp_pair[1].R, 400.0f);
        EXPECT_EQ(cal.Imp_pair[1].L, 800.0f);
        // The date is kept as text with the month first and a two-digit year: 5 January 2024
        // becomes "01/05/24".
        EXPECT_EQ(getFixedField(cal.Date), "01/05/24");
        EXPECT_EQ(getFixedField(cal.Cal_by), "Cal Lab");
        // Channels that keep their place: the even ones and the last four.
        for (int channel : {0, 2, 4, 6, 8, 10, 12, 13, 14, 15})
            EXPECT_EQ(cal.Chan_scale[channel], 100.0f + channel);
        // Within each group of four, the two odd channels change places: copy channel 1 holds 103,
        // 203 and 303 from record channel 3, and copy channel 3 holds those of channel 1. Scale,
        // offset and coefficient must move together, or a channel would mix the values of two
        // ranges.
        for (auto [copy, source] : {std::pair{1, 3}, {3, 1}, {5, 7}, {7, 5}, {9, 11}, {11, 9}}) {
            EXPECT_EQ(cal.Chan_scale[copy], 100.0f + source);
            EXPECT_EQ(cal.Chan_offset[copy], 200.0f + source);
            EXPECT_EQ(cal.Chan_coef[copy], 300.0f + source);
        }
    }
}

TEST_F(SetupStoringTest, StoringReusesTheLastRecordOnlyWhenItHoldsTheSameSetup)
{
    classDOnForm();
    ASSERT_TRUE(store());
    EXPECT_EQ(state.CurrentSetupNum, 1);
    EXPECT_TRUE(state.SetupStored);
    ASSERT_TRUE(store()); // the same setup accepted again
    EXPECT_EQ(state.CurrentSetupNum, 1);
    EXPECT_EQ(setupCount(), 1);

    form().box(F::RatedPower).setValue(0);
    form().box(F::Vsd).setValue(1); // B
    ASSERT_TRUE(store());
    EXPECT_EQ(state.CurrentSetupNum, 2);
    form().box(F::Vsd).setValue(0);
    form().box(F::RatedPower).setValue(1); // A again: not compared with record 1
    // Only the last row is compared. The sequence A, B, A therefore gives three rows, although the
    // third equals the first.
    ASSERT_TRUE(store());
    EXPECT_EQ(state.CurrentSetupNum, 3);
    EXPECT_EQ(setupCount(), 3);

    form().txtpower[0].setText("1501"); // only the rated value differs
    ASSERT_TRUE(store());
    EXPECT_EQ(state.CurrentSetupNum, 4);
    // Set directly in the record, so only the "Database" step runs; store() would capture the form
    // first.
    app.setup.CD_Fixed = 1; // only the 5 W to 25 W option differs
    state.SetupStored = false;
    ASSERT_TRUE(setup.SaveSetup("Database"));
    EXPECT_EQ(state.CurrentSetupNum, 5);
}

TEST_F(SetupStoringTest, StoredSetupLeavesTheTableAloneWhileItIsKnownToBeStored)
{
    classDOnForm();
    ASSERT_TRUE(store());
    // The flag is still set from store(), so the save below reports success without comparing or
    // writing, and this change does not reach the table.
    app.setup.test_class = 0; // changed without the form's OK
    ASSERT_TRUE(setup.SaveSetup("Database"));
    EXPECT_EQ(setupCount(), 1);
    EXPECT_EQ(state.CurrentSetupNum, 1);
}

TEST_F(SetupStoringTest, RatedPowerColumnsFollowTheOptions)
{
    struct Case {
        int16_t category;
        bool vsd, airConditioner;
        std::optional<float> ratedPower, powerA;
    };
    // ratedPower is filled for a harmonics setup with VSD and Power_A for one with the air
    // conditioner; in the other cases both stay empty, even though both boxes hold numbers.
    const Case cases[] = {
        {1, true, false, 123.5f, std::nullopt},
        {2, true, false, std::nullopt, std::nullopt},
        {0, false, true, std::nullopt, 900.0f},
        {1, false, false, std::nullopt, std::nullopt},
    };
    // Each case differs from the one before, so each adds a row and the counter gives its position
    // in the table.
    int row = 0;
    for (const Case& c : cases) {
        forms.unloadSetupForm();
        form().OptTCat.select(c.category);
        form().box(F::Vsd).setValue(c.vsd);
        form().box(F::AirConditioner).setValue(c.airConditioner);
        form().txtpower[0].setText("123.5");
        form().txtpower[1].setText("900");
        ASSERT_TRUE(store());
        const QVariant rated = storedValue(row, "ratedPower");
        const QVariant powerA = storedValue(row, "Power_A");
        // An empty column is told apart from a stored 0 by the validity of the value, because
        // toFloat() would give 0 for both.
        EXPECT_EQ(rated.isValid() ? std::optional(rated.toFloat()) : std::nullopt, c.ratedPower) << row;
        EXPECT_EQ(powerA.isValid() ? std::optional(powerA.toFloat()) : std::nullopt, c.powerA) << row;
        ++row;
    }
}

TEST_F(SetupStoringTest, TextsAreStoredAtTheirFullWidth)
{
    form().txttestSetup[2].setText("Mains lead 2 m");
    ASSERT_TRUE(store());
    const QString comment = storedValue(0, "d_comment").toString();
    // The 14 characters typed are followed by 146 blanks.
    EXPECT_EQ(comment.size(), 160);
    EXPECT_EQ(comment.trimmed(), "Mains lead 2 m");
    EXPECT_EQ(storedValue(0, "d_EUT").toString().size(), 80);
}

TEST_F(SetupStoringTest, NewNumberFollowsTheHighestStoredNumber)
{
    ASSERT_TRUE(store());
    {
        db::Recordset setups(*database, db::Source::Setup);
        setups.moveLast();
        setups.edit();
        // Raised from 1 to 7 while the table still has one row, so the 8 expected next comes from
        // the stored number and not from counting rows.
        setups.setValue("setup_num", 7);
        setups.update();
    }
    // A different class, as the same setup would reuse the last row and need no new number.
    form().OptTClass.select(2);
    ASSERT_TRUE(store());
    EXPECT_EQ(state.CurrentSetupNum, 8);

    {
        db::Recordset setups(*database, db::Source::Setup);
        setups.moveLast();
        setups.edit();
        // The highest number a signed 16-bit field can hold; the next setup would need 32768, so
        // storing must be refused with a message.
        setups.setValue("setup_num", 32767);
        setups.update();
    }
    form().OptTClass.select(1);
    prompt->answer(PromptAnswer::Ok);
    EXPECT_FALSE(store());
    EXPECT_NE(promptTexts().back().find("32767"), std::string::npos);
    // The flag stays false after the refusal, so a later save will try again and not take the
    // setup as stored.
    EXPECT_FALSE(state.SetupStored);
    EXPECT_EQ(setupCount(), 2);
}

} // namespace
} // namespace harlo::testing
