/*
 * Runs prepareIni against a limits database in a temporary folder and checks the block it returns,
 * field by field, at fixed byte offsets rather than through member names, so a shifted layout
 * fails as well as a wrong value. A shared fixture holds a valid harmonics setup, an acquisition
 * window and a previous block full of one marker byte; a test alters what it needs, then calls
 * prepare(). Expected limits come from the same tables over a second, raw connection, or from
 * hand-worked numbers. Parameterised suites cover the margin factor, the window count and the gain
 * check, while the other tests cover the wave shape, air conditioners, flicker and refusals.
 */
#include "Database.h"
#include "IniPreparation.h"
#include "LimitTableRows.h"
#include "NumberText.h"
#include "RecordBytes.h"
#include "RunError.h"
#include "TempFolder.h"

#include <cstring>
#include <limits>
#include <gtest/gtest.h>

namespace harlo {
namespace {

using namespace std::chrono;
using harlo::testing::at;

// Entries are 4-byte floats packed without gaps, so entry 3 of the steady row is read at 0x184 +
// 12 = 0x190.
float rowValue(const harlo_ini& ini, std::size_t rowOffset, int k) { return at<float>(ini, rowOffset + 4 * k); }

// The rows lie 0xD0 (208) bytes apart, room for 52 floats, and the last one ends at 0x4C4, where
// the sample rate begins. A change to the length of a row moves the rows after it and the scalars
// behind them.
constexpr std::size_t VoltageRow = 0x0B4, SteadyRow = 0x184, TransitoryRow = 0x254, WaveshapeRow = 0x324,
                      SystemRow = 0x3F4;
// A nonzero marker lets a test tell a field that was left alone from one that was written as zero.
constexpr unsigned char Untouched = 0x5A;

// The defaults make a setup that prepareIni accepts, so a test that breaks one input sees the
// refusal for that input and no other. GoogleTest builds a new fixture for each test, so table
// edits and changed fields do not leak between tests.
class IniPreparationTest : public ::testing::Test {
protected:
    IniPreparationTest()
    {
        // The block has to be filled before prepare() runs: the result keeps the previous bytes
        // wherever nothing is written, and the tests look for this marker there.
        std::memset(&previous, Untouched, sizeof previous);
        setup.test_cat = HARLO_TEST_HARMONICS;
        setup.voltage = 1;
        setup.test_input.margin = 100;
        setup.limits[0] = 1; // supply voltage harmonics
        setup.limits[1] = 2; // Class A steady state
        setup.limits[2] = 6; // Class A transitory
        // Record numbers start at 1, so 0 means that no waveshape record is chosen.
        setup.limits[3] = 0;
        acquisition.WindowCycles = 10;
        acquisition.ChannelCount = 11;
        acquisition.SampleRate = 30720.0f;
        // 6144 samples at 30720 S/s last 0.2 s, which is 10 whole cycles at 50 Hz and agrees with
        // WindowCycles.
        acquisition.SamplesPerWindow = 6144.0;
        for (int i = 0; i < 12; ++i) {
            // Channels 0, 4 and 8 are the phase voltages and the rest are current ranges. With the
            // coefficient below, the gains are 0.015 and 0.0015. They must stay above 0, or the
            // gain check would refuse the setup before a test reaches its own subject.
            setup.cal.Chan_scale[i] = i % 4 == 0 ? 100.0f : 10.0f;
            setup.cal.Chan_coef[i] = 1.5e-4f;
        }
    }

    // The table rows are opened anew on each call, so a test may change setup.limit_table or
    // update the database between two calls and the next result follows it.
    PreparedIni prepare(int16_t airConditioner = 0)
    {
        LimitTableRows limits(testDb, setup.limit_table);
        const IniSources sources{setup, airConditioner, acquisition, frequency, 230.0f, "Zarn 3001iX",
                                 year_month_day{year(2026), month(12), day(14)}};
        return prepareIni(sources, previous, limits);
    }

