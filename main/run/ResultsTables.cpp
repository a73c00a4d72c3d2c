/*
 * Stores what a test leaves in the test database: one summary record written in two stages, and
 * three results tables rewritten from the statistics of a harmonics run. The start of a test adds
 * the record and keeps its bookmark; the end finds the record by that bookmark, completes it and
 * replaces the verdict and note kept under the test number. The results tables are overwritten row
 * by row inside one transaction, with surplus rows deleted. Database errors are caught here and
 * come back as a TableWrite with the reason, so callers look at the result instead of catching.
 */
#include "ResultsTables.h"

#include "DatabaseError.h"
#include "NumberText.h"
#include "Recordset.h"
#include "Text.h"

#include <algorithm>
#include <functional>
#include <string>

namespace harlo {
namespace {

// Harmonic entries 1 to 39 hold orders 2 to 40.
constexpr int FirstEntry = 1;
constexpr int LastEntry = 39;
constexpr int ParameterCount = 9;

// The position of a name is its index into value_stats, so reordering this list would put the
// wrong label on the stored figures.
const char* const ParameterNames[ParameterCount] = {"Freq",    "V_rms", "I_peak", "I_rms",  "I_Fund",
                                                    "Crest F", "VA",    "Power",  "Power F"};

// The operator's texts of the setup at the full width of their fields,
// trailing blanks included, as the test list shows them.
template <std::size_t N>
QString fixedWidthText(const char (&field)[N])
{
    // Built with the length N, the string takes in the bytes after the first NUL too, and a field
    // filled to its end needs no terminator.
    std::string bytes(field, N);
    std::replace(bytes.begin(), bytes.end(), '\0', ' ');
    return QString::fromStdString(cp1252ToUtf8(bytes));
}

// The library numbers a row of the largest levels only once a level of its
// order has risen above zero, so an order whose levels stayed exactly zero
// would come back numbered 0: every row is numbered by its entry instead.
int16_t orderOf(int entry) { return int16_t(entry + 1); }

// The index of the last phase to write, not a count: the loops run from 0 up to and including it,
// so a load type of 0 gives one pass and 1 gives three.
int lastPhase(int16_t loadType) { return loadType <= 0 ? 0 : 2; }

// With three phases, index 0 gives "A" and 2 gives "C"; a single phase has no letter and is stored
// as "-".
QString phaseText(int phase, int last)
{
    if (last == 0)
        return QStringLiteral("-");
    return QString(QChar('A' + phase));
}

// Writes rows over a table's rows in order: each row is written over the next
// existing row, or appended past the last; the rows left over are deleted.
class TableRewrite {
public:
    // The notes list belongs to the caller and is held by reference, so it must outlive this
    // object; successive tables add to the same list.
    TableRewrite(db::Database& database, db::Source table, QStringList& notes)
        : rows_(database, table), notes_(notes)
    {
    }

    // With 5 rows in the table and 7 calls, the first 5 calls edit and the last 2 append. The
    // callback must only set fields, because the opening and the update of the row are done here
    // around it.
    void write(const std::function<void(TableRewrite&)>& fill)
    {
        if (rows_.eof())
            rows_.addNew();
        else
            rows_.edit();
        fill(*this);
        rows_.update();
        if (!rows_.eof())
            rows_.moveNext();
    }

    void set(const char* field, const QVariant& value) { rows_.setValue(QString::fromLatin1(field), value); }

    // A time that is not valid is still written, as an empty value, so that an overwritten row
    // does not keep the time of an earlier test. The note counts rows from 1.
    void setTime(const char* field, const time_hms& time)
    {
        const QVariant value = time_hms_to_date(time);
        if (!value.isValid())
            notes_ << QStringLiteral("%1 of %2, row %3: %4:%5:%6 is no time of day; the field is left empty.")
                          .arg(QString::fromLatin1(field), rows_.definition().name)
                          .arg(rows_.position() + 1)
                          .arg(time.hour)
                          .arg(time.minute)
                          .arg(time.second);
        set(field, value);
    }

    // The highest value comes in as a QVariant because the callers differ: the harmonics summary
    // passes text formatted to three decimals, the RMS summary the number itself.
    void setStatistics(const harlo_stats_entry& entry, const QVariant& high)
    {
        set("mean", entry.mean);
        set("std_dev", entry.std_dev);
        set("HIGH", high);
        setTime("high_time", entry.max_time);
        set("high_buffer", entry.max_block);
        set("LOW", entry.min_value);
        setTime("low_time", entry.min_time);
        set("low_buffer", entry.min_block);
    }

