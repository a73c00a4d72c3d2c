// The calibration record of the test database and the calibration program's
// own tables.

#include "CalibrationFields.h"
#include "SchemaBuild.h"

namespace harlo::db::detail {
namespace {

namespace cf = calibration_field;

// Nominal values of a new record. The old-format conversion scales the
// coefficient defaults of channels 0 to 11 by its gain factors, so they must
// be the nominal sensitivity of the A/D input: ±10 V over the 16-bit range.
constexpr double NominalChanCoef = 10.0 / 32768.0;
constexpr double NominalChanScale = 1.0;
constexpr double NominalMaxRange = 32000.0; // A/D points, just below the half range
constexpr int NominalBaseFreq = 16000000;   // Hz, as the old-format conversion assumes

// Fields 0 to 76: what the calibration program measures and records. Shared
// by Calibration and calibrate, whose first 77 fields are the same.
std::vector<Column> measuredFields()
{
    std::vector<Column> columns{int16("calibration_num", 0), int32("Pc_card", 0), date("Date"),
                                time("Time")};
    addNumbered(columns, "Chan_scale", cf::Channels, single({}, NominalChanScale));
    addNumbered(columns, "Chan_offset", cf::Channels, int16({}, 0));
    addNumbered(columns, "Chan_coef", cf::Channels, single({}, NominalChanCoef));
    addNumbered(columns, "Max_range", 3, single({}, NominalMaxRange));
    columns.push_back(int32("BaseFreq", NominalBaseFreq));
    columns.push_back(int16("System_code", 0));
    for (int pair = 0; pair < cf::ImpPairs; ++pair) {
        columns.push_back(single(QStringLiteral("Imp_R_%1").arg(pair), 0.0));
        columns.push_back(single(QStringLiteral("Imp_L_%1").arg(pair), 0.0));
    }
    columns.push_back(int16("ExternalCT", 0));
    columns.push_back(text("Varrow_serial", 50, QString()));
    columns.push_back(text("Source_serial", 50, QString()));
    columns.push_back(text("Cal_by", 50, QString()));
    return columns;
}

// One record per calibration, only ever appended; the last record is the
// current calibration of every program.
SourceDefinition calibration()
{
    SourceDefinition table{Source::Calibration, DatabaseKind::Test, "Calibration", measuredFields(), {}};
    table.columns.push_back(text("Update_by", 0, QStringLiteral("None")));
    table.columns.push_back(date("Update_date"));
    table.columns.push_back(time("Update_time"));
    table.columns.push_back(int16("oper_param1", 0));
    table.columns.push_back(int16("oper_param2", 0));
    table.columns.push_back(single("Tovik_Z", 0.0));
    return table;
}

SourceDefinition calibrate()
{
    return {Source::Calibrate, DatabaseKind::Calibration, "calibrate", measuredFields(), {}};
}

// The reference instruments of a calibration, addressed by ordinal.
SourceDefinition equipmentList()
{
    return {Source::EquipmentList, DatabaseKind::Calibration, "Equipment list",
            {int16("Item_num"), text("Item_name"), text("Cal_date"), text("Purpose")},
            {}};
}

// The rows of the calibration grid, one per channel: the reference value the
// operator types, and the measured offset and gain factor the grid shows.
SourceDefinition calList()
{
    return {Source::CalList, DatabaseKind::Calibration, "cal_list",
            {int16("Channel"), single("Target"), single("DC"), text("Factor")},
            {}};
}

} // namespace

std::vector<SourceDefinition> calibrationTables()
{
    return {calibration(), calibrate(), equipmentList(), calList()};
}

std::vector<QVariantList> calibrationTableSeeds(Source source)
{
    switch (source) {
    case Source::Calibrate:
        // The calibration program starts every run from the last record and
        // cannot start from an empty table: a new database holds one record
        // of nominal values, calibration number 0.
        return {defaultRow(calibrate())};
    case Source::CalList: {
        std::vector<QVariantList> rows;
        for (int channel = 0; channel < 12; ++channel)
            rows.push_back({channel, 0.0, 0.0, QString()});
        return rows;
    }
    default:
        // Calibration starts empty: no calibration exists until one is
        // imported or converted.
        return {};
    }
}

} // namespace harlo::db::detail
