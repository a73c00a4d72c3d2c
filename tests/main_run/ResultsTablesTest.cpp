/*
 * Checks how the outcome of a test reaches the database: the Test_summary record begun at the
 * start and completed at the end, the verdict and note kept beside it, and the three results
 * tables rewritten together from the statistics. The fixture's tests write through ResultsTables
 * and read back through a separate raw connection to the same file, so the assertions see what was
 * stored. Helpers supply input with known numbers and turn rows into text joined by '|', which is
 * compared whole. A summary record needs its "Start" before its "End"; the results tables have no
 * such order.
 */
#include "Database.h"
#include "RawConnection.h"
#include "ResultsTables.h"
#include "TempFolder.h"
#include "NumberText.h"
#include "Text.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <memory>

namespace harlo {
namespace {

using RawTable = harlo::testing::RawConnection;

// A stored value as the programs read it back: reals are singles.
QString shown(const QSqlQuery& query, int n)
{
    // NULL gets a mark of its own, because toString() would turn it into an empty text that looks
    // the same as a stored empty string.
    if (query.isNull(n))
        return QStringLiteral("<null>");
    const QVariant value = query.value(n);
    // SQLite holds reals as doubles, so a single such as 0.9f comes back with extra digits
    // (0.89999998). Narrowing it to a float before formatting gives the short "0.9" that the
    // expected rows contain.
    if (value.typeId() == QMetaType::Double)
        return QString::fromStdString(formatGeneral(value.toFloat()));
    return value.toString();
}

// Gives each test a database file of its own. The members are built in the order they are declared
// and destroyed in reverse: the folder must exist before either connection opens the file, testDb
// comes before raw, and tables is built on testDb. Moving folder below the connections would break
// both ends of that life.
class ResultsTablesTest : public ::testing::Test {
protected:
    harlo::testing::TempFolder folder;
    db::Database testDb{folder.path() / "test_summary.db", db::DatabaseKind::Test};
    RawTable raw{folder.path() / "test_summary.db"};
    ResultsTables tables{testDb};
};

// ---- Test_summary

setup_struct operatorSetup()
{
    // The braces zero the fields that are not set below. The four texts go into fixed-width
    // fields, and the expected rows show them padded with spaces: "Drill 800 W" has 11 characters
    // and 69 spaces follow, 80 in all, while the comment has 19 and 141, 160 in all. The é is
    // there to show that an accented letter counts as one character of that width.
    setup_struct setup{};
    putFixedField(setup.test_input.EUT, "Drill 800 W");
    putFixedField(setup.test_input.testby, "J. Doe");
    putFixedField(setup.test_input.comment, "Second sample, café");
    putFixedField(setup.test_input.customer, "Acme");
    setup.test_input.margin = 95;
    setup.test_input.duration = 2.5f;
    setup.test_cat = HARLO_TEST_HARMONICS;
    return setup;
}

// The values known when a test begins. Date and time are constants, so a whole row can be compared
// as text; only the test number varies between callers.
TestSummaryValues startValues(int32_t testNumber)
{
    TestSummaryValues values;
    values.CurrentTestNum = testNumber;
    values.TestDate = QDate(2026, 12, 14);
    values.TestStartTime = QTime(9, 5, 7);
    values.PowerSourceName = "Not available";
    values.TestSetupNum = 12;
    values.CalibrateNum = 3;
    values.FixCode = 1;
    values.FixValue1 = {250.5f, 251.0f, 252.0f};
    values.FixValue2 = {0.9f, 0.91f, 0.92f};
    return values;
}

// Repeats the start values and adds the four that are known at the end. Status, result and quality
// are passed as codes here and are stored as words.
TestSummaryValues endValues(int32_t testNumber, int32_t status, int32_t result, int16_t quality)
{
    TestSummaryValues values = startValues(testNumber);
    values.TestEndTime = QTime(9, 7, 40);
    values.TestStatus = status;
    values.OverallResult = result;
    values.SourceQual = quality;
    return values;
}

// Reads one record as 24 fields, or gives "missing" when there is none. Only the first matching
// row is read, so this suits test numbers that have a single record; tests that store a number
// twice use column() instead.
QString rowOf(const RawTable& raw, int32_t testNumber)
{
    QSqlQuery query = raw.run(QStringLiteral("SELECT * FROM Test_summary WHERE test_num = %1").arg(testNumber));
    if (!query.next())
        return "missing";
    QStringList fields;
    for (int n = 0; n < 24; ++n)
        fields << shown(query, n);
    return fields.join('|');
}

// The start fills twenty of the 24 columns and leaves four NULL; the end fills those four.
// Comparing with the same started text both times also shows that the end changes nothing the
// start wrote.
TEST_F(ResultsTablesTest, TheStartWritesTheFirstSixteenRowsAndTheEndTheLastFour)
{
    const setup_struct setup = operatorSetup();
    EXPECT_EQ(tables.save_test_summary("Start", startValues(41), setup).result, TableWrite::Result::Written);

    const QString eut = "Drill 800 W" + QString(69, ' ');
    const QString started = "41|2026-12-14|09:05:07|Not available|" + eut + "|J. Doe" + QString(74, ' ') +
                            "|Second sample, café" + QString(141, ' ') + "|Acme" + QString(76, ' ') +
                            "|95|2.5|12|3|1|250.5|251|252|0.9|0.91|0.92|1";
    EXPECT_EQ(rowOf(raw, 41), started + "|<null>|<null>|<null>|<null>");

    EXPECT_EQ(tables.save_test_summary("End", endValues(41, 6, 0, 0), setup).result, TableWrite::Result::Written);
    EXPECT_EQ(rowOf(raw, 41), started + "|09:07:40|Completed|Pass|OK");
}

// Pins down which record an end belongs to. The open record is remembered from "Start" until it is
// completed, so an end without an open record has nothing to write, and an end with one must find
// it even when it is no longer the newest row.
TEST_F(ResultsTablesTest, TheEndCompletesTheRecordThisTestBeganAndNoOther)
{
    const setup_struct setup = operatorSetup();
    tables.save_test_summary("Start", startValues(41), setup);
    tables.save_test_summary("End", endValues(41, 6, 0, 0), setup);
    const QString test41 = rowOf(raw, 41);

    // A fixed-value measuring run begins no record; stopping it writes nothing.
    const TableWrite aborted = tables.save_test_summary("Adborted", endValues(41, 7, 1, 1), setup);
    // The record of test 41 was already completed by "End", so this second end finds none open,
    // although a row with the number 41 exists.
    EXPECT_EQ(aborted.result, TableWrite::Result::NothingToWrite);
    EXPECT_EQ(rowOf(raw, 41), test41);

    // Another record appended while test 42 runs is not the one completed.
    tables.save_test_summary("Start", startValues(42), setup);
    // This row is now the last in the table. Completing whatever row is last, instead of the one
    // begun for test 42, would put the end values into record 99.
    raw.run("INSERT INTO Test_summary (test_num) VALUES (99)");
    tables.save_test_summary("End", endValues(42, 7, 1, 1), setup);
    EXPECT_TRUE(rowOf(raw, 42).endsWith("|09:07:40|Aborted|Fail|Abnormal"));
    // Only test_num was given, so the other 23 of the 24 columns must still be NULL.
    EXPECT_EQ(rowOf(raw, 99), "99" + QString("|<null>").repeated(23));
    EXPECT_EQ(rowOf(raw, 41), test41);

    // Each record is completed once.
    EXPECT_EQ(tables.save_test_summary("Completed", endValues(42, 6, 0, 0), setup).result,
              TableWrite::Result::NothingToWrite);
}

// The end must notice that its record is gone. It reports a failure that names the test, and the
// count of zero proves that no half-filled record was appended in its place.
TEST_F(ResultsTablesTest, ARecordDeletedWhileItsTestRanIsReportedNotRecreated)
{
    const setup_struct setup = operatorSetup();
    tables.save_test_summary("Start", startValues(43), setup);
    raw.run("DELETE FROM Test_summary");
    const TableWrite end = tables.save_test_summary("End", endValues(43, 6, 0, 0), setup);
    EXPECT_EQ(end.result, TableWrite::Result::Failed);
    EXPECT_TRUE(end.problem.contains("test 43")) << end.problem.toStdString();
    EXPECT_EQ(raw.count("Test_summary"), 0);
}

// Status 7 reads "Aborted", while 6, 5 and 3 read "Completed". Result 0 is "Pass" and 1 is "Fail";
// quality 0 is "OK", 1 "Abnormal" and -1 "N/A". The other result and quality codes tried here,
// such as 2 and -2, leave NULL rather than a guessed word. Note that -1 is a known code for
// quality but not for result.
TEST_F(ResultsTablesTest, ResultCodesBecomeTheirWordsAndUnknownCodesStayEmpty)
{
    struct Case {
        int32_t status, result;
        int16_t quality;
        const char* words;
    };
    const Case cases[] = {
        {6, 0, 0, "Completed|Pass|OK"},          {7, 1, 1, "Aborted|Fail|Abnormal"},
        {6, 1, -1, "Completed|Fail|N/A"},         {5, 2, 2, "Completed|<null>|<null>"},
        {3, -1, -2, "Completed|<null>|<null>"},
    };
    const setup_struct setup = operatorSetup();
    // A fresh number for each case, 100 to 104, keeps rowOf() on the record just written.
    int32_t number = 100;
    for (const Case& c : cases) {
        tables.save_test_summary("Start", startValues(number), setup);
        tables.save_test_summary("End", endValues(number, c.status, c.result, c.quality), setup);
        EXPECT_TRUE(rowOf(raw, number).endsWith(QString("|09:07:40|") + c.words)) << rowOf(raw, number).toStdString();
        ++number;
    }
}

// ---- Harmonics_summary, Rms_summary, Harmonics

// Statistics whose every value tells where it came from: phase p, entry h or
// parameter k, and the field.
std::unique_ptr<harlo_stats> craftedStats(int salt = 0)
{
    auto stats = std::make_unique<harlo_stats>();
    for (int p = 0; p < 3; ++p) {
        harlo_stats_phase& phase = stats->phase[p];
        // Entry h belongs to order h + 1, so the row of order 2 comes from entry 1. For phase 1
        // and entry 1 with salt 1000 the mean is 1000 + 100 + 1 + 0.25 = 1101.25, which identifies
        // both the phase and the entry it was copied from.
        for (int h = 0; h < HARLO_ORDERS; ++h) {
            harlo_stats_entry& entry = phase.harmonic_stats[h];
            entry.mean = float(salt + 100 * p + h) + 0.25f;
            entry.std_dev = 0.125f * float(h);
            // These values exercise the text form of HIGH: 1.0625 must be rounded to "1.063", and
            // the 0.5 of entry 2 must appear as ".500", without a leading zero.
            entry.max_value = h == 2 ? 0.5f : float(h) + 0.0625f;
            entry.max_time = {9, 5, int16_t(h % 60)};
            entry.max_block = 1000 * p + h;
            entry.min_value = 0.0003f * float(h);
            entry.min_time = {int16_t(10 + p), 0, 1};
            entry.min_block = 2000 * p + h;

            // One Harmonics row is put together from two arrays: the average percentage and its
            // fail code come from order_rows, the other measured values from largest_rows. The two
            // fail codes follow different patterns, h % 2 here and h % 3 == 0 below, so swapping
            // them would show.
            harlo_order_row& over = phase.order_rows[h];
            over.order = int16_t(h + 1);
            over.v_limit = 0.75f;
            over.i_avg_pct = 10.0f * float(p) + float(h) / 4.0f;
            over.i_avg_fail = int16_t(h % 2);

            harlo_order_row& result = phase.largest_rows[h];
            result.order = int16_t(h + 1);
            result.v_value = 0.5f * float(h);
            result.v_limit = 0.75f;
            result.v_pct = float(p);
            // Only the middle phase gets state 1, so source_qual tells phase B from A and C.
            result.v_state = int16_t(p == 1);
            result.i_max = float(salt + h) / 8.0f;
            result.i_limit = 2.30f;
            result.i_limit_150 = 3.45f;
            result.i_max_pct = float(h) * 2.0f;
            result.i_max_fail = int16_t(h % 3 == 0);
        }
        // The nine parameters, Freq to Power F, use a step of 10 between phases: parameter 1 of
        // phase 0 with salt 1000 has the mean 1001. The minimum 1 - k turns negative from k = 2
        // on, so signs are covered too.
        for (int k = 0; k < 9; ++k) {
            harlo_stats_entry& entry = phase.value_stats[k];
            entry.mean = float(salt + 10 * p + k);
            entry.std_dev = 0.5f;
            entry.max_value = 0.5f + float(k);
            entry.max_time = {23, 59, 59};
            entry.max_block = 300 + k;
            entry.min_value = 1.0f - float(k);
            entry.min_time = {0, 0, 0};
            entry.min_block = 400 + k;
        }
    }
    return stats;
}

// Reads the chosen columns of a table, one text per row. The sort by rowid makes the list follow
// the order in which rows were appended, which the tests on row order depend on. The number of
// fields comes from the query itself, so "*" works for a table of any width.
QStringList column(const RawTable& raw, const QString& table, const QString& columns)
{
    QSqlQuery query = raw.run(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns, table));
    QStringList rows;
    while (query.next()) {
        QStringList fields;
        for (int n = 0; n < query.record().count(); ++n)
            fields << shown(query, n);
        rows << fields.join('|');
    }
    return rows;
}

// The report's own verdict of a test (a Class D test outside the Class D
// range) is kept beside its record, whose verdict stays Pass or Fail; a test
// number keeps the verdict of its latest test.
TEST_F(ResultsTablesTest, TheReportsOwnVerdictIsKeptBesideTheRecordOfItsLatestTest)
{
    const setup_struct setup = operatorSetup();
    // Runs one complete test, start and end, under the given number. Calling it again with the
    // same number appends another Test_summary record, but there is at most one Report_verdict row
    // per number.
    const auto endWith = [&](int32_t number, int32_t result, const QString& verdict) {
        tables.save_test_summary("Start", startValues(number), setup);
        TestSummaryValues end = endValues(number, 6, result, 0);
        end.ReportVerdict = verdict;
        EXPECT_EQ(tables.save_test_summary("End", end, setup).result, TableWrite::Result::Written);
    };
    endWith(50, 0, "Not Class D");
    endWith(51, 1, "");
    endWith(52, 1, "N/L");
    EXPECT_EQ(column(raw, "Test_summary", "test_num, pass_fail"), (QStringList{"50|Pass", "51|Fail", "52|Fail"}));
    EXPECT_EQ(column(raw, "Report_verdict", "*"), (QStringList{"50|Not Class D", "52|N/L"}));

    // Test 50 has its verdict replaced, and test 52 loses its row because an empty verdict removes
    // the old one. Test_summary keeps the records of both runs, hence five rows.
    endWith(50, 0, "N/L");
    endWith(52, 0, "");
    EXPECT_EQ(column(raw, "Report_verdict", "*"), (QStringList{"50|N/L"}));
    EXPECT_EQ(raw.count("Test_summary"), 5);
}

// What the verdict leaves unsaid is kept beside the record in Result_note:
// pass_fail holds "Pass", "Fail" or nothing, which the programs that read it
// match on. A test number keeps the note of its latest test.
TEST_F(ResultsTablesTest, ANoteOfTheResultIsKeptBesideTheVerdict)
{
    const QString shortTest = "No Pst evaluated: the test was shorter than 10 minutes.";
    const QString aborted = "No verdict: the test was aborted.";
    // The last two cases repeat numbers 200 and 201. The empty note of the second run removes the
    // note of 200, and 201 gets a new one, which is listed after 202 because it was appended
    // later. Results 2 and -1 leave pass_fail NULL, so there the note is the only explanation.
    const struct {
        int32_t number, result;
        QString note;
    } cases[] = {{200, 0, shortTest}, {201, 1, shortTest}, {202, 2, aborted}, {203, 0, ""}, {200, 1, ""},
                 {201, -1, aborted}};
    const setup_struct setup = operatorSetup();
    for (const auto& c : cases) {
        tables.save_test_summary("Start", startValues(c.number), setup);
        TestSummaryValues end = endValues(c.number, 6, c.result, -1);
        end.ResultNote = c.note;
        EXPECT_EQ(tables.save_test_summary("End", end, setup).result, TableWrite::Result::Written);
    }
    EXPECT_EQ(column(raw, "Test_summary", "test_num, pass_fail"),
              (QStringList{"200|Pass", "201|Fail", "202|<null>", "203|Pass", "200|Fail", "201|<null>"}));
    EXPECT_EQ(column(raw, "Result_note", "*"), (QStringList{"202|" + aborted, "201|" + aborted}));
}

// With load type 0 only phase 0 is written, under the name "-". Entry 0, order 1, gets no row,
// which leaves 39 rows for orders 2 to 40; the nine parameters are all written.
TEST_F(ResultsTablesTest, ASinglePhaseTestGivesItsRowsInOrderWithTheDashPhase)
{
    const auto stats = craftedStats();
    ASSERT_EQ(tables.save_harmonics_summary(*stats, 0).result, TableWrite::Result::Written);

    const QStringList summary = column(raw, "Harmonics_summary", "*");
    ASSERT_EQ(summary.size(), 39);
    EXPECT_EQ(summary[0], "-|2|1.25|0.125|1.063|09:05:01|1|0.0003|10:00:01|1");
    EXPECT_EQ(summary[1], "-|3|2.25|0.25|.500|09:05:02|2|0.0006|10:00:01|2") << "HIGH keeps three decimals as text";
    EXPECT_EQ(summary[38], "-|40|39.25|4.875|39.063|09:05:39|39|0.0117|10:00:01|39");

    const QStringList rms = column(raw, "Rms_summary", "*");
    ASSERT_EQ(rms.size(), 9);
    EXPECT_EQ(rms[0], "-|Freq|0|0.5|0.5|23:59:59|300|1|00:00:00|400") << "HIGH is a number here";
    EXPECT_EQ(rms[5], "-|Crest F|5|0.5|5.5|23:59:59|305|-4|00:00:00|405");
    EXPECT_EQ(rms[8], "-|Power F|8|0.5|8.5|23:59:59|308|-7|00:00:00|408");

    const QStringList harmonics = column(raw, "Harmonics", "*");
    ASSERT_EQ(harmonics.size(), 39);
    // Entry 1 (order 2): limit code 0, over-limit code 1; entry 3 (order 4): 1 and 1.
    EXPECT_EQ(harmonics[0], "-|2|0.5|0.75|0|0|0.125|2.3|3.45|2|Pass|0.25|Fail|Fail");
    EXPECT_EQ(harmonics[1], "-|3|1|0.75|0|0|0.25|2.3|3.45|4|Pass|0.5|Pass|Pass");
    EXPECT_EQ(harmonics[2], "-|4|1.5|0.75|0|0|0.375|2.3|3.45|6|Fail|0.75|Fail|Fail");
    EXPECT_EQ(harmonics[5], "-|7|3|0.75|0|0|0.75|2.3|3.45|12|Fail|1.5|Pass|Fail");
}

TEST_F(ResultsTablesTest, ThreePhasesFollowOneAndOneFollowsThree)
{
    // The second save uses salt 1000, so rows left from the first would show in both value and
    // count: 3 x 39 = 117 and 3 x 9 = 27 are reached only if the old rows are gone.
    ASSERT_EQ(tables.save_harmonics_summary(*craftedStats(), 0).result, TableWrite::Result::Written);
    ASSERT_EQ(tables.save_harmonics_summary(*craftedStats(1000), 2).result, TableWrite::Result::Written);
    EXPECT_EQ(raw.count("Harmonics_summary"), 117);
    EXPECT_EQ(raw.count("Rms_summary"), 27);
    EXPECT_EQ(raw.count("Harmonics"), 117);

    // Harmonics_summary and Rms_summary by entry, then phase; Harmonics by phase, then entry.
    const QStringList summary = column(raw, "Harmonics_summary", "phase, Harm_no, mean");
    EXPECT_EQ(summary.mid(0, 4), (QStringList{"A|2|1001.25", "B|2|1101.25", "C|2|1201.25", "A|3|1002.25"}));
    EXPECT_EQ(summary.last(), "C|40|1239.25");
    const QStringList rms = column(raw, "Rms_summary", "phase, Parameter, mean");
    EXPECT_EQ(rms.mid(0, 4), (QStringList{"A|Freq|1000", "B|Freq|1010", "C|Freq|1020", "A|V_rms|1001"}));
    const QStringList harmonics = column(raw, "Harmonics", "phase, Harm_no, vharm, source_qual");
    // Rows run through orders 2 to 40 of A first, so B starts at index 39 and C ends at 116. The
    // 19.5 of order 40 is 0.5 x 39, the voltage of entry 39.
    EXPECT_EQ(harmonics[0], "A|2|0.5|0");
    EXPECT_EQ(harmonics[38], "A|40|19.5|0");
    EXPECT_EQ(harmonics[39], "B|2|0.5|1");
    EXPECT_EQ(harmonics[116], "C|40|19.5|0");

    // A single-phase test after it leaves only its own rows; load type 1 is three-phase too.
    ASSERT_EQ(tables.save_harmonics_summary(*craftedStats(), 0).result, TableWrite::Result::Written);
    EXPECT_EQ(raw.count("Harmonics_summary"), 39);
    EXPECT_EQ(raw.count("Rms_summary"), 9);
    EXPECT_EQ(raw.count("Harmonics"), 39);
    EXPECT_EQ(column(raw, "Harmonics", "DISTINCT phase"), QStringList{"-"});
    ASSERT_EQ(tables.save_harmonics_summary(*craftedStats(), 1).result, TableWrite::Result::Written);
    EXPECT_EQ(raw.count("Harmonics"), 117);
}

// pf_all is judged from both codes: 0 and 0 pass, 1 and 1 still read "Fail" although they add up
// to 2, and a limit code of 3 or -1 leaves pf_limit and pf_all NULL while pf_over1 keeps its word.
TEST_F(ResultsTablesTest, PassFailWordsOfTheCodesAndTheirSum)
{
    auto stats = craftedStats();
    struct Case {
        int16_t limitCode, overLimitCode;
        const char* words; // pf_limit, pf_over1, pf_all
    };
    const Case cases[] = {{0, 0, "Pass|Pass|Pass"}, {1, 0, "Fail|Pass|Fail"}, {0, 1, "Pass|Fail|Fail"},
                          {1, 1, "Fail|Fail|Fail"}, {3, 0, "<null>|Pass|<null>"}, {-1, 0, "<null>|Pass|<null>"}};
    for (int n = 0; n < 6; ++n) {
        // The cases go to entries 1 to 6, because entry 0 has no row; case n is therefore row n of
        // the table.
        stats->phase[0].largest_rows[n + 1].i_max_fail = cases[n].limitCode;
        stats->phase[0].order_rows[n + 1].i_avg_fail = cases[n].overLimitCode;
    }
    tables.save_harmonics_summary(*stats, 0);
    const QStringList words = column(raw, "Harmonics", "pf_limit, pf_over1, pf_all");
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(words[n], cases[n].words) << n;
}

// The library leaves a row unnumbered (0) when its order never had a level
// above zero: orders 6, 12, 18, ... of a load without even harmonics and a
// supply without them.
TEST_F(ResultsTablesTest, EveryRowCarriesItsOrderAlsoWhenItsLevelStayedZero)
{
    auto stats = craftedStats();
    // Entries 5, 11 and so on up to 35 are orders 6, 12 to 36. The whole largest_rows entry is
    // cleared, but in order_rows only the number, so the voltage limit of 0.75 survives there and
    // must still reach limitv. Harm_no has to follow from the position of the entry, since both
    // stored numbers are 0.
    for (int h = 5; h <= 39; h += 6) {
        stats->phase[0].largest_rows[h] = harlo_order_row{};
        stats->phase[0].order_rows[h].order = 0;
    }
    ASSERT_EQ(tables.save_harmonics_summary(*stats, 0).result, TableWrite::Result::Written);

    QStringList orders;
    for (int order = 2; order <= 40; ++order)
        orders << QString::number(order);
    EXPECT_EQ(column(raw, "Harmonics", "Harm_no"), orders);
    EXPECT_EQ(column(raw, "Harmonics_summary", "Harm_no"), orders);
    EXPECT_EQ(column(raw, "Harmonics", "vharm, aharm")[4], "0|0") << "order 6: its levels stay zero";
    for (const QString& limit : column(raw, "Harmonics", "limitv"))
        EXPECT_EQ(limit, "0.75") << "every order's voltage limit, also where the voltage never grew";
}

// A bad clock time costs one field, not the row or the save: the write still succeeds and adds a
// note for each of the two times. Entry 4 is order 5 and so row 3, while parameter 2 is row 2, as
// parameters start at entry 0.
TEST_F(ResultsTablesTest, ClockTimesThatAreNoTimeOfDayLeaveTheirFieldEmptyAndSaySo)
{
    auto stats = craftedStats();
    stats->phase[0].harmonic_stats[4].max_time = {25, 0, 0};
    stats->phase[0].value_stats[2].min_time = {12, 60, 0};
    const TableWrite write = tables.save_harmonics_summary(*stats, 0);
    EXPECT_EQ(write.result, TableWrite::Result::Written);
    EXPECT_EQ(write.notes.size(), 2);
    EXPECT_TRUE(write.notes.value(0).contains("25:0:0")) << write.notes.value(0).toStdString();
    EXPECT_EQ(column(raw, "Harmonics_summary", "high_time")[3], "<null>");
    EXPECT_EQ(column(raw, "Rms_summary", "low_time")[2], "<null>");
    EXPECT_EQ(column(raw, "Harmonics_summary", "high_buffer")[3], "4") << "the rest of the row is written";
}

// The three tables change together or not at all. The trigger lets the rewrite of
// Harmonics_summary go through and stops it at the next table, so the old rows can be back only if
// the work already done was rolled back. Salt 1000 makes any surviving new row visible in the
// comparison.
TEST_F(ResultsTablesTest, AFailedRewriteLeavesThePreviousRowsOfEveryTable)
{
    ASSERT_EQ(tables.save_harmonics_summary(*craftedStats(), 0).result, TableWrite::Result::Written);
    const QStringList before = column(raw, "Harmonics_summary", "*");
    // The engine refuses the rows a three-phase test appends to the second table.
    raw.run("CREATE TRIGGER full_disk BEFORE INSERT ON Rms_summary BEGIN SELECT RAISE(ABORT, 'disk full'); END");

    const TableWrite write = tables.save_harmonics_summary(*craftedStats(1000), 2);
    EXPECT_EQ(write.result, TableWrite::Result::Failed);
    EXPECT_FALSE(write.problem.isEmpty());
    EXPECT_EQ(column(raw, "Harmonics_summary", "*"), before) << "the first table's rewrite was undone";
    EXPECT_EQ(raw.count("Rms_summary"), 9);
    EXPECT_EQ(raw.count("Harmonics"), 39);
}

// A test that analysed no window has no figure: every row of the test
// before it goes, and its Test_summary records stay.
TEST_F(ResultsTablesTest, ATestWithoutAWindowLeavesNoRowInAnyResultsTable)
{
    const setup_struct setup = operatorSetup();
    tables.save_test_summary("Start", startValues(41), setup);
    tables.save_test_summary("End", endValues(41, 7, -1, -1), setup);
    ASSERT_EQ(tables.save_harmonics_summary(*craftedStats(1000), 2).result, TableWrite::Result::Written);
    ASSERT_EQ(raw.count("Rms_summary"), 27);

    // Clearing empties the three results tables and nothing else. It counts as a normal write
    // without notes, and the record of test 41 keeps its words.
    const TableWrite write = tables.clear_harmonics_summary();
    EXPECT_EQ(write.result, TableWrite::Result::Written);
    EXPECT_TRUE(write.notes.isEmpty());
    EXPECT_EQ(raw.count("Harmonics_summary"), 0);
    EXPECT_EQ(raw.count("Rms_summary"), 0);
    EXPECT_EQ(raw.count("Harmonics"), 0);
    EXPECT_TRUE(rowOf(raw, 41).endsWith("|09:07:40|Aborted|<null>|N/A"));

    // The next test with windows writes its rows again.
    ASSERT_EQ(tables.save_harmonics_summary(*craftedStats(), 0).result, TableWrite::Result::Written);
    EXPECT_EQ(raw.count("Harmonics_summary"), 39);
    EXPECT_EQ(raw.count("Rms_summary"), 9);
    EXPECT_EQ(raw.count("Harmonics"), 39);
}

// Clearing is all or none too: rows the engine will not delete leave every
// table as it was.
TEST_F(ResultsTablesTest, AFailedClearingLeavesThePreviousRowsOfEveryTable)
{
    // The rows must be there first: a SQLite row trigger fires once per deleted row, so clearing
    // an empty Harmonics table would not fail.
    ASSERT_EQ(tables.save_harmonics_summary(*craftedStats(), 0).result, TableWrite::Result::Written);
    raw.run("CREATE TRIGGER kept BEFORE DELETE ON Harmonics BEGIN SELECT RAISE(ABORT, 'read only'); END");

    const TableWrite write = tables.clear_harmonics_summary();
    EXPECT_EQ(write.result, TableWrite::Result::Failed);
    EXPECT_FALSE(write.problem.isEmpty());
    EXPECT_EQ(raw.count("Harmonics_summary"), 39);
    EXPECT_EQ(raw.count("Rms_summary"), 9);
    EXPECT_EQ(raw.count("Harmonics"), 39);
}

// Midnight is a valid time although its three numbers are zero, so zeros cannot stand for "no
// time". Hour 24 and a negative hour are refused rather than wrapped into another day.
TEST(TimeHmsToDate, TheClockTimeReadsAsATimeOfDay)
{
    EXPECT_EQ(time_hms_to_date({9, 5, 7}).toTime(), QTime(9, 5, 7));
    EXPECT_EQ(time_hms_to_date({0, 0, 0}).toTime(), QTime(0, 0, 0));
    EXPECT_FALSE(time_hms_to_date({24, 0, 0}).isValid());
    EXPECT_FALSE(time_hms_to_date({-1, 0, 0}).isValid());
}

} // namespace
} // namespace harlo
