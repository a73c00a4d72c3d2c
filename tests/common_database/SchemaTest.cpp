/*
 * Holds the schema definitions, and the SQLite files made from them, to field names, orders and
 * types written out by hand. The database tests open a Database once so that it creates its file,
 * close it, and then read the file through a RawConnection, so that the file is judged without the
 * code that wrote it. The plain Schema tests need no file and ask definition(), findSource() and
 * limitsTable() directly. Field order counts as much as spelling here, because fields are also
 * addressed by ordinal.
 */
#include "CalibrationFields.h"
#include "DatabaseFixture.h"
#include "Schema.h"

#include <QSqlRecord>

namespace harlo::db {
namespace {

using testing::DatabaseTest;
using testing::RawConnection;

// One expected layout: the enumerator that finds the definition, the name the file knows the table
// or view by, and the field names with the list index as ordinal.
struct TableColumns {
    Source source;
    const char* name;
    QStringList columns;
};

// The fields of each table and stored query in the order the programs rely
// on, written out as the users of each table name them.
const std::vector<TableColumns>& expectedLayouts()
{
    // Built on the first call and then shared, so the returned reference stays valid for the rest
    // of the run.
    static const std::vector<TableColumns> layouts{
        {Source::Setup, "Setup",
         {"setup_num", "test_cat", "test_class", "C_Fixed", "D_Fixed", "CD_Fixed", "D_VSD_Fixed", "JPNLT2535W",
          "Air_Conditioner", "ratedPower", "Power_A", "InterH", "cycle_per_buff", "other_cycle", "freq",
          "voltage", "other_voltage", "Limit_Type", "load_type", "Wait_Time", "Interface_method", "FrontCntrl",
          "save_code", "limit_table", "Fix_option", "fixed_dura", "filter_time", "cur_chan", "ph_correct",
          "Voltage_limit", "Steady_state_limit", "Transitory_limit", "Waveshape_limit", "Test_Params", "d_EUT",
          "d_testby", "d_comment", "d_customer", "d_margin", "d_duration"}},
        {Source::TestSummary, "Test_summary",
         {"test_num", "Test_Date", "Test_start", "Power_Source", "EUT", "Test_by", "Comment", "Customer_info",
          "Test_margin", "Test_duration", "Test_setup_num", "Calibrate_num", "fix_code", "fix_value11",
          "fix_value12", "fix_value13", "fix_value21", "fix_value22", "fix_value23", "harms_flicker",
          "Test_end", "Test_Completion", "pass_fail", "source_qual"}},
        {Source::HarmonicsSummary, "Harmonics_summary",
         {"phase", "Harm_no", "mean", "std_dev", "HIGH", "high_time", "high_buffer", "LOW", "low_time",
          "low_buffer"}},
        {Source::RmsSummary, "Rms_summary",
         {"phase", "Parameter", "mean", "std_dev", "HIGH", "high_time", "high_buffer", "LOW", "low_time",
          "low_buffer"}},
        {Source::Harmonics, "Harmonics",
         {"phase", "Harm_no", "vharm", "limitv", "pct_v", "source_qual", "aharm", "limit1", "limit2",
          "pct_limit", "pf_limit", "pct_over1", "pf_over1", "pf_all"}},
        {Source::HeaderFooter, "header_footer", {"header1", "header2", "footer"}},
        {Source::ReportVerdict, "Report_verdict", {"test_num", "verdict"}},
        {Source::TestSummaryBrief, "Test_summary_brief",
         {"Test_Num", "Test_Category", "Test_Date", "Test_Start", "Test_End", "Test_Completion", "Pass_Fail",
          "Source_Qual", "Power_Source", "EUT", "Test_By", "Comment", "Customer_Info", "Test_Margin",
          "Test_Duration"}},
        {Source::HarmonicsData, "Harmonics Data",
         {"Phase", "Harm_No", "aharm", "limit1", "pct_limit", "limit2", "pct_over1", "pf_all"}},
        {Source::VoltageHarmonics, "Voltage Harmonics",
         {"Phase", "Harm_No", "vharm", "limitv", "pct_v", "source_qual"}},
    };
    return layouts;
}

// Keeps the order of the definition, so comparing the result with a list checks the count and
// position of the fields as well as their names.
QStringList namesOf(const SourceDefinition& definition)
{
    QStringList names;
    for (const Column& column : definition.columns)
        names << column.name;
    return names;
}

// Compares three things pairwise against the handwritten list: the definition's name, the
// definition's fields, and the fields the file itself reports. The Database sits in a block of its
// own so that it is closed before the raw connection opens the file.
TEST_F(DatabaseTest, ANewTestDatabaseHasEveryTableAndStoredQueryWithItsFieldsInOrder)
{
    { Database database(testFile(), DatabaseKind::Test); }
    RawConnection raw(testFile());
    for (const TableColumns& expected : expectedLayouts()) {
        SCOPED_TRACE(expected.name);
        // The qualification is needed: the variable being declared already hides the function of
        // the same name within its own initializer.
        const SourceDefinition& definition = db::definition(expected.source);
        EXPECT_EQ(definition.name, expected.name);
        EXPECT_EQ(namesOf(definition), expected.columns);
        // What any SQLite client sees in the file.
        QSqlQuery query = raw.run(QStringLiteral("SELECT * FROM \"%1\"").arg(expected.name));
        // The name in the query stands in double quotes because some sources, such as Harmonics
        // Data, have a blank in theirs.
        QStringList fileColumns;
        // The field information comes with the executed query and not with a row, so it is there
        // for the tables that are still empty. A failed query gives no fields and shows up as a
        // difference from the expected list.
        for (int n = 0; n < query.record().count(); ++n)
            fileColumns << query.record().fieldName(n);
        EXPECT_EQ(fileColumns, expected.columns);
    }
}

// The calibration record is read by ordinal, so a field inserted or moved would shift what follows
// it without any name lookup failing. Names are checked at the ordinals that have constants in
// this list, and types over the whole record.
TEST_F(DatabaseTest, CalibrationFieldsStandWhereEveryProgramAddressesThem)
{
    { Database database(testFile(), DatabaseKind::Test); }
    RawConnection raw(testFile());
    const QStringList columns = raw.columnsOf("Calibration");
    // Stops the test here on a wrong count, since the checks below index the lists without a
    // bounds check. The 83 fields are ordinals 0 to 82, which is where the last type range ends.
    ASSERT_EQ(columns.size(), 83);
    namespace cf = calibration_field;
    const std::vector<std::pair<int, QString>> byName{
        {cf::CalibrationNum, "calibration_num"}, {cf::PcCard, "Pc_card"},         {cf::Date, "Date"},
        {cf::Time, "Time"},                      {cf::BaseFreq, "BaseFreq"},      {cf::ExternalCT, "ExternalCT"},
        {cf::OperParam1, "oper_param1"},         {cf::OperParam2, "oper_param2"},
    };
    for (const auto& [ordinal, name] : byName)
        EXPECT_EQ(columns[ordinal], name) << "field " << ordinal;

    // Value types by field range, as the readers convert them.
    const SourceDefinition& calibration = definition(Source::Calibration);
    // Both ends are inclusive and the ranges join without a gap: 4 to 19 is sixteen Single fields,
    // and 20 to 35 the sixteen Int16 fields that follow. A new field has to be worked into the
    // ranges as well as into the count above.
    const struct {
        int first, last;
        FieldType type;
    } ranges[] = {
        {0, 0, FieldType::Int16},   {1, 1, FieldType::Int32},   {2, 2, FieldType::Date},
        {3, 3, FieldType::Time},    {4, 19, FieldType::Single}, {20, 35, FieldType::Int16},
        {36, 54, FieldType::Single}, {55, 55, FieldType::Int32}, {56, 56, FieldType::Int16},
        {57, 72, FieldType::Single}, {73, 73, FieldType::Int16}, {74, 77, FieldType::Text},
        {78, 78, FieldType::Date},  {79, 79, FieldType::Time},  {80, 81, FieldType::Int16},
        {82, 82, FieldType::Single},
    };
    for (const auto& range : ranges) {
        for (int field = range.first; field <= range.last; ++field)
            EXPECT_EQ(calibration.columns[field].type, range.type) << "field " << field;
    }
    // The greatest text length is part of the definition too, and is checked apart from the type.
    for (int field : {cf::VarrowSerial, cf::SourceSerial, cf::CalBy})
        EXPECT_EQ(calibration.columns[field].maxLength, 50);
}

// The calibrate table repeats the start of the test database's Calibration table. A field changed
// among the first 77 in one definition has to change in the other as well, or the comparison
// fails.
TEST_F(DatabaseTest, TheCalibrationDatabaseKeepsTheFirst77CalibrationFields)
{
    { Database database(calibrationFile(), DatabaseKind::Calibration); }
    RawConnection raw(calibrationFile());
    const QStringList calibrate = raw.columnsOf("calibrate");
    const QStringList calibration = namesOf(definition(Source::Calibration));
    // Takes ordinals 0 to 76. The cut falls inside the run of Text fields at 74 to 77, so the last
    // of them and the date and time after it are not part of calibrate.
    EXPECT_EQ(calibrate, calibration.mid(0, 77));
    EXPECT_EQ(raw.columnsOf("Equipment list").size(), 4);
    EXPECT_EQ(raw.columnsOf("cal_list").mid(0, 2), (QStringList{"Channel", "Target"}));
    EXPECT_TRUE(raw.columnsOf("Setup").isEmpty()) << "the test tables belong to the test database only";
}

// The three tables are interchangeable only while their fields agree in place and type, as the
// same ordinals are used on whichever table is chosen. Harmonic order n is read from field n + 2,
// so order 50 lies in field 52, inside the Single range 2 to 53.
TEST(Schema, LimitsTablesShareOneShapeOf57Fields)
{
    for (Source source : {Source::StandardLimits, Source::NewLimits, Source::CustomerLimits}) {
        const SourceDefinition& table = definition(source);
        // Guards the fixed indexes below, the highest of which is 56.
        ASSERT_EQ(table.columns.size(), 57u) << table.name.toStdString();
        EXPECT_EQ(table.columns[1].type, FieldType::Text);
        for (int field = 2; field <= 53; ++field)
            EXPECT_EQ(table.columns[field].type, FieldType::Single) << "field " << field;
        EXPECT_EQ(table.columns[54].type, FieldType::Text);
        EXPECT_EQ(table.columns[55].type, FieldType::Date);
        EXPECT_EQ(table.columns[56].type, FieldType::Time);
    }
}

// The whole name has to match, apart from case: a table name with more text after it finds
// nothing, and neither does an empty name. A name known to one kind of database is not found in
// the other, as calibrate and Setup show.
TEST(Schema, RecordSourcesAreFoundByNameWithoutRegardToCaseAndOnlyInTheirDatabase)
{
    const struct {
        DatabaseKind kind;
        const char* name;
        // Empty means that the name must not be found. Two empty optionals compare equal, so one
        // assertion serves both outcomes.
        std::optional<Source> source;
    } cases[] = {
        {DatabaseKind::Test, "standard_limits", Source::StandardLimits},
        {DatabaseKind::Test, "Standard_limits", Source::StandardLimits},
        {DatabaseKind::Test, "rms_summary", Source::RmsSummary},
        {DatabaseKind::Test, "Harmonics Data", Source::HarmonicsData},
        {DatabaseKind::Test, "voltage harmonics", Source::VoltageHarmonics},
        {DatabaseKind::Test, "calibration", Source::Calibration},
        {DatabaseKind::Calibration, "Equipment List", Source::EquipmentList},
        {DatabaseKind::Test, "calibrate", std::nullopt},
        {DatabaseKind::Calibration, "Setup", std::nullopt},
        {DatabaseKind::Test, "Setup; DROP TABLE Setup", std::nullopt},
        {DatabaseKind::Test, "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findSource(c.kind, c.name), c.source) << c.name;
}

// Numbers 0 to 2 choose a table. The neighbours on both sides, -1 and 3, give no table instead of
// falling back to the standard one.
TEST(Schema, TheSetupsLimitTableChoosesOneOfThreeTables)
{
    EXPECT_EQ(limitsTable(0), Source::StandardLimits);
    EXPECT_EQ(limitsTable(1), Source::NewLimits);
    EXPECT_EQ(limitsTable(2), Source::CustomerLimits);
    EXPECT_EQ(limitsTable(3), std::nullopt);
    EXPECT_EQ(limitsTable(-1), std::nullopt);
}

} // namespace
} // namespace harlo::db
