#pragma once

#include "Database.h"
#include "harlo_zarnl.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace harlo {

// What became of a write to the results tables. A write that fails changes
// nothing and says why; it never ends the program.
struct TableWrite {
    enum class Result { Written, NothingToWrite, Failed };
    Result result = Result::Written;
    QString problem;   // Failed, NothingToWrite: why
    QStringList notes; // Written: values that could not be stored and were left empty
};

// The values of a test's Test_summary record that the test-run control
// holds: the first group is written when the test starts, the last four when
// it ends.
struct TestSummaryValues {
    int32_t CurrentTestNum = 0;
    QDate TestDate;
    QTime TestStartTime;
    QString PowerSourceName;
    int16_t TestSetupNum = 0;
    int16_t CalibrateNum = 0;
    int32_t FixCode = 0;
    std::array<float, 3> FixValue1{}; // FixValue11 to FixValue13
    std::array<float, 3> FixValue2{}; // FixValue21 to FixValue23

    QTime TestEndTime;
    int32_t TestStatus = 0;
    int32_t OverallResult = 0;
    int16_t SourceQual = 0;
    // What the verdict leaves unsaid, kept in Result_note; empty when the
    // verdict says all.
    QString ResultNote;
    // The verdict the test's report gives in place of Pass or Fail ("N/L",
    // "Not Class D", or phase by phase where the phases' words differ:
    // "phase B N/L, phase C Not Class D"); empty when it gives the stored one.
    QString ReportVerdict;
};

// The test database's record of the tests that run (Test_summary) and the
// results of the latest harmonics test or replay (Harmonics_summary,
// Rms_summary, Harmonics). One instance for the run: it remembers the
// Test_summary record that the running test began, so that the test's end
// completes that record and no other.
class ResultsTables {
public:
    explicit ResultsTables(db::Database& testDb) : testDb_(testDb) {}

    // "Start" adds the test's record; any other action completes the record
    // that the last "Start" added, and keeps the report's own verdict of the
    // test number in Report_verdict and the note on its result in
    // Result_note, or none. With no record begun (a run that only measured
    // fixed values) the end writes nothing.
    TableWrite save_test_summary(std::string_view action, const TestSummaryValues& values,
                                 const setup_struct& setup);

    // Rewrites the three results tables from the statistics, 39, 9 and 39
    // rows per phase, all or none.
    TableWrite save_harmonics_summary(const harlo_stats& stats, int16_t load_type);
    // The latest harmonics test or replay analysed no window: it has no
    // figure to give, and the three results tables hold no row, rather than
    // rows of statistics that no window made.
    TableWrite clear_harmonics_summary();

    // A flicker test leaves the results tables as they are.
    TableWrite save_flicker_summary() { return {}; }

private:
    TableWrite startTest(const TestSummaryValues& values, const setup_struct& setup);
    TableWrite endTest(const TestSummaryValues& values);
    // The one record of `testNumber` in a table kept beside Test_summary:
    // `text` in its second field, or no record for an empty text.
    void keepBesideRecord(db::Source table, int32_t testNumber, const QString& text);

    db::Database& testDb_;
    std::optional<qint64> startedRecord_;
};

// A library clock time as a time of day: hour, minute and second as written;
// an invalid QVariant (an empty field) when they are no time of day.
QVariant time_hms_to_date(const time_hms& time);

// "Pass" for code 0, "Fail" for 1 and 2 (a sum of two codes); an empty field
// for any other code.
QVariant PassFailText(int code);

// The texts of the two result codes; an empty field for codes outside them.
QVariant passFailWord(int32_t overallResult);
QVariant sourceQualityWord(int16_t sourceQual);


} // namespace harlo