    // The order of the names must match the codes of setup.limit_table. Only 0 to 2 are valid
    // here, as the array is not bounds-checked; the refusal test that sets 3 therefore never calls
    // this or seeded().
    QString table() const
    {
        static const char* const names[] = {"standard_limits", "new_limits", "customer_limits"};
        return names[setup.limit_table];
    }
    // Positions count from 1 and k from 0. Going through the raw connection keeps the expected
    // value independent of LimitTableRows, the reader that prepareIni is given, and it picks up
    // updates made by the test.
    float seeded(int position, int k) const { return harlo::testing::limitValue(raw, table(), position, k); }

    // The declaration order matters: the folder must exist before the database file is opened in
    // it, and the raw connection opens the file after testDb has. Destruction runs in reverse, so
    // both connections close before the folder object goes.
    harlo::testing::TempFolder folder;
    db::Database testDb{folder.path() / "test_summary.db", db::DatabaseKind::Test};
    harlo::testing::RawConnection raw{folder.path() / "test_summary.db"};
    setup_struct setup{};
    AcquisitionParameters acquisition{};
    float frequency = 50.0f;
    harlo_ini previous{};
};

TEST_F(IniPreparationTest, TheScalarFieldsLieAtTheirOffsetsAndTheRestKeepsItsBytes)
{
    setup.save_code = 3;
    setup.ph_correct = 1;
    setup.load_type = 2;
    // These three reach 0x060, 0x062 and 0x064 as 2, 4 and 16. Rounding halves away from zero
    // would give 3 for the first, so the pair 2.5 and 3.5 tells the two rules apart.
    setup.cal.Max_range[0] = 2.5f; // halves go to the even neighbour
    setup.cal.Max_range[1] = 3.5f;
    setup.cal.Max_range[2] = 16.2f;
    acquisition.PointsPerCode = 16; // a 12-bit card's
    for (int i = 0; i < 12; ++i) {
        setup.cal.Chan_offset[i] = float(i) - 0.5f;
        // Starting at 0.5 keeps the smallest gain at 0.5 x 2 = 1. The three-phase load type set
        // above reads the third phase too, so a gain of 0 there would have the setup refused.
        setup.cal.Chan_scale[i] = 0.5f + float(i);
        setup.cal.Chan_coef[i] = 2.0f;
    }
    const harlo_ini ini = prepare().ini;

    // The name fills a fixed field of 80 bytes padded with blanks and has no terminating zero: 11
    // characters and 69 spaces.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&ini) + 0x002, 80), "Zarn 3001iX" + std::string(69, ' '));
    const std::pair<std::size_t, int16_t> integers[] = {{0x056, 3}, {0x058, 1}, {0x05A, 10}, {0x05C, 11},
                                                        {0x05E, 2}, {0x060, 2}, {0x062, 4},  {0x064, 16},
                                                        {0x07E, 16},
                                                        {0x4F0, 2026}, {0x4F2, 12}, {0x4F4, 14}};
    for (const auto& [offset, value] : integers)
        EXPECT_EQ(at<int16_t>(ini, offset), value) << "at " << offset;
    const std::pair<std::size_t, float> reals[] = {{0x4C4, 30720.0f}, {0x4C8, 6144.0f}, {0x4CC, 230.0f}, {0x4D0, 50.0f}};
    for (const auto& [offset, value] : reals)
        EXPECT_EQ(at<float>(ini, offset), value) << "at " << offset;
    const int16_t offsets[12] = {0, 0, 2, 2, 4, 4, 6, 6, 8, 8, 10, 10}; // -0.5, 0.5, 1.5, … to even
    // The 12 offsets are 2 bytes each and end at 0x07E, where the points per code follow; the 12
    // gains are 4 bytes each from 0x080. A gain is scale times coefficient, so channel 3 gives 3.5
    // x 2 = 7.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(at<int16_t>(ini, 0x066 + 2 * i), offsets[i]) << "offset " << i;
        EXPECT_EQ(at<float>(ini, 0x080 + 4 * i), (0.5f + float(i)) * 2.0f) << "gain " << i;
    }

