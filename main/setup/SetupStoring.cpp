// The storing side of clsSetup: the form into the setup record with its
// calibration copy, and the record into table Setup.

#include "AppState.h"
#include "CalibrationFields.h"
#include "CurrentRanges.h"
#include "Database.h"
#include "DatabaseError.h"
#include "NumberText.h"
#include "Prompt.h"
#include "Recordset.h"
#include "SetupFormModel.h"
#include "SetupTable.h"
#include "Text.h"
#include "clsSetup.h"

#include <QDate>
#include <QTime>
#include <limits>
#include <optional>

namespace harlo {
namespace {

namespace cf = db::calibration_field;

// What the capture of the form puts beside the record.
struct Capture {
    // Starts as a copy of the live setup record, so fields that the form does not set, or sets
    // only for some categories, keep the values they had.
    setup_struct setup;
    int16_t D_VSD_Fixed;
    int16_t Air_Conditioner;
    bool HarmImpedanceIncluded;
};

// The numbers the form's boxes hold; nothing when a box does not hold one.
class NumberBoxes {
public:
    // Nothing is returned for a text that is no 16-bit number, and the failure is also remembered.
    // The caller can therefore read box after box and ask allValid once at the end.
    std::optional<int16_t> integer(const TextBox& box, const char* name)
    {
        const std::optional<int16_t> value = toInt16(box.text());
        if (!value)
            refuse(name);
        return value;
    }
    std::optional<float> single(const TextBox& box, const char* name)
    {
        const std::optional<float> value = toSingle(box.text());
        if (!value)
            refuse(name);
        return value;
    }
    bool allValid() const { return valid_; }

private:
    // The first box that fails is named; the form stays as it is.
    void refuse(const char* name)
    {
        // Only the first failure brings up a message. With both the voltage and the margin
        // unreadable, the operator is told of "Other voltage", which is read first, and meets the
        // margin on the next try.
        if (!valid_)
            return;
        valid_ = false;
        Prompt::instance().message("Attention!", QStringLiteral("\"%1\" Invalid entry, Please try again").arg(name),
                                   PromptButtons::Ok, PromptIcon::Warning);
    }
    bool valid_ = true;
};

// A group without a chosen option reports a negative index; the record's present value is then
// kept instead of storing that index.
int16_t selectedIndex(const OptionGroup& group, int16_t current)
{
    return group.selected() >= 0 ? int16_t(group.selected()) : current;
}

// A default text box: exactly empty gives the default name, anything else is
// taken without its leading and trailing blanks.
template <std::size_t N>
void putDefaultText(char (&field)[N], const std::string& text, const char* defaultName)
{
    if (text.empty()) {
        putFixedField(field, defaultName);
        return;
    }
    // Only spaces are trimmed. For "  Lamp " first is 2 and the last non-blank is 5, so 5 - 2 + 1
    // = 4 characters are taken: "Lamp". A text of blanks alone has no first character; it must not
    // reach substr, which would throw, and gives an empty field rather than the default name.
    const std::size_t first = text.find_first_not_of(' ');
    putFixedField(field, first == std::string::npos ? std::string()
                                                    : text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The categories that use the power boxes and the air conditioner and impedance ticks. The other
// categories leave the fields behind them untouched.
bool isHarmonics(int16_t category) { return category == 0 || category == 1; }

// Works in two steps on a copy: first every number box is read, then the fields are filled. A
// refused entry returns nothing before a single field has changed, and the caller's values are not
// touched in either case.
std::optional<Capture> capturedForm(const SetupFormModel& form, const Capture& current)
{
    using F = SetupFormModel;
    Capture c = current;
    setup_struct& s = c.setup;
    NumberBoxes boxes;
    // The category chosen in the form, not the one in the record, decides which boxes are read
    // below, so it has to be known first.
    const int16_t category = selectedIndex(form.OptTCat, s.test_cat);
    // The second power box counts only when the air conditioner is ticked alone; together with
    // rated power or Vsd the first box gives the rated value.
    const bool airConditionerOnly =
        form.ticked(F::AirConditioner) && !form.ticked(F::RatedPower) && !form.ticked(F::Vsd);
    // For other categories the box is not read at all, so an unreadable text left in it cannot
    // block the capture.
    const auto power = isHarmonics(category) ? boxes.single(form.txtpower[0], "Rated Power") : std::nullopt;
    const auto airConditionerPower =
        isHarmonics(category) && airConditionerOnly ? boxes.single(form.txtpower[1], "Rated Power") : std::nullopt;
    const auto cycles = boxes.integer(form.txtCycles, "Other cycles");
    const auto volts = boxes.single(form.txtVoltage, "Other voltage");
    const auto margin = boxes.integer(form.txttestSetup[4], "Test Margin (%)");
    const auto duration = boxes.single(form.txttestSetup[5], "Test Duration (min)");
    // Past this point cycles, volts, margin and duration are known to hold values, which is why
    // they are dereferenced below without a test. The two power values may still be absent.
    if (!boxes.allValid())
        return std::nullopt;

    s.test_cat = category;
    s.test_class = selectedIndex(form.OptTClass, s.test_class);
    s.C_Fixed = int16_t(form.chkFixed[F::RatedIfund].value());
    s.D_Fixed = int16_t(form.chkFixed[F::RatedPower].value());
    s.CD_Fixed = int16_t(form.chkFixed[F::Class25W].value());
    c.D_VSD_Fixed = int16_t(form.chkFixed[F::Vsd].value());
    if (power)
        s.rated_value = *power;
    s.InterH = int16_t(form.chkInterH.value());
    s.cycle_per_buff = selectedIndex(form.OptCycle, s.cycle_per_buff);
    s.other_cycle = *cycles;
    s.Test_Params = selectedIndex(form.OptTParam, s.Test_Params);
    s.freq = selectedIndex(form.OptFreq, s.freq);
    s.voltage = selectedIndex(form.OptVoltage, s.voltage);
    s.other_voltage = *volts;
    s.Limit_Type = selectedIndex(form.OptTLimit, s.Limit_Type);
    s.load_type = selectedIndex(form.OptLoad, s.load_type);
    if (isHarmonics(category)) {
        // The flicker meanings of these fields are set by the acceptance.
        c.HarmImpedanceIncluded = form.lblHarmImpIncl.ticked();
        s.JPNLT2535W = form.lblHarmImpIncl.ticked() ? 1 : 0;
        c.Air_Conditioner = s.air_cond = form.ticked(F::AirConditioner) ? 1 : 0;
        // Comes after the first power box was stored, so that it wins. With 1000 and 1500 in the
        // boxes and only the air conditioner ticked, rated_value ends as 1500. The first box must
        // hold a valid number even then.
        if (airConditionerPower)
            s.rated_value = *airConditionerPower;
    }
    putDefaultText(s.default_input.EUT, form.txttestSetup[0].text(), "Equipment Under Test");
    putDefaultText(s.default_input.testby, form.txttestSetup[1].text(), "Test Operator");
    putDefaultText(s.default_input.comment, form.txttestSetup[2].text(), "Comments");
    putDefaultText(s.default_input.customer, form.txttestSetup[3].text(), "Customer");
    s.default_input.margin = *margin;
    s.default_input.duration = *duration;
    return c;
}

// A date or time field as the record's text: "MM/DD/YY" and "HH:MM:SS AM",
// the widths of the record's fields.
std::string calibrationText(const QVariant& value)
{
    // 5 March 2024 becomes "03/05/24", and half past two in the afternoon becomes "02:30:00 PM",
    // since AP switches hh to the 12-hour clock. A value of another type, such as a field already
    // held as text, is passed on as its plain text.
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("MM/dd/yy")).toStdString();
    if (value.typeId() == QMetaType::QTime)
        return value.toTime().toString(QStringLiteral("hh:mm:ss AP")).toStdString();
    return value.toString().toStdString();
}

// Fields 0 to 79 of the current calibration record; false when the table
// holds none.
bool readCalibration(db::Database& database, int16_t cardCode, cal_record& cal)
{
    db::Recordset record(database, db::Source::Calibration);
    if (record.recordCount() == 0)
        return false;
    // The last record of the table counts as the current calibration.
    record.moveLast();
    cal.calibration_num = record.int16(cf::CalibrationNum);
    cal.Pc_card = record.int32(cf::PcCard);
    putFixedField(cal.Date, calibrationText(record.value(cf::Date)));
    putFixedField(cal.Time, calibrationText(record.value(cf::Time)));
    cal.BaseFreq = record.int32(cf::BaseFreq);
    cal.System_code = record.int16(cf::SystemCode);
    cal.ExternalCT = record.int16(cf::ExternalCT);
    putFixedField(cal.Varrow_serial, record.text(cf::VarrowSerial).toStdString());
    putFixedField(cal.Source_serial, record.text(cf::SourceSerial).toStdString());
    putFixedField(cal.Cal_by, record.text(cf::CalBy).toStdString());
    putFixedField(cal.Update_by, record.text(cf::UpdateBy).toStdString());
    putFixedField(cal.Update_date, calibrationText(record.value(cf::UpdateDate)));
    putFixedField(cal.Update_time, calibrationText(record.value(cf::UpdateTime)));
    for (int k = 0; k < 3; ++k)
        cal.Max_range[k] = record.single(cf::MaxRange + k);
    // The two values of a pair lie side by side in the table: pair 0 is read from ImpPair and
    // ImpPair + 1, pair 1 from ImpPair + 2 and ImpPair + 3.
    for (int k = 0; k < cf::ImpPairs; ++k)
        cal.Imp_pair[k] = {record.single(cf::ImpPair + 2 * k), record.single(cf::ImpPair + 2 * k + 1)};
    // Every card family takes the channel calibration, in the order the
    // analysis reads the ranges: without it a DATAQ or simulation test
    // measures every channel as zero.
    if (cardCode >= 0 && cardCode <= 7) {
        for (int i = 0; i < cf::Channels; ++i) {
            // i is the channel's place in the copy and j its place in the table record. Scale,
            // offset and coefficient must use the same j, or a channel would be measured with
            // another channel's correction.
            const int j = recordChannelOfCopy(i);
            cal.Chan_scale[i] = record.single(cf::ChanScale + j);
            cal.Chan_offset[i] = record.single(cf::ChanOffset + j);
            cal.Chan_coef[i] = record.single(cf::ChanCoef + j);
        }
    }
    return true;
}

// Looks through every row because the last one need not have the highest number: rows numbered 3,
// 7 and 5 give 7. An empty table gives 0, so the first setup stored gets number 1.
int highestSetupNumber(const db::Recordset& setups)
{
    const int ordinal = *setups.definition().ordinal("setup_num");
    int highest = 0;
    for (int row = 0; row < setups.recordCount(); ++row)
        highest = std::max(highest, setups.valueAt(row, ordinal).toInt());
    return highest;
}

} // namespace

// "Temp" takes the form into the record in memory and "Database" writes that record to the table.
// The second does not read the form, so entries just typed reach the table only after a "Temp"
// save. An unknown target does nothing and returns false.
bool clsSetup::SaveSetup(const std::string& target)
{
    if (target == "Temp")
        return captureForm();
    if (target == "Database")
        return storeInDatabase();
    return false;
}

bool clsSetup::captureForm()
{
    const Capture current{app_.setup, app_.D_VSD_Fixed, app_.Air_Conditioner, state_.HarmImpedanceIncluded};
    std::optional<Capture> captured = capturedForm(forms_.frmSetup(), current);
    if (!captured)
        return false;
    // No calibration record exists in replay-only mode.
    if (app_.SimuMode != 2 && app_.TestDb) {
        // The calibration goes into the captured copy, so a database error halfway through leaves
        // the program's record as it was. An empty calibration table is no error: the calibration
        // already in the record is kept.
        try {
            readCalibration(*app_.TestDb, cardCode_(), captured->setup.cal);
        } catch (const db::DatabaseError& error) {
            showProblem("The current calibration cannot be read: " + error.text().toStdString());
            return false;
        }
    }
    // The program's values are replaced only here, after both the form and the calibration have
    // been read.
    app_.setup = captured->setup;
    app_.D_VSD_Fixed = captured->D_VSD_Fixed;
    app_.Air_Conditioner = captured->Air_Conditioner;
    state_.HarmImpedanceIncluded = captured->HarmImpedanceIncluded;
    // The dmax limit lives in the limits table, not in the record: the
    // table this setup uses must hold the list's choice, whichever table was
    // in use when the choice was made.
    forms_.frmSetup().storeDmaxChoice();
    return true;
}

bool clsSetup::storeInDatabase()
{
    // With the flag set the setup already has its row and its number, so storing again adds no
    // second row.
    if (state_.SetupStored)
        return true;
    if (!app_.TestDb) {
        showProblem("The test database is not open, so the setup cannot be stored.");
        return false;
    }
    try {
        db::Recordset setups(*app_.TestDb, db::Source::Setup);
        // The same column list serves the comparison with the last row and the filling of a new
        // one, so a row counts as equal by exactly the values that would be written.
        const auto columns = SetupTable::columnsFor(app_.setup, app_.D_VSD_Fixed, app_.Air_Conditioner);
        if (setups.recordCount() > 0) {
            setups.moveLast();
            const QVariant lastNumber = setups.value("setup_num");
            // Only the last row is compared. If it holds the same setup its number is taken over;
            // an equal setup further up does not prevent a new row.
            if (lastNumber.isValid() && SetupTable::holds(setups, columns)) {
                state_.CurrentSetupNum = int16_t(lastNumber.toInt());
                state_.SetupStored = true;
                return true;
            }
        }
        const int next = highestSetupNumber(setups) + 1;
        // Checked before a row is added, because the number is kept in 16 bits: 32767 is still
        // given out, 32768 is refused.
        if (next > std::numeric_limits<int16_t>::max()) {
            showProblem("The setup cannot be stored: table Setup has used every setup number up to 32767.");
            return false;
        }
        setups.addNew();
        setups.setValue("setup_num", next);
        for (const auto& [name, value] : columns)
            setups.setValue(name, value);
        setups.update();
        // Set after the update, so that a database error leaves the setup marked as not stored and
        // a later call tries again.
        state_.CurrentSetupNum = int16_t(next);
        state_.SetupStored = true;
        return true;
    } catch (const db::DatabaseError& error) {
        showProblem("The setup cannot be stored: " + error.text().toStdString());
        return false;
    }
}

} // namespace harlo
