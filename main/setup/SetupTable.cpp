/*
 * Carries a setup between the program's record and one row of the stored setups table. On the way
 * out, columnsFor turns the record and two separately passed flags into name and value pairs, and
 * holds compares such pairs with the current row. On the way back, read gathers the row into a
 * StoredSetup. The functions keep no state, and the caller must have placed the record set on the
 * wanted row before calling holds or read. The type given to each value in columnsFor decides how
 * holds compares it.
 */
#include "SetupTable.h"

#include "Recordset.h"
#include "Text.h"

#include <span>

namespace harlo::SetupTable {
namespace {

// A text field of the record at its full width, blanks included.
template <std::size_t N>
QString fullWidth(const char (&field)[N])
{
    // The length N comes from the array itself, so the field needs no terminating zero and its
    // trailing blanks survive. The bytes are converted first because QString::fromStdString
    // expects UTF-8.
    return QString::fromStdString(cp1252ToUtf8(std::string_view(field, N)));
}

// Categories 0 and 1 can carry a rated value; for category 2, flicker, columnsFor writes neither
// rated column.
bool isHarmonics(const setup_struct& setup) { return setup.test_cat == 0 || setup.test_cat == 1; }

bool sameValue(const QVariant& stored, const QVariant& wanted)
{
    // An empty field would otherwise convert to 0 or to an empty text and pass as equal to a
    // wanted 0 or empty text.
    if (!stored.isValid())
        return false;
    // The wanted value's type sets the precision. A column delivered as double is narrowed first,
    // so a stored 0.1 equals a wanted 0.1f, which it would not as a double. The 16-bit fields take
    // the default branch.
    switch (wanted.typeId()) {
    case QMetaType::Float: return stored.toFloat() == wanted.toFloat();
    case QMetaType::QString: return stored.toString() == wanted.toString();
    default: return stored.toInt() == wanted.toInt();
    }
}

} // namespace

std::vector<std::pair<QString, QVariant>> columnsFor(const setup_struct& s, int16_t D_VSD_Fixed,
                                                     int16_t Air_Conditioner)
{
    // Keeps each field's own C++ type in the variant, which sameValue later switches on;
    // converting a float to double here would send it to the integer comparison.
    auto number = [](auto value) { return QVariant::fromValue(value); };
    std::vector<std::pair<QString, QVariant>> columns{
        {"test_cat", number(s.test_cat)},
        {"test_class", number(s.test_class)},
        {"C_Fixed", number(s.C_Fixed)},
        {"D_Fixed", number(s.D_Fixed)},
        {"CD_Fixed", number(s.CD_Fixed)},
        {"D_VSD_Fixed", number(D_VSD_Fixed)},
        {"JPNLT2535W", number(s.JPNLT2535W)},
        {"Air_Conditioner", number(Air_Conditioner)},
    };
    // At most one rated column is written, and rated power or VSD goes before the air conditioner.
    // With D_Fixed 1 and air_cond 1, rated_value goes to ratedPower and Power_A is left out of the
    // list.
    if (isHarmonics(s) && (s.D_Fixed != 0 || D_VSD_Fixed != 0))
        columns.emplace_back("ratedPower", number(s.rated_value));
    else if (isHarmonics(s) && s.air_cond != 0)
        columns.emplace_back("Power_A", number(s.rated_value));
    // Kept apart from the first block so that the optional rated column falls between the two, as
    // the table's order requires.
    const std::pair<QString, QVariant> rest[] = {
        {"InterH", number(s.InterH)},
        {"cycle_per_buff", number(s.cycle_per_buff)},
        {"other_cycle", number(s.other_cycle)},
        {"freq", number(s.freq)},
        {"voltage", number(s.voltage)},
        {"other_voltage", number(s.other_voltage)},
        {"Limit_Type", number(s.Limit_Type)},
        {"load_type", number(s.load_type)},
        {"Wait_Time", number(s.Wait_Time)},
        {"Interface_method", number(s.Interface_method)},
        {"FrontCntrl", number(s.FrontCntrl)},
        {"save_code", number(s.save_code)},
        {"limit_table", number(s.limit_table)},
        {"Fix_option", number(s.Fix_option)},
        {"fixed_dura", number(s.fixed_dura)},
        {"filter_time", number(s.filter_time)},
        {"cur_chan", number(s.cur_chan)},
        {"ph_correct", number(s.ph_correct)},
        {"Voltage_limit", number(s.limits[0])},
        {"Steady_state_limit", number(s.limits[1])},
        {"Transitory_limit", number(s.limits[2])},
        {"Waveshape_limit", number(s.limits[3])},
        {"Test_Params", number(s.Test_Params)},
        {"d_EUT", fullWidth(s.default_input.EUT)},
        {"d_testby", fullWidth(s.default_input.testby)},
        {"d_comment", fullWidth(s.default_input.comment)},
        {"d_customer", fullWidth(s.default_input.customer)},
        {"d_margin", number(s.default_input.margin)},
        {"d_duration", number(s.default_input.duration)},
    };
    columns.insert(columns.end(), std::begin(rest), std::end(rest));
    return columns;
}

bool holds(const db::Recordset& record, const std::vector<std::pair<QString, QVariant>>& columns)
{
    // Columns left out of the list are not compared, so for a flicker setup the row's ratedPower
    // and Power_A have no influence on the result.
    for (const auto& [name, value] : columns)
        if (!sameValue(record.value(name), value))
            return false;
    return true;
}

StoredSetup read(const db::Recordset& r)
{
    // Keeps an empty rated value distinct from a stored 0, so that the loading can leave the
    // entered value alone when nothing was stored.
    auto optionalSingle = [&](const char* name) -> std::optional<float> {
        if (!r.value(QString::fromLatin1(name)).isValid())
            return std::nullopt;
        return r.single(QString::fromLatin1(name));
    };
    auto i = [&](const char* name) { return r.int16(QString::fromLatin1(name)); };
    auto f = [&](const char* name) { return r.single(QString::fromLatin1(name)); };
    auto t = [&](const char* name) { return r.text(QString::fromLatin1(name)); };
    // The values are matched to StoredSetup by position, not by name. Members and entries must be
    // reordered together: two swapped int16 entries would still compile. The order differs from
    // the table's, for example cur_chan and ph_correct come before fixed_dura here.
    return StoredSetup{
        i("test_cat"),        i("test_class"),     i("C_Fixed"),          i("D_Fixed"),
        i("CD_Fixed"),        i("D_VSD_Fixed"),    i("JPNLT2535W"),       i("Air_Conditioner"),
        optionalSingle("ratedPower"),              optionalSingle("Power_A"),
        i("InterH"),          i("other_cycle"),    i("freq"),             i("voltage"),
        f("other_voltage"),   i("Limit_Type"),     i("load_type"),        i("Wait_Time"),
        i("Interface_method"), i("FrontCntrl"),    i("save_code"),        i("limit_table"),
        i("Fix_option"),      i("cur_chan"),       i("ph_correct"),       i("fixed_dura"),
        f("filter_time"),     i("Test_Params"),    t("d_EUT"),            t("d_testby"),
        t("d_comment"),       t("d_customer"),     i("d_margin"),         f("d_duration"),
    };
}

} // namespace harlo::SetupTable