    // Filled at the start of the session or by the setup form, not here.
    const std::size_t keep[] = {0x000, 0x001, 0x052, 0x053, 0x054, 0x055, 0x4D4, 0x4E8, 0x4F6, 0x4FB};
    for (std::size_t offset : keep)
        EXPECT_EQ(reinterpret_cast<const unsigned char*>(&ini)[offset], Untouched) << "byte " << offset;
}

TEST_F(IniPreparationTest, ALongSourceNameIsCutToItsField)
{
    LimitTableRows limits(testDb, 0);
    const std::string longName(120, 'Z');
    // The sources are built by hand because prepare() always passes the short name.
    const IniSources sources{setup, 0, acquisition, 50.0f, 230.0f, longName + "tail", {}};
    const harlo_ini ini = prepareIni(sources, previous, limits).ini;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&ini) + 0x002, 80), std::string(80, 'Z'));
    // The field starts at 0x002 and is 80 bytes long, so 0x052 is the first byte after it and
    // would be the first to be overwritten by a name of 124 characters.
    EXPECT_EQ(at<int16_t>(ini, 0x052), at<int16_t>(previous, 0x052)) << "nothing runs over into the class code";
}

// One harmonics setup and the factor expected on its class limits. A voltage choice of 2 takes the
// nominal voltage from otherVoltage; a choice of 0 counts as 120 V.
struct RowCase {
    const char* name;
    int16_t category;
    int16_t testClass;
    int16_t limitType;
    int16_t voltage;
    float otherVoltage;
    int16_t cdFixed;
    int16_t margin;
    double factor; // worked out by hand from the rule of the margin
};

class HarmonicsRowsTest : public IniPreparationTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(HarmonicsRowsTest, RowsComeFromTheSetupsRecordsWithTheMarginApplied)
{
    const RowCase& c = GetParam();
    setup.test_cat = c.category;
    setup.test_class = c.testClass;
    setup.Limit_Type = c.limitType;
    setup.voltage = c.voltage;
    setup.other_voltage = c.otherVoltage;
    setup.CD_Fixed = c.cdFixed;
    setup.test_input.margin = c.margin;
    // The steady-state records of classes 0 to 3 are 2 to 5 and the transitory ones 6 to 9, so
    // class 3 reads records 5 and 9.
    setup.limits[1] = int16_t(2 + c.testClass);
    setup.limits[2] = int16_t(6 + c.testClass);

    const PreparedIni prepared = prepare();
    const harlo_ini& ini = prepared.ini;
    EXPECT_NEAR(MarginFactor(setup), c.factor, 1e-12);
    // Category 0 is the steady-state test: it clears the transitory flag and leaves the transitory
    // row as it was, which the loop below checks byte by byte.
    EXPECT_EQ(at<int16_t>(ini, 0x0B0), c.category == 0 ? 0 : 1);
    for (int k = 0; k < HARLO_LIMIT_ENTRIES; ++k) {
        // Supply voltage limits are compared exactly and without the factor, since the margin and
        // the Japanese voltage scaling apply to the current limits of the class alone. The system
        // row below is treated the same way.
        EXPECT_EQ(rowValue(ini, VoltageRow, k), seeded(1, k)) << k;
        // The expected product is formed in double and narrowed once. The comparison allows a few
        // units in the last place, so the order of the multiplications in the code under test is
        // free.
        EXPECT_FLOAT_EQ(rowValue(ini, SteadyRow, k), float(seeded(2 + c.testClass, k) * c.factor)) << k;
        if (c.category == 0)
            EXPECT_EQ(std::memcmp(&ini.transitory_limits, &previous.transitory_limits, sizeof ini.transitory_limits), 0);
        else
            EXPECT_FLOAT_EQ(rowValue(ini, TransitoryRow, k), float(seeded(6 + c.testClass, k) * c.factor)) << k;
        EXPECT_EQ(rowValue(ini, SystemRow, k), seeded(13, k)) << k;
    }
    EXPECT_EQ(prepared.LastRowCode, std::optional<int16_t>(int16_t(seeded(13, 19))));
}

