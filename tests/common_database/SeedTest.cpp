#include "DatabaseFixture.h"
#include "LimitFields.h"
#include "Recordset.h"

#include <cmath>

namespace harlo::db {
namespace {

using testing::DatabaseTest;
namespace lf = limits::field;

// Reads record `record` (0-based) of a limits table: value of field n at n.
std::vector<float> limitRecord(Database& database, Source table, int record)
{
    Recordset limits(database, table);
    limits.move(record);
    std::vector<float> fields(lf::Count, 0.0f);
    for (int field = lf::FirstValue; field <= lf::LastValue; ++field)
        fields[field] = limits.single(field);
    return fields;
}

float harmonicLimit(const std::vector<float>& record, int order) { return record[order + 2]; }

// A few entries of each set, worked out by hand (the tables' own rules are
// tested with the limits themselves): the record must carry them at their
// orders, times the set's factor.

// IEC 61000-3-2 Table 1, Class A, in A (0.23·8/n for even, 0.15·15/n for odd
// orders from 8 and 15).
const std::pair<int, double> ClassA[] = {
    {2, 1.08}, {3, 2.30}, {8, 0.23}, {15, 0.15}, {40, 0.046}, {41, 0.0}, {50, 0.0},
};

// IEC 61000-3-2 Table 2, Class C, in % of the fundamental (3rd: 30·λ at λ = 1).
const std::pair<int, double> ClassC[] = {
    {2, 2.0}, {3, 30.0}, {4, 0.0}, {11, 3.0}, {39, 3.0}, {41, 0.0},
};

// IEC 61000-3-2 Table 3, Class D, in mA/W (13 ≤ n ≤ 39: 3.85/n).
const std::pair<int, double> ClassD[] = {
    {2, 0.0}, {3, 3.4}, {13, 0.2962}, {39, 0.0987}, {40, 0.0},
};

// IEC 61000-3-2 Annex A, harmonics of the test voltage in % of it.
const std::pair<int, double> SupplyVoltage[] = {
    {2, 0.2}, {3, 0.9}, {11, 0.1}, {40, 0.1}, {41, 0.0},
};

void expectLimits(const std::vector<float>& record, std::span<const std::pair<int, double>> table, double factor)
{
    for (const auto& [order, limit] : table)
        EXPECT_NEAR(harmonicLimit(record, order), factor * limit, 6e-5 * factor * std::max(1.0, limit))
            << "order " << order;
}

TEST_F(DatabaseTest, TheHarmonicsLimitSetsHoldTheValuesOfTheStandard)
{
    Database database(testFile(), DatabaseKind::Test);
    for (Source table : {Source::StandardLimits, Source::NewLimits, Source::CustomerLimits}) {
        SCOPED_TRACE(definition(table).name.toStdString());
        struct Set {
            int record;
            std::span<const std::pair<int, double>> limits;
            double factor;
        };
        const Set sets[] = {
            {limits::VoltageRecord, SupplyVoltage, 1.0},
            {limits::SteadyClassA, ClassA, 1.0},
            {limits::SteadyClassA + 1, ClassA, 1.5}, // Class B: 1.5 times Class A
            {limits::SteadyClassA + 2, ClassC, 1.0},
            {limits::SteadyClassA + 3, ClassD, 1.0},
            // Transitory limits: 1.5 times the steady-state limits.
            {limits::TransitoryClassA, ClassA, 1.5},
            {limits::TransitoryClassA + 1, ClassA, 2.25},
            {limits::TransitoryClassA + 2, ClassC, 1.5},
            {limits::TransitoryClassA + 3, ClassD, 1.5},
        };
        for (const Set& set : sets) {
            SCOPED_TRACE("record " + std::to_string(set.record));
            const std::vector<float> record = limitRecord(database, table, set.record);
            expectLimits(record, set.limits, set.factor);
            const bool classD = set.record == limits::SteadyClassA + 3 || set.record == limits::TransitoryClassA + 3;
            EXPECT_EQ(record[lf::ClassDMinPowerOfSet], classD ? 75.0f : 0.0f);
        }
    }
}

// The envelope of IEC 61000-3-2 (1995) Figure 2 over the 256 points of two
// mains cycles centred on the current peak (point 128): within 30 degrees of
// a half-period's peak the full value, elsewhere 0.35 of it.
double expectedEnvelope(int point)
{
    const double degreesFromPeak = std::fabs(std::remainder(point * 360.0 / 128.0, 180.0));
    return degreesFromPeak < 30.0 ? 1.0 : 0.35;
}

TEST_F(DatabaseTest, TheWaveshapeRecordDescribesTheClassDEnvelope)
{
    Database database(testFile(), DatabaseKind::Test);
    const std::vector<float> record = limitRecord(database, Source::StandardLimits, limits::WaveshapeRecord);
    EXPECT_EQ(record[2], -1.0f) << "value 0 at -1 switches the envelope test on";
    // The analysis takes, for point k, the level of the first segment whose
    // end (odd values 3 to 25) lies above k; after the last, value 26.
    for (int point = 0; point < 256; ++point) {
        float level = record[2 + 26];
        for (int value = 3; value <= 25; value += 2) {
            if (point < record[2 + value]) {
                level = record[2 + value - 1];
                break;
            }
        }
        EXPECT_FLOAT_EQ(level, expectedEnvelope(point)) << "point " << point;
    }
}

TEST_F(DatabaseTest, TheMiscellaneousRecordHoldsTheLimitsOfBothStandards)
{
    Database database(testFile(), DatabaseKind::Test);
    Recordset limits(database, Source::StandardLimits);
    limits.moveLast();
    const std::pair<int, double> fields[] = {
        {lf::ClassDMinPower, 75.0},        // IEC 61000-3-2: Class D from 75 W …
        {lf::ClassDMaxPower, 600.0},       // … up to 600 W
        {lf::MinHarmonicCurrent, 0.005},   // currents below 5 mA …
        {lf::MinHarmonicPercent, 0.6},     // … or 0.6 % of the input current are disregarded
        {lf::FrequencyTolerance, 0.5},     // test supply ±0.5 %
        {lf::VoltageTolerance, 2.0},       // test supply ±2 %
        {lf::EnvelopeLimit, 5.0},          // 95 % of each half-period within the envelope
        {lf::PltLimit, 0.65},              // IEC 61000-3-3 clause 5
        {lf::PstLimit, 1.0},
        {lf::DcLimit, 3.3},
        {lf::DmaxLimit, 4.0},
        {lf::DtLimit, 3.3},
        {lf::DtTime, 500.0},               // d(t) above 3.3 % for at most 500 ms
        {lf::FlickerLimitScale, 1.33},     // manual switching: dc, dmax, d(t) x 1.33
        {lf::VennicR, 0.4},                // reference impedance 0.24 + 0.16 Ω …
        {lf::VennicL, 0.25},               // … and j0.15 + j0.10 Ω
    };
    for (const auto& [field, value] : fields)
        EXPECT_FLOAT_EQ(limits.single(field), float(value)) << "field " << field;
    // The save decisions divide by the periodic counts.
    EXPECT_GT(limits.single(lf::SavesPeriodic), 0.0f);
    EXPECT_GT(limits.single(lf::FlickerSavesPeriodic), 0.0f);
    EXPECT_GT(limits.single(lf::SettleBlocks), 0.0f);
}

TEST_F(DatabaseTest, EveryLimitsTableHoldsThirteenNamedRecordsAndTheFlickerSetsStayEmpty)
{
    Database database(testFile(), DatabaseKind::Test);
    for (Source table : {Source::StandardLimits, Source::NewLimits, Source::CustomerLimits}) {
        Recordset limits(database, table);
        ASSERT_EQ(limits.recordCount(), limits::RecordCount);
        for (int record = 0; record < limits::RecordCount; ++record, limits.moveNext()) {
            EXPECT_EQ(limits.int16(lf::SetNum), record + 1);
            EXPECT_FALSE(limits.text(lf::SetName).isEmpty());
        }
        for (int record : {limits::Flicker50Hz, limits::Flicker60Hz}) {
            const std::vector<float> set = limitRecord(database, table, record);
            for (int field = lf::CalPoints; field <= lf::LastValue; ++field)
                EXPECT_EQ(set[field], 0.0f) << "record " << record << " field " << field;
        }
    }
}

TEST_F(DatabaseTest, TheOtherTablesStartAsTheProgramsExpect)
{
    Database test(testFile(), DatabaseKind::Test);
    EXPECT_EQ(Recordset(test, Source::Calibration).recordCount(), 0) << "no calibration until one is imported";
    EXPECT_EQ(Recordset(test, Source::Setup).recordCount(), 0);
    EXPECT_EQ(Recordset(test, Source::TestSummary).recordCount(), 0);
    Recordset header(test, Source::HeaderFooter);
    ASSERT_EQ(header.recordCount(), 1);
    EXPECT_EQ(header.text("header1"), "");
    Recordset channels(test, Source::ChanAssignement);
    ASSERT_EQ(channels.recordCount(), 1);
    for (int field = 1; field <= 12; ++field)
        EXPECT_EQ(channels.int16(field), field - 1);

    Database calibration(calibrationFile(), DatabaseKind::Calibration);
    Recordset calibrate(calibration, Source::Calibrate);
    ASSERT_EQ(calibrate.recordCount(), 1) << "the calibration program needs a record to start from";
    EXPECT_EQ(calibrate.int16("calibration_num"), 0);
    EXPECT_EQ(calibrate.single("Chan_coef_0"), 10.0f / 32768.0f);
    Recordset grid(calibration, Source::CalList);
    ASSERT_EQ(grid.recordCount(), 12);
    for (int channel = 0; channel < 12; ++channel, grid.moveNext())
        EXPECT_EQ(grid.int16("Channel"), channel);
    EXPECT_EQ(Recordset(calibration, Source::EquipmentList).recordCount(), 0);
}

TEST_F(DatabaseTest, OpeningAgainKeepsTheLabsChangesAndSeedsNothingTwice)
{
    {
        Database database(testFile(), DatabaseKind::Test);
        Recordset limits(database, Source::StandardLimits);
        limits.moveLast();
        limits.edit();
        limits.setValue(lf::DmaxLimit, 6.0);
        limits.update();
    }
    Database database(testFile(), DatabaseKind::Test);
    Recordset limits(database, Source::StandardLimits);
    EXPECT_EQ(limits.recordCount(), limits::RecordCount);
    limits.moveLast();
    EXPECT_EQ(limits.single(lf::DmaxLimit), 6.0f);
    EXPECT_EQ(Recordset(database, Source::HeaderFooter).recordCount(), 1);
}

} // namespace
} // namespace harlo::db
