/*
 * Checks the conversions between loose QVariant input, typed field values and what the engine
 * stores. toFieldValue turns input into the column's type or throws a DatabaseError that names the
 * field. toStorage and fromStorage then carry the typed value to the engine's form and back. The
 * tests share the constant columns below and need no database.
 */
#include "DatabaseError.h"
#include "FieldValue.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>

namespace harlo::db {
namespace {

const Column Int16Field{"int16", FieldType::Int16, 0, {}};
const Column Int32Field{"int32", FieldType::Int32, 0, {}};
const Column SingleField{"single", FieldType::Single, 0, {}};
const Column TextField{"text", FieldType::Text, 0, {}};
// The 50 is the longest text the field takes: 50 characters are accepted below and 51 refused.
const Column Text50Field{"text50", FieldType::Text, 50, {}};
const Column DateField{"date", FieldType::Date, 0, {}};
const Column TimeField{"time", FieldType::Time, 0, {}};

// The column is pointed to, not owned, which works because the columns are constants at namespace
// scope that outlive the tables of cases.
struct Accepted {
    const Column* column;
    QVariant input;
    QVariant expected;
};

TEST(FieldValue, ValuesAreConvertedToTheirColumnsType)
{
    // Rounding comes before the range check, so 32767.4 becomes 32767 and fits a 16-bit field.
    // Slashed dates are read month first, so 01/05/2024 is 5 January. Times lose their
    // milliseconds, so 9:05:07.600 is kept as 9:05:07.
    const Accepted cases[] = {
        {&Int16Field, 12, 12},
        {&Int16Field, 2.5, 2}, // halves to the even neighbour
        {&Int16Field, 3.5, 4},
        {&Int16Field, -2.5, -2},
        {&Int16Field, QString(" 12 "), 12},
        {&Int16Field, -32768, -32768},
        {&Int16Field, 32767.4, 32767},
        {&Int32Field, 16000000, 16000000},
        {&Int32Field, QString("-1"), -1},
        {&SingleField, QString("0.1"), 0.1f},
        {&SingleField, 0.1, 0.1f},
        {&SingleField, 3, 3.0f},
        {&TextField, QString("  Lab 1  "), QString("  Lab 1  ")}, // blanks are kept
        {&TextField, QString(""), QString("")},                   // empty text is not an empty field
        {&TextField, 0.5, QString("0.5")},
        {&TextField, 7, QString("7")},
        {&Text50Field, QString(50, 'x'), QString(50, 'x')},
        {&DateField, QString("01/05/2024"), QDate(2024, 1, 5)},
        {&DateField, QString("1/5/2024"), QDate(2024, 1, 5)},
        {&DateField, QString("2024-01-05"), QDate(2024, 1, 5)},
        {&DateField, QDateTime(QDate(2024, 1, 5), QTime(9, 0)), QDate(2024, 1, 5)},
        {&TimeField, QString("1:05:07 PM"), QTime(13, 5, 7)},
        {&TimeField, QString("12:00:00 AM"), QTime(0, 0, 0)},
        {&TimeField, QString("9:5:7"), QTime(9, 5, 7)},
        {&TimeField, QString("09:05:07"), QTime(9, 5, 7)},
        {&TimeField, QString("11:30 PM"), QTime(23, 30, 0)},
        {&TimeField, QTime(9, 5, 7, 600), QTime(9, 5, 7)},
        {&TimeField, QDateTime(QDate(2024, 1, 5), QTime(9, 5, 7)), QTime(9, 5, 7)},
        {&Int16Field, QVariant(), QVariant()}, // an invalid value empties the field
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.column->name.toStdString() + " <- " + c.input.toString().toStdString());
        const QVariant value = toFieldValue(*c.column, c.input);
        EXPECT_EQ(value, c.expected);
        // QVariant compares numbers by value across types, so 3 would equal 3.0f. Comparing the
        // type as well catches a value left in the type of its input.
        EXPECT_EQ(value.typeId(), c.expected.typeId());
    }
}

TEST(FieldValue, ValuesThatDoNotFitAreRefusedWithTheFieldNamed)
{
    // The numbers lie just past a limit or well beyond it: 3e9 exceeds the 32-bit maximum of
    // 2147483647, and 1e39 exceeds the largest single, about 3.4e38. Empty text is refused for
    // numbers and dates, although a text field takes it and an invalid QVariant empties a field.
    const std::pair<const Column*, QVariant> cases[] = {
        {&Int16Field, 32768},
        {&Int16Field, -32769},
        {&Int16Field, 32767.5}, // rounds to 32768
        {&Int16Field, QString("abc")},
        {&Int16Field, QString("")},
        {&Int16Field, QString("1,5")},
        {&Int32Field, 3e9},
        {&SingleField, QString("-")},
        {&SingleField, 1e39},
        {&SingleField, QString("nan")},
        {&Text50Field, QString(51, 'x')},
        {&DateField, QString("31/31/2024")},
        {&DateField, QString("")},
        {&TimeField, QString("25:00:00")},
        {&TimeField, 12},
        {&Int16Field, true}, // flags are stored as numbers the writer chooses
        {&TextField, QVariant::fromValue(QList<int>{1})},
    };
    for (const auto& [column, input] : cases) {
        SCOPED_TRACE(column->name.toStdString() + " <- " + input.toString().toStdString());
        try {
            toFieldValue(*column, input);
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const DatabaseError& error) {
            EXPECT_EQ(error.kind(), DatabaseError::Kind::ValueDoesNotFit);
            EXPECT_TRUE(error.text().contains(column->name));
        }
    }
}

TEST(FieldValue, DatesAndTimesAreStoredAsIsoTextAndReadBack)
{
    EXPECT_EQ(toStorage(DateField, QDate(2024, 1, 5)), QVariant(QString("2024-01-05")));
    EXPECT_EQ(toStorage(TimeField, QTime(9, 5, 7)), QVariant(QString("09:05:07")));
    EXPECT_EQ(fromStorage(DateField, QString("2024-01-05")), QVariant(QDate(2024, 1, 5)));
    EXPECT_EQ(fromStorage(TimeField, QString("09:05:07")), QVariant(QTime(9, 5, 7)));
    // Text another program left in a date field is not lost.
    EXPECT_EQ(fromStorage(DateField, QString("soon")), QVariant(QString("soon")));
    // A single keeps its single-precision value through the engine's double.
    const QVariant stored = toStorage(SingleField, 0.1f);
    // Widening a float to a double is exact, so narrowing it again gives the same 0.1f. Comparing
    // with the double 0.1 would fail.
    EXPECT_EQ(stored.typeId(), QMetaType::Double);
    EXPECT_EQ(fromStorage(SingleField, stored).toFloat(), 0.1f);
}

} // namespace
} // namespace harlo::db