// The factor is margin / 100, times 230 / nominal voltage for Japanese limits: 230 / 120 x 1.1 is
// about 2.108. Class C takes the voltage part only with cdFixed set, and the American type does
// not take it. The case names become part of the test names, so they must be unique and hold no
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, HarmonicsRowsTest,
    ::testing::Values(RowCase{"SteadyClassA", 0, 0, 0, 1, 0.0f, 0, 100, 1.0},
                      RowCase{"FluctuatingClassA", 1, 0, 0, 1, 0.0f, 0, 100, 1.0},
                      RowCase{"ClassDMargin90", 1, 3, 0, 1, 0.0f, 0, 90, 0.9},
                      RowCase{"JapaneseClassAAt100V", 1, 0, 1, 2, 100.0f, 0, 100, 2.3},
                      RowCase{"JapaneseClassCKeepsItsLimits", 1, 2, 1, 2, 100.0f, 0, 100, 1.0},
                      RowCase{"JapaneseClassC5To25W", 1, 2, 1, 2, 100.0f, 1, 100, 2.3},
                      RowCase{"JapaneseClassBAt120VMargin110", 0, 1, 1, 0, 0.0f, 0, 110, 230.0 / 120.0 * 1.1},
                      RowCase{"AmericanIsNotScaled", 1, 0, 2, 0, 0.0f, 0, 100, 1.0}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return info.param.name; });

TEST_F(IniPreparationTest, JapaneseClassALimitsAt100VAre2Point3TimesTheIecTable)
{
    setup.Limit_Type = 1;
    setup.voltage = 2;
    setup.other_voltage = 100.0f;
    const harlo_ini ini = prepare().ini;
    // IEC 61000-3-2 Table 1, Class A: order 3 2.30 A, order 5 1.14 A.
    EXPECT_NEAR(rowValue(ini, SteadyRow, 3), 2.30 * 2.3, 1e-5);
    EXPECT_NEAR(rowValue(ini, SteadyRow, 5), 1.14 * 2.3, 1e-5);
    EXPECT_NEAR(rowValue(ini, TransitoryRow, 3), 2.30 * 1.5 * 2.3, 1e-5);
}

TEST_F(IniPreparationTest, WithoutAWaveshapeRecordOnlyItsFirstValueIsCleared)
{
    setup.limits[3] = 0;
    const PreparedIni prepared = prepare();
    EXPECT_EQ(rowValue(prepared.ini, WaveshapeRow, 0), 0.0f);
    // The bytes are compared, not the float values, because the rule is that the old contents stay
    // as they are.
    for (int k = 1; k < HARLO_LIMIT_ENTRIES; ++k)
        EXPECT_EQ(std::memcmp(&prepared.ini.waveshape_table[k], &previous.waveshape_table[k], 4), 0) << k;
    // For harmonics the result is present and false; an empty optional is what a flicker test
    // gives.
    EXPECT_EQ(prepared.ClassDCheck, std::optional<bool>(false));
}

TEST_F(IniPreparationTest, AWaveshapeRecordStartingWithMinusOneSwitchesTheEnvelopeCheckOn)
{
    setup.limits[3] = 10; // the seeded Class D envelope
    PreparedIni prepared = prepare();
    // This guards the premise: if the seeded envelope no longer began with -1, the check for true
    // below would fail for a reason that has nothing to do with prepareIni.
    ASSERT_EQ(seeded(10, 0), -1.0f);
    for (int k = 0; k < HARLO_LIMIT_ENTRIES; ++k)
        EXPECT_EQ(rowValue(prepared.ini, WaveshapeRow, k), seeded(10, k)) << k;
    EXPECT_EQ(prepared.ClassDCheck, std::optional<bool>(true));

    // The switch hangs on the first value of the record, not on having a record: record 2 does not
    // start with -1, so the check goes off again.
    setup.limits[3] = 2; // any other record
    prepared = prepare();
    EXPECT_EQ(prepared.ClassDCheck, std::optional<bool>(false));
}

TEST_F(IniPreparationTest, TheLimitCodeOfTheSystemRowIsRoundedHalfToEven)
{
    // Column f21 holds value 19, as value k is stored in column f(k + 2). Rounding halves away
    // from zero would turn 2.5 into 3, and -1 shows that the sign survives.
    for (const auto& [stored, code] : {std::pair{2.5, 2}, std::pair{3.5, 4}, std::pair{-1.0, -1}}) {
        raw.run(QStringLiteral("UPDATE standard_limits SET f21 = %1 WHERE rowid = (SELECT MAX(rowid) FROM standard_limits)")
                    .arg(stored));
        EXPECT_EQ(prepare().LastRowCode, std::optional<int16_t>(int16_t(code))) << stored;
    }
}

