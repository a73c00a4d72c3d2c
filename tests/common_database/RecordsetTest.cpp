/*
 * Checks how a Recordset walks, reads, changes and deletes the records of one source in a fresh
 * database per test. A change starts with edit or addNew, collects values through setValue and
 * reaches the table only at update; moving away, cancelling or destroying the record set drops it.
 * Tests therefore often open a second Recordset on the same Database to see what was really
 * stored. Misuse is reported as a DatabaseError, whose kind failureOf extracts for comparison.
 */
#include "CalibrationFields.h"
#include "DatabaseError.h"
#include "DatabaseFixture.h"
#include "Recordset.h"

#include <QDate>
#include <QTime>
#include <functional>

namespace harlo::db {
namespace {

using testing::DatabaseTest;
namespace cf = calibration_field;

// Runs the action and returns the kind of the DatabaseError it throws; other exceptions pass
// through and fail the test. If nothing is thrown, the failure is recorded and Engine returned, a
// kind no test here expects, so the caller's comparison fails too.
DatabaseError::Kind failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DatabaseError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "no DatabaseError";
    return DatabaseError::Kind::Engine;
}

// Sets only the number, so the other fields keep their table defaults, which later tests rely on.
// Its record set is gone on return, and callers open their own afterwards.
void appendCalibration(Database& database, int number)
{
    Recordset calibration(database, Source::Calibration);
    calibration.addNew();
    calibration.setValue("calibration_num", number);
    calibration.update();
}

// A fresh database already holds one header record, so counts in the tests are one higher than the
// number of calls to this helper.
void appendHeader(Database& database, const QString& line1, const QString& line2)
{
    Recordset header(database, Source::HeaderFooter);
    header.addNew();
    header.setValue("header1", line1);
    header.setValue("header2", line2);
    header.update();
}

TEST_F(DatabaseTest, AnEmptyTableHasNoCurrentRecord)
{
    Database database(testFile(), DatabaseKind::Test);
    Recordset setup(database, Source::Setup);
    EXPECT_EQ(setup.recordCount(), 0);
    EXPECT_TRUE(setup.eof());
    EXPECT_EQ(failureOf([&] { setup.value(0); }), DatabaseError::Kind::NoCurrentRecord);
    // Moving in an empty table is an error, not a silent no-op, so callers have to check eof
    // first.
    EXPECT_EQ(failureOf([&] { setup.moveLast(); }), DatabaseError::Kind::NoCurrentRecord);
    EXPECT_EQ(failureOf([&] { setup.moveNext(); }), DatabaseError::Kind::NoCurrentRecord);
    EXPECT_EQ(failureOf([&] { setup.edit(); }), DatabaseError::Kind::NoCurrentRecord);
}

TEST_F(DatabaseTest, TheLastRecordIsTheOneAppendedLastWhateverItsNumber)
{
    Database database(testFile(), DatabaseKind::Test);
    // The numbers are out of order on purpose: the last record must be 3, the latest appended, and
    // not 9, the highest.
    for (int number : {5, 9, 3})
        appendCalibration(database, number);

    Recordset calibration(database, Source::Calibration);
    EXPECT_EQ(calibration.recordCount(), 3);
    EXPECT_EQ(calibration.int16(cf::CalibrationNum), 5) << "the first record is current after opening";
    calibration.moveNext();
    EXPECT_EQ(calibration.int16(cf::CalibrationNum), 9);
    calibration.moveLast();
    EXPECT_EQ(calibration.int16("calibration_num"), 3);
    calibration.moveNext();
    EXPECT_TRUE(calibration.eof());
    // The position is now one past the last record, index 3 counting from 0. Two back is index 1,
    // which holds 9. Five back from there falls before the first record and ends at bof without an
    // error.
    calibration.move(-2);
    EXPECT_EQ(calibration.int16(cf::CalibrationNum), 9);
    calibration.move(-5);
    EXPECT_TRUE(calibration.bof());
}

TEST_F(DatabaseTest, ANewRecordStartsFromTheTableDefaults)
{
    Database database(testFile(), DatabaseKind::Test);
    appendCalibration(database, 1);
    Recordset calibration(database, Source::Calibration);
    EXPECT_EQ(calibration.text(cf::UpdateBy), "None");
    // The field constants are plain indexes, so adding 3 reaches the third field after ChanCoef.
    // Exact comparison works because dividing by 32768, a power of two, loses no precision.
    EXPECT_EQ(calibration.single(cf::ChanCoef + 3), 10.0f / 32768.0f);
    EXPECT_EQ(calibration.int32(cf::BaseFreq), 16000000);
    EXPECT_EQ(calibration.int16(cf::OperParam1), 0);
    EXPECT_EQ(calibration.int16(cf::OperParam2), 0);
    EXPECT_EQ(calibration.text(cf::CalBy), "");
    EXPECT_FALSE(calibration.value(cf::Date).isValid()) << "no date until a writer sets one";
}

TEST_F(DatabaseTest, AnEditChangesOnlyTheLastRecordAndTheFieldsSet)
{
    Database database(testFile(), DatabaseKind::Test);
    appendHeader(database, "Old 1", "Old 2");
    appendHeader(database, "Lab 1", "Line 2");
    {
        Recordset header(database, Source::HeaderFooter);
        // Opening makes the first record current, so without this move the edit would change the
        // seeded record.
        header.moveLast();
        header.edit();
        header.setValue("header2", "Room 4");
        EXPECT_EQ(header.text("header2"), "Room 4") << "a field set reads back before Update";
        header.update();
    }
    Recordset header(database, Source::HeaderFooter);
    EXPECT_EQ(header.recordCount(), 3) << "the seeded record and two appended";
    header.moveLast();
    EXPECT_EQ(header.text(0), "Lab 1");
    EXPECT_EQ(header.text(1), "Room 4");
    header.movePrevious();
    EXPECT_EQ(header.text(1), "Old 2");
}

TEST_F(DatabaseTest, FieldsSetWithoutUpdateAreDropped)
{
    Database database(testFile(), DatabaseKind::Test);
    appendHeader(database, "Lab 1", "Line 2");
    {
        Recordset header(database, Source::HeaderFooter);
        header.moveLast();
        header.edit();
        header.setValue("header1", "dropped when the record set goes");
    }
    {
        Recordset header(database, Source::HeaderFooter);
        header.moveLast();
        header.edit();
        header.setValue("header1", "dropped by the move");
        // The move abandons the open edit, so the update after it has nothing to write and reports
        // NoEdit.
        header.moveFirst();
        EXPECT_EQ(failureOf([&] { header.update(); }), DatabaseError::Kind::NoEdit);
        header.addNew();
        header.setValue("header1", "dropped by CancelUpdate");
        header.cancelUpdate();
    }
    Recordset header(database, Source::HeaderFooter);
    // The seeded record and the one appended: the cancelled addNew left no row behind.
    EXPECT_EQ(header.recordCount(), 2);
    header.moveLast();
    EXPECT_EQ(header.text("header1"), "Lab 1");
}

TEST_F(DatabaseTest, ARefusedValueLeavesTheStoredValueAsItWas)
{
    Database database(testFile(), DatabaseKind::Test);
    appendCalibration(database, 1);
    Recordset calibration(database, Source::Calibration);
    calibration.edit();
    // The values break different rules: 40000 exceeds the 16-bit maximum of 32767, 51 characters
    // exceed the field's length, two texts are not numbers, and there is no month 13.
    const std::pair<int, QVariant> refused[] = {
        {cf::ChanOffset, 40000},
        {cf::CalibrationNum, QString("abc")},
        {cf::VarrowSerial, QString(51, 'x')},
        {cf::ChanScale, QString("-")},
        {cf::Date, QString("13/45/2024")},
    };
    for (const auto& [field, value] : refused)
        EXPECT_EQ(failureOf([&] { calibration.setValue(field, value); }), DatabaseError::Kind::ValueDoesNotFit)
            << "field " << field;
    // A refused value does not end the edit. This field is set under the same edit call and stored
    // by the update, while the refused ones keep their defaults.
    calibration.setValue(cf::BaseFreq, 20000000);
    calibration.update();

    Recordset again(database, Source::Calibration);
    EXPECT_EQ(again.int16(cf::ChanOffset), 0);
    EXPECT_EQ(again.int16(cf::CalibrationNum), 1);
    EXPECT_EQ(again.text(cf::VarrowSerial), "");
    EXPECT_EQ(again.single(cf::ChanScale), 1.0f);
    EXPECT_FALSE(again.value(cf::Date).isValid());
    EXPECT_EQ(again.int32(cf::BaseFreq), 20000000);
}

TEST_F(DatabaseTest, ValuesComeBackInTheTypesTheirFieldsHold)
{
    Database database(testFile(), DatabaseKind::Test);
    {
        Recordset summary(database, Source::HarmonicsSummary);
        summary.addNew();
        summary.setValue("phase", "-");
        summary.setValue("Harm_no", 3.0);
        // HIGH is a text field and keeps the writer's formatting, whereas LOW holds a single. That
        // is why the reads below expect a string for one and 0.5f for the other.
        summary.setValue("HIGH", ".500"); // written as "#.000" text
        summary.setValue("LOW", 0.5);
        summary.setValue("high_time", "9:5:7");
        summary.update();
        EXPECT_FALSE(summary.eof()) << "the new record is current after Update";
    }
    Recordset summary(database, Source::HarmonicsSummary);
    EXPECT_EQ(summary.value("HIGH"), QVariant(QString(".500")));
    EXPECT_EQ(summary.value("low"), QVariant(0.5f)) << "names match without regard to case";
    EXPECT_EQ(summary.value("Harm_no"), QVariant(3));
    EXPECT_EQ(summary.value("high_time"), QVariant(QTime(9, 5, 7)));
    EXPECT_FALSE(summary.value("low_time").isValid());
    // Typed readers convert with the same rounding as writing does, so the result is 0 and the
    // stored 0.5 stays as it is.
    EXPECT_EQ(summary.int16("LOW"), 0) << "0.5 rounds to the even neighbour";
    EXPECT_EQ(summary.text("low_time"), "") << "an empty field reads as empty text";
    // An empty field can be read as text but not as a number: it gives an error instead of a 0
    // that would look like a measured value.
    EXPECT_EQ(failureOf([&] { summary.int32("low_buffer"); }), DatabaseError::Kind::ValueDoesNotFit);
}

TEST_F(DatabaseTest, FieldsThatDoNotExistAreClearErrors)
{
    Database database(testFile(), DatabaseKind::Test);
    appendCalibration(database, 1);
    Recordset calibration(database, Source::Calibration);
    try {
        calibration.value("Base_Freq");
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.kind(), DatabaseError::Kind::UnknownField);
        EXPECT_TRUE(error.text().contains("Calibration"));
        EXPECT_TRUE(error.text().contains("Base_Freq"));
    }
    EXPECT_EQ(failureOf([&] { calibration.value(83); }), DatabaseError::Kind::UnknownField);
    EXPECT_EQ(failureOf([&] { calibration.value(-1); }), DatabaseError::Kind::UnknownField);
    // Field 0 and the value 1 are both valid; what is refused is setting a field without edit or
    // addNew before it.
    EXPECT_EQ(failureOf([&] { calibration.setValue(0, 1); }), DatabaseError::Kind::NoEdit);
    // The source must belong to the kind of database opened. The check is made in the constructor,
    // so no record set comes into being.
    EXPECT_EQ(failureOf([&] { Recordset(database, Source::Calibrate); }), DatabaseError::Kind::UnknownSource);
}