    // Must follow the last write, since it deletes from the current row on. After a three-phase
    // harmonics result of 117 rows, a single-phase one overwrites 39 and the remaining 78 go here.
    void deleteRest()
    {
        while (!rows_.eof()) {
            rows_.deleteCurrent();
            rows_.moveNext();
        }
    }

private:
    db::Recordset rows_;
    QStringList& notes_;
};

// The order is the outer loop, so the phases of one order stand together: order 2 for A, B and C,
// then order 3.
void writeHarmonicsSummary(TableRewrite& table, const harlo_stats& stats, int last)
{
    for (int h = FirstEntry; h <= LastEntry; ++h) {
        for (int p = 0; p <= last; ++p) {
            const harlo_stats_phase& phase = stats.phase[p];
            const harlo_stats_entry& entry = phase.harmonic_stats[h];
            table.write([&](TableRewrite& row) {
                row.set("phase", phaseText(p, last));
                row.set("Harm_no", orderOf(h));
                row.setStatistics(entry, QString::fromStdString(formatNumber(entry.max_value, "#.000")));
            });
        }
    }
}

void writeRmsSummary(TableRewrite& table, const harlo_stats& stats, int last)
{
    for (int k = 0; k < ParameterCount; ++k) {
        for (int p = 0; p <= last; ++p) {
            const harlo_stats_entry& entry = stats.phase[p].value_stats[k];
            table.write([&](TableRewrite& row) {
                row.set("phase", phaseText(p, last));
                row.set("Parameter", QString::fromLatin1(ParameterNames[k]));
                row.setStatistics(entry, entry.max_value);
            });
        }
    }
}

// Here the phase is the outer loop, unlike in the summary: all 39 orders of phase A come before
// those of phase B.
void writeHarmonics(TableRewrite& table, const harlo_stats& stats, int last)
{
    for (int p = 0; p <= last; ++p) {
        for (int h = FirstEntry; h <= LastEntry; ++h) {
            const harlo_order_row& result = stats.phase[p].largest_rows[h];
            // A row joins two sources: the largest levels with their limits, and from order_rows
            // the average current's percentage and its pass or fail code.
            const harlo_order_row& overLimit = stats.phase[p].order_rows[h];
            table.write([&](TableRewrite& row) {
                row.set("phase", phaseText(p, last));
                row.set("Harm_no", orderOf(h));
                row.set("vharm", result.v_value);
                row.set("limitv", largest_rows::voltage_limit(stats.phase[p], h));
                row.set("pct_v", result.v_pct);
                row.set("source_qual", result.v_state);
                row.set("aharm", result.i_max);
                row.set("limit1", result.i_limit);
                row.set("limit2", result.i_limit_150);
                row.set("pct_limit", result.i_max_pct);
                row.set("pf_limit", PassFailText(result.i_max_fail));
                row.set("pct_over1", overLimit.i_avg_pct);
                row.set("pf_over1", PassFailText(overLimit.i_avg_fail));
                // The sum passes only when both codes are 0; two failures of code 1 add up to 2,
                // which still reads "Fail".
                row.set("pf_all", PassFailText(result.i_max_fail + overLimit.i_avg_fail));
            });
        }
    }
}

QString failureText(const char* what, const db::DatabaseError& error)
{
    return QStringLiteral("%1 could not be written to the test database: %2").arg(QString::fromLatin1(what), error.text());
}

// The three results tables in their order, each written by `fill` over its
// rows and rid of the rows left over: all or none.
TableWrite rewriteResultsTables(db::Database& testDb, const std::function<void(db::Source, TableRewrite&)>& fill)
{
    TableWrite outcome;
    try {
        // An error thrown while any table is written leaves this block before the commit, so rows
        // already changed in the earlier tables do not stay changed.
        db::Transaction transaction(testDb);
        for (const db::Source table : {db::Source::HarmonicsSummary, db::Source::RmsSummary, db::Source::Harmonics}) {
            TableRewrite rows(testDb, table, outcome.notes);
            fill(table, rows);
            rows.deleteRest();
        }
        transaction.commit();
    } catch (const db::DatabaseError& error) {
        // A new result is returned, so notes gathered before the error are dropped along with the
        // rows they describe.
        return {TableWrite::Result::Failed, failureText("The results of the test", error), {}};
    }
    return outcome;
}

} // namespace

QVariant time_hms_to_date(const time_hms& time)
{
    // QTime accepts hours 0 to 23 and minutes and seconds 0 to 59, so 24:00:00 gives an empty
    // field.
    const QTime value(time.hour, time.minute, time.second);
    return value.isValid() ? QVariant(value) : QVariant();
}

QVariant PassFailText(int code)
{
    switch (code) {
    case 0: return QStringLiteral("Pass");
    case 1:
    case 2: return QStringLiteral("Fail");
    }
    return {};
}

// Unlike PassFailText, this takes a single result, not a sum, so 2 gives an empty field.
QVariant passFailWord(int32_t overallResult)
{
    switch (overallResult) {
    case 0: return QStringLiteral("Pass");
    case 1: return QStringLiteral("Fail");
    }
    return {};
}

QVariant sourceQualityWord(int16_t sourceQual)
{
    switch (sourceQual) {
    case -1: return QStringLiteral("N/A");
    case 0: return QStringLiteral("OK");
    case 1: return QStringLiteral("Abnormal");
    }
    return {};
}

TableWrite ResultsTables::save_test_summary(std::string_view action, const TestSummaryValues& values,
                                            const setup_struct& setup)
{
    try {
        // The comparison is exact and case-sensitive; "start" would be taken as the end of a test.
        return action == "Start" ? startTest(values, setup) : endTest(values);
    } catch (const db::DatabaseError& error) {
        return {TableWrite::Result::Failed, failureText("The test's record", error), {}};
    }
}

TableWrite ResultsTables::startTest(const TestSummaryValues& values, const setup_struct& setup)
{
    const user_input& texts = setup.test_input;
    db::Recordset summary(testDb_, db::Source::TestSummary);
    summary.addNew();
    summary.setValue("test_num", values.CurrentTestNum);
    summary.setValue("Test_Date", values.TestDate);
    summary.setValue("Test_start", values.TestStartTime);
    summary.setValue("Power_Source", values.PowerSourceName);
    summary.setValue("EUT", fixedWidthText(texts.EUT));
    summary.setValue("Test_by", fixedWidthText(texts.testby));
    summary.setValue("Comment", fixedWidthText(texts.comment));
    summary.setValue("Customer_info", fixedWidthText(texts.customer));
    summary.setValue("Test_margin", texts.margin);
    summary.setValue("Test_duration", texts.duration);
    summary.setValue("Test_setup_num", values.TestSetupNum);
    summary.setValue("Calibrate_num", values.CalibrateNum);
    summary.setValue("fix_code", values.FixCode);
    // The phase number completes the field name: p = 0 fills fix_value11 and fix_value21, p = 2
    // fills fix_value13 and fix_value23.
    for (int p = 0; p < 3; ++p) {
        summary.setValue(QStringLiteral("fix_value1%1").arg(p + 1), values.FixValue1[p]);
        summary.setValue(QStringLiteral("fix_value2%1").arg(p + 1), values.FixValue2[p]);
    }
    summary.setValue("harms_flicker", setup.test_cat);
    summary.update();
    // Taken after the update, when the new record is stored; endTest relies on it to find this
    // record.
    startedRecord_ = summary.bookmark();
    return {};
}

TableWrite ResultsTables::endTest(const TestSummaryValues& values)
{
    if (!startedRecord_)
        return {TableWrite::Result::NothingToWrite, QStringLiteral("This test began no Test_summary record."), {}};
    const qint64 record = *startedRecord_;
    // Cleared before anything is written, so one start allows one end: a second call reports
    // NothingToWrite, even if the first one failed.
    startedRecord_.reset();

    // Covers the summary record, the verdict and the note together; the return for a missing
    // record leaves it uncommitted.
    db::Transaction transaction(testDb_);
    db::Recordset summary(testDb_, db::Source::TestSummary);
    if (!summary.findBookmark(record))
        return {TableWrite::Result::Failed,
                QStringLiteral("The Test_summary record of test %1 is no longer in the test database; "
                               "the end of the test was not written.")
                    .arg(values.CurrentTestNum),
                {}};
    summary.edit();
    summary.setValue("Test_end", values.TestEndTime);
    // Status 7 alone is stored as aborted; any other status counts as completed.
    summary.setValue("Test_Completion",
                     values.TestStatus == 7 ? QStringLiteral("Aborted") : QStringLiteral("Completed"));
    summary.setValue("pass_fail", passFailWord(values.OverallResult));
    summary.setValue("source_qual", sourceQualityWord(values.SourceQual));
    summary.update();
    keepBesideRecord(db::Source::ReportVerdict, values.CurrentTestNum, values.ReportVerdict);
    keepBesideRecord(db::Source::ResultNote, values.CurrentTestNum, values.ResultNote);
    transaction.commit();
    return {};
}

// An earlier test of the same number leaves its record to this one.
void ResultsTables::keepBesideRecord(db::Source table, int32_t testNumber, const QString& text)
{
    db::Recordset kept(testDb_, table);
    // Runs from the last row to the first, so that a deletion does not shift the rows still to be
    // checked.
    for (int row = kept.recordCount() - 1; row >= 0; --row) {
        kept.moveTo(row);
        if (kept.int32("test_num") == testNumber)
            kept.deleteCurrent();
    }
    // Old records are already deleted at this point, so an empty text leaves the test number
    // without one.
    if (text.isEmpty())
        return;
    kept.addNew();
    kept.setValue("test_num", testNumber);
    // Set by position, counted from 0, because the same code serves both the verdict and the note
    // table.
    kept.setValue(1, text);
    kept.update();
}

TableWrite ResultsTables::save_harmonics_summary(const harlo_stats& stats, int16_t load_type)
{
    const int last = lastPhase(load_type);
    return rewriteResultsTables(testDb_, [&](db::Source table, TableRewrite& rows) {
        switch (table) {
        case db::Source::HarmonicsSummary: writeHarmonicsSummary(rows, stats, last); break;
        case db::Source::RmsSummary: writeRmsSummary(rows, stats, last); break;
        case db::Source::Harmonics: writeHarmonics(rows, stats, last); break;
        default: break;
        }
    });
}

TableWrite ResultsTables::clear_harmonics_summary()
{
    // A fill that writes nothing leaves each table at its first row, so deleting the rest empties
    // all three, in the same single transaction.
    return rewriteResultsTables(testDb_, [](db::Source, TableRewrite&) {});
}

} // namespace harlo