TEST_F(IniPreparationTest, AnAirConditionerAddsItsIncrementsPerWattAbove600)
{
    // A table that carries the increments in record 13 and its system values
    // in a fourteenth record.
    setup.limit_table = 2;
    // Order matters: the system values are first copied to a new last record, 14, and then record
    // 13 is overwritten. The other way round, the copy would carry the increments. OFFSET 12
    // counts from 0 and so picks record 13.
    raw.run("INSERT INTO customer_limits SELECT * FROM customer_limits WHERE rowid = (SELECT MAX(rowid) FROM customer_limits)");
    for (int k = 0; k < HARLO_LIMIT_ENTRIES; ++k)
        raw.run(QStringLiteral("UPDATE customer_limits SET f%1 = %2 WHERE rowid = (SELECT rowid FROM customer_limits "
                               "ORDER BY rowid LIMIT 1 OFFSET 12)")
                    .arg(k + 2)
                    .arg(0.001 * k));
    // A margin other than 100 shows that the increment is added before the margin is applied. At
    // 700 W, value 10 gains 100 x 0.001 x 10 = 1, and the sum is then multiplied by 0.9.
    setup.test_input.margin = 90;

    struct Case {
        int16_t airConditioner;
        float ratedPower;
        double extraWatts;
    };
    // Exactly 600 W adds nothing, and 700 W adds nothing either when the equipment is not an air
    // conditioner.
    for (const Case& c : {Case{1, 600.0f, 0.0}, Case{1, 700.0f, 100.0}, Case{0, 700.0f, 0.0}}) {
        setup.rated_value = c.ratedPower;
        const PreparedIni prepared = prepare(c.airConditioner);
        const harlo_ini& ini = prepared.ini;
        for (int k = 0; k < HARLO_LIMIT_ENTRIES; ++k)
            EXPECT_FLOAT_EQ(rowValue(ini, SteadyRow, k), float((seeded(2, k) + c.extraWatts * 0.001 * k) * 0.9))
                << c.ratedPower << " W, value " << k;
        EXPECT_EQ(rowValue(ini, SystemRow, 19), seeded(14, 19)) << "the system row is the last record";
        EXPECT_TRUE(prepared.MonitorLines.empty());
    }
}

// The tables the program ships end with the system values in record 13 and
// hold no increments: an air conditioner of 2 kW on them keeps the plain
// limits of its class, and the debug monitor is told why.
TEST_F(IniPreparationTest, AnAirConditionerOnAShippedTableKeepsThePlainLimits)
{
    setup.Limit_Type = 1; // the air-conditioner choice belongs to the Japanese limits
    setup.voltage = 2;
    setup.other_voltage = 100.0f;
    // At 1400 W above the threshold, system values mistaken for increments would shift the limits
    // far beyond the tolerance.
    setup.rated_value = 2000.0f;
    for (const int16_t chosen : {int16_t(0), int16_t(1), int16_t(2)}) {
        setup.limit_table = chosen;
        // With 13 records the last one is the system row, which is what tells such a table from
        // one with increments. The test means nothing on a longer table, so it stops here.
        ASSERT_EQ(LimitTableRows(testDb, chosen).recordCount(), 13) << chosen;
        const PreparedIni prepared = prepare(1);
        for (int k = 0; k < HARLO_LIMIT_ENTRIES; ++k)
            EXPECT_FLOAT_EQ(rowValue(prepared.ini, SteadyRow, k), float(seeded(2, k) * 2.3)) << chosen << ": " << k;
        const std::vector<std::string> note{"The limits table " + table().toStdString()
                                            + " holds no air-conditioner increments (record 13 of 13 is its system "
                                              "values): the air conditioner is judged against the plain steady-state "
                                              "limits."};
        EXPECT_EQ(prepared.MonitorLines, note);
        EXPECT_TRUE(prepare(0).MonitorLines.empty()) << "no note for other equipment";
    }
}