TEST_F(DatabaseTest, StoredQueriesPresentTheirTableInOrderAndCannotBeChanged)
{
    Database database(testFile(), DatabaseKind::Test);
    {
        Recordset tests(database, Source::TestSummary);
        // The order is mixed so that sorting by number or category would show; the query must
        // return rows as appended. The test numbers lie above 32767, so they need a 32-bit field.
        for (int category : {2, 0, 1, 7}) {
            tests.addNew();
            tests.setValue("test_num", 40000 + category);
            tests.setValue("harms_flicker", category);
            tests.setValue("Test_Date", QDate(2024, 1, 5));
            tests.update();
        }
    }
    Recordset brief(database, Source::TestSummaryBrief);
    ASSERT_EQ(brief.recordCount(), 4);
    // The query replaces the category number with its name. Category 7 has none and reads as empty
    // text, but its row is still listed.
    const std::pair<int, QString> expected[] = {
        {40002, "Flicker IEC61000-3-3"},
        {40000, "Steady State Harmonics"},
        {40001, "Harmonics IEC61000-3-2"},
        {40007, ""},
    };
    for (const auto& [number, category] : expected) {
        EXPECT_EQ(brief.int32(0), number);
        EXPECT_EQ(brief.text(1), category);
        EXPECT_EQ(brief.value("Test_Date"), QVariant(QDate(2024, 1, 5)));
        brief.moveNext();
    }
    // The loop has run past the last row. Going back to a record makes sure the edit is refused
    // for being read-only and not for lack of a current record.
    brief.moveFirst();
    EXPECT_EQ(failureOf([&] { brief.edit(); }), DatabaseError::Kind::ReadOnly);
    EXPECT_EQ(failureOf([&] { brief.addNew(); }), DatabaseError::Kind::ReadOnly);
}

TEST_F(DatabaseTest, DeletingWhileWalkingRemovesEveryRemainingRow)
{
    Database database(testFile(), DatabaseKind::Test);
    {
        Recordset rows(database, Source::Harmonics);
        // Of these six rows, the first two become 11 and 12, the other four are deleted, and 13 is
        // appended, which gives the final list 11, 12, 13.
        for (int harmonic = 1; harmonic <= 6; ++harmonic) {
            rows.addNew();
            rows.setValue("Harm_no", harmonic);
            rows.update();
        }
    }
    {
        // Rewrite the first two rows, then delete the surplus of a longer test.
        Recordset rows(database, Source::Harmonics);
        for (int harmonic = 11; harmonic <= 12; ++harmonic) {
            rows.edit();
            rows.setValue("Harm_no", harmonic);
            rows.update();
            // After update the edited row is still current, so one step leads to the next row.
            rows.moveNext();
        }
        while (!rows.eof()) {
            rows.deleteCurrent();
            // Deleting leaves a gap at the position: nothing can be read there until the next
            // move.
            EXPECT_EQ(failureOf([&] { rows.value(0); }), DatabaseError::Kind::NoCurrentRecord);
            // From the gap, moveNext goes to the row right after the deleted one. If deleting
            // itself stepped forward, this move would skip every second row.
            rows.moveNext();
        }
        // Past the last row, a new row is appended and the walk ends again.
        rows.addNew();
        rows.setValue("Harm_no", 13);
        rows.update();
        // After update the appended row is current and last, so a single step reaches the end.
        rows.moveNext();
        EXPECT_TRUE(rows.eof());
    }
    Recordset rows(database, Source::Harmonics);
    QList<int> harmonics;
    for (; !rows.eof(); rows.moveNext())
        harmonics << rows.int16("Harm_no");
    EXPECT_EQ(harmonics, (QList<int>{11, 12, 13}));
}