TEST_F(IniPreparationTest, FlickerTakesTheRecordOfItsFrequencyWithTheLimitsScaledByTheMargin)
{
    setup.test_cat = HARLO_TEST_FLICKER;
    setup.limit_table = 1;
    setup.test_input.margin = 80;
    // Values 36 to 40 become 110 to 114 in record 11 and 120 to 124 in record 12, so the two
    // records cannot be confused in the range that the margin scales.
    for (int position : {11, 12})
        for (int k = 36; k <= 40; ++k)
            raw.run(QStringLiteral("UPDATE new_limits SET f%1 = %2 WHERE rowid = (SELECT rowid FROM new_limits "
                                   "ORDER BY rowid LIMIT 1 OFFSET %3)")
                        .arg(k + 2)
                        .arg(position * 10 + k - 36)
                        .arg(position - 1));

    // The record follows the choice in setup.freq, not the measured frequency, which stays at 50
    // Hz throughout: choice 0 takes record 11, choices 1 and 2 take record 12.
    for (const auto& [freq, record] : {std::pair<int16_t, int>{0, 11}, {1, 12}, {2, 12}}) {
        setup.freq = freq;
        const PreparedIni prepared = prepare();
        const harlo_ini& ini = prepared.ini;
        for (int k = 0; k < HARLO_LIMIT_ENTRIES; ++k) {
            // Only values 36 to 40 are limits scaled by the margin of 80, so 110 becomes 88; the
            // others are copied unscaled. The system row from record 13 follows the same rule.
            const double scale = k >= 36 && k <= 40 ? 0.8 : 1.0;
            EXPECT_FLOAT_EQ(rowValue(ini, VoltageRow, k), float(seeded(record, k) * scale)) << freq << ": " << k;
            EXPECT_FLOAT_EQ(rowValue(ini, SystemRow, k), float(seeded(13, k) * scale)) << freq << ": " << k;
        }
        EXPECT_NEAR(rowValue(ini, SystemRow, 37), 1.0 * 0.8, 1e-6) << "IEC 61000-3-3 Pst limit 1.0";
        EXPECT_EQ(at<int16_t>(ini, 0x0B0), at<int16_t>(previous, 0x0B0)) << "no transitory flag for flicker";
        // The steady, transitory and waveshape rows lie back to back, so one comparison of three
        // row lengths covers them from 0x184 up to the system row at 0x3F4.
        EXPECT_EQ(std::memcmp(&ini.steady_limits, &previous.steady_limits, 3 * sizeof ini.steady_limits), 0)
            << "the harmonics rows keep their bytes";
        // Both results belong to harmonics. Empty means not determined, which differs from a code
        // of 0 or a check that is off.
        EXPECT_FALSE(prepared.LastRowCode.has_value());
        EXPECT_FALSE(prepared.ClassDCheck.has_value());
    }
}

struct WindowCase {
    const char* name;
    float frequency;
    int16_t choice;         // the window choice's cycles
    double samplesPerWindow; // the card's window, which may have a fraction
    float sampleRate;
    int16_t windows;
    int16_t tenth;
};

class WindowCountTest : public IniPreparationTest, public ::testing::WithParamInterface<WindowCase> {};

// The count depends on the cycles the window really spans. For example, 6144 samples at 122880 S/s
// span 20 cycles of 400 Hz, and 400 x 150 / 20 = 3000. For 7372.8 samples the whole 7372 give
// 11.999 cycles, taken as 12, hence 625 windows.
TEST_P(WindowCountTest, WindowsIn150SecondsAndATenthOfThem)
{
    const WindowCase& c = GetParam();
    frequency = c.frequency;
    acquisition.WindowCycles = c.choice;
    acquisition.SamplesPerWindow = c.samplesPerWindow;
    acquisition.SampleRate = c.sampleRate;
    const harlo_ini ini = prepare().ini;
    EXPECT_EQ(at<int16_t>(ini, 0x4EC), c.windows);
    EXPECT_EQ(at<int16_t>(ini, 0x4EE), c.tenth);
    EXPECT_EQ(at<int16_t>(ini, 0x05A), c.choice) << "the window choice itself travels unchanged";
}