TEST_F(DatabaseTest, ABookmarkFindsItsRecordWhateverIsAppendedOrDeletedAround)
{
    Database database(testFile(), DatabaseKind::Test);
    appendHeader(database, "First", "");
    // The mark is a plain number kept outside the block, as it has to outlive the record set that
    // gave it.
    qint64 mark = 0;
    {
        Recordset header(database, Source::HeaderFooter);
        header.addNew();
        header.setValue("header1", "Marked");
        header.update();
        mark = header.bookmark();
        // The pending addNew is never updated, so it vanishes with this record set and adds no
        // row.
        EXPECT_EQ(failureOf([&] { header.addNew(); header.bookmark(); }), DatabaseError::Kind::NoCurrentRecord)
            << "a record being added has no bookmark yet";
    }
    appendHeader(database, "Later", "");
    {
        Recordset header(database, Source::HeaderFooter);
        header.moveFirst();
        // This deletes the seeded record, shifting the later ones forward by one. A bookmark that
        // were merely a row position would now point to the wrong record.
        header.deleteCurrent();
    }

    Recordset header(database, Source::HeaderFooter);
    // Starting from the last record, Later, forces findBookmark to find a record that lies behind
    // the current one.
    header.moveLast();
    ASSERT_TRUE(header.findBookmark(mark));
    EXPECT_EQ(header.text("header1"), "Marked");
    header.deleteCurrent();
    header.moveFirst();
    // A failed search returns false instead of throwing, and does not move, so the record read
    // next is still the one from moveFirst.
    EXPECT_FALSE(header.findBookmark(mark)) << "a deleted record is found no more";
    EXPECT_EQ(header.text("header1"), "First") << "the position stays where it was";

    Recordset brief(database, Source::TestSummaryBrief);
    // The test table has no rows here, yet the error is ReadOnly and not NoCurrentRecord: a stored
    // query gives no bookmarks, whatever its position.
    EXPECT_EQ(failureOf([&] { brief.bookmark(); }), DatabaseError::Kind::ReadOnly);
}

} // namespace
} // namespace harlo::db