// f x 150 / the whole cycles the card's window spans (its whole samples x f
// / rate, to the nearest cycle): NI-DAQmx samples 0.2 s whatever the choice,
// so its 16-cycle windows are 10 cycles at 50 Hz and 12 at 60 Hz, 750 in
// 150 s. Windows that do span 16 cycles give 468.75 and 562.5 (to even); a
// tenth of 625 is 62.5, which goes to 62. The DATAQ-like window of 2049.18
// samples at 10245.9 S/s holds 2049, 9.9991 cycles.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowCountTest,
    ::testing::Values(WindowCase{"Daqmx10At50", 50.0f, 10, 6144.0, 30720.0f, 750, 75},
                      WindowCase{"Daqmx12At60", 60.0f, 12, 6144.0, 30720.0f, 750, 75},
                      WindowCase{"Daqmx16ChoiceAt50", 50.0f, 16, 6144.0, 30720.0f, 750, 75},
                      WindowCase{"Daqmx16ChoiceAt60", 60.0f, 16, 6144.0, 30720.0f, 750, 75},
                      WindowCase{"Whole16At50", 50.0f, 16, 6144.0, 19200.0f, 469, 47},
                      WindowCase{"Whole16At60", 60.0f, 16, 6144.0, 23040.0f, 562, 56},
                      WindowCase{"Fractional10At50", 50.0f, 10, 2049.18, 10245.9f, 750, 75},
                      WindowCase{"Twenty400Hz", 400.0f, 20, 6144.0, 122880.0f, 3000, 300},
                      WindowCase{"Fractional12At50", 50.0f, 12, 7372.8, 30720.0f, 625, 62}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

TEST_F(IniPreparationTest, ASetupTheTablesCannotServeIsRefusedWithItsReason)
{
    // Returns the text of the refusal, or "accepted" if none came, so a missing refusal shows up
    // as a text mismatch. An exception of another type is not caught and fails the test.
    auto refusal = [&](int16_t airConditioner = 0) -> std::string {
        try {
            prepare(airConditioner);
        } catch (const RunError& error) {
            return error.what();
        }
        return "accepted";
    };
    setup.limits[1] = 14;
    EXPECT_EQ(refusal(), "The limits table standard_limits has no record 14 for the steady-state limits (it holds 13 records).");
    // The previous fault is undone before the next is set, here and below, so each message can be
    // put down to one cause.
    setup.limits[1] = 2;
    // Unlike 0, which means no record, a negative number is refused.
    setup.limits[3] = -1;
    EXPECT_NE(refusal().find("no record -1 for the waveshape limits"), std::string::npos);
    setup.limits[3] = 0;
    setup.limit_table = 3;
    EXPECT_NE(refusal().find("limit table 3"), std::string::npos);
    setup.limit_table = 0;
    frequency = 400.0f;
    // 400 x 150 / 1 = 60000 windows, above the 32767 that a signed 16-bit field can hold.
    acquisition.SamplesPerWindow = 76.8; // one cycle of 400 Hz
    EXPECT_EQ(refusal(), "The number of windows in 150 s (60000) does not fit its 16-bit field.");
    // 30 x 400 / 30720 is about 0.39 cycles, which rounds to 0. The refusal has to come before the
    // window count is worked out, since that divides by the cycles.
    acquisition.SamplesPerWindow = 30.0; // under half a cycle
    EXPECT_EQ(refusal(), "The acquisition's window of 30 samples at 30720 S/s spans no whole cycle of 400 Hz.");
    frequency = 50.0f;
    acquisition.SamplesPerWindow = 6144.0;
    setup.Limit_Type = 1;
    setup.voltage = 2;
    // The Japanese scaling divides 230 by the nominal voltage, so 0 V must be refused. It takes
    // effect only with both the limit type and the voltage choice set above.
    setup.other_voltage = 0.0f;
    EXPECT_NE(refusal().find("nominal voltage (0 V)"), std::string::npos);
}

struct GainCase {
    const char* name;
    int16_t loadType;
    int16_t currentRanges; // cur_chan
    int32_t cardCode;
    int copyChannel; // of the setup's calibration copy
    float scale;
    float coefficient;
    const char* named; // the calibration's channel the refusal names; none: taken
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GainCase. Without it a failing case would be printed as a dump of its bytes.
void PrintTo(const GainCase& c, std::ostream* out) { *out << c.name; }

class TestGainTest : public IniPreparationTest, public ::testing::WithParamInterface<GainCase> {};

// A channel the test reads whose gain (scale times coefficient) is not
// above 0 would measure 0 V or 0 A whatever the supply, and the limits would
// pass the test: the preparation refuses it, naming the calibration's own
// channel. A channel the test does not read may hold any gain.
TEST_P(TestGainTest, AGainThatMeasuresNothingOnAChannelTheTestReadsIsRefused)
{
    const GainCase& c = GetParam();
    setup.load_type = c.loadType;
    setup.cur_chan = c.currentRanges;
    setup.cal.calibration_num = 4;
    // One channel is changed and the other 11 keep the positive gains of the fixture, so the
    // message can name no other channel.
    setup.cal.Chan_scale[c.copyChannel] = c.scale;
    setup.cal.Chan_coef[c.copyChannel] = c.coefficient;
    acquisition.CardCode = c.cardCode;
    // No name means that the setup must be accepted, because the channel is outside the phases or
    // the current range that the test reads.
    if (!c.named) {
        EXPECT_NO_THROW(prepare());
        return;
    }
    try {
        prepare();
        ADD_FAILURE() << "taken";
    } catch (const RunError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "The calibration #4 gives " + std::string(c.named) + " the scale " + formatGeneral(c.scale)
                      + " and the gain " + formatGeneral(c.coefficient)
                      + ": the test would measure nothing there. Calibrate the channel (cal_harlol), or correct it "
                        "in harlol_config.");
    }
}

constexpr int32_t Daqmx = 6, Dataq = 1;
// Comparisons with NaN are false, so a check for "gain <= 0" would let it through; the rule has to
// be that a gain which is not above 0 is refused.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// The copy holds each phase's ranges low range first, the calibration
// record input by input, high range first, on every card family: copy
// channel 4p + r is the record's 4p + 4 - r. One current range (cur_chan 1
// to 3) is read at copy channel 4p + cur_chan.
INSTANTIATE_TEST_SUITE_P(
    Cases, TestGainTest,
    ::testing::Values(GainCase{"VoltageAt0", 0, 0, Daqmx, 0, 100.0f, 0.0f, "channel 0 (phase 1 voltage)"},
                      GainCase{"CurrentAt0", 0, 0, Daqmx, 1, 10.0f, 0.0f, "channel 3 (phase 1 low range current)"},
                      GainCase{"CurrentAt0OnDataq", 0, 0, Dataq, 1, 10.0f, 0.0f, "channel 3 (phase 1 low range current)"},
                      GainCase{"ScaleAt0", 0, 0, Daqmx, 3, 0.0f, 1.5e-4f, "channel 1 (phase 1 high range current)"},
                      GainCase{"GainBelow0", 0, 0, Daqmx, 2, 10.0f, -1.5e-4f, "channel 2 (phase 1 mid range current)"},
                      GainCase{"GainNotANumber", 0, 0, Daqmx, 2, 10.0f, NaN, "channel 2 (phase 1 mid range current)"},
                      GainCase{"OneRangeRead", 0, 2, Daqmx, 2, 10.0f, 0.0f, "channel 2 (phase 1 mid range current)"},
                      GainCase{"OtherRangeNotRead", 0, 2, Daqmx, 1, 10.0f, 0.0f, nullptr},
                      GainCase{"SecondPhaseNotReadInSinglePhase", 0, 0, Daqmx, 5, 10.0f, 0.0f, nullptr},
                      GainCase{"ThirdPhaseReadInThreePhase", 2, 0, Daqmx, 8, 100.0f, 0.0f, "channel 8 (phase 3 voltage)"},
                      GainCase{"ThreePhaseOneRange", 1, 3, Daqmx, 11, 10.0f, 0.0f,
                               "channel 9 (phase 3 high range current)"},
                      GainCase{"SinglePhaseHighRangeAlone", 0, 3, Dataq, 3, 10.0f, 0.0f,
                               "channel 1 (phase 1 high range current)"}),
    [](const ::testing::TestParamInfo<GainCase>& info) { return info.param.name; });

} // namespace
} // namespace harlo
