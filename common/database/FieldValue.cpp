/*
 * Converts values in three directions around one column description: what a caller sets becomes
 * the column's own type, that value becomes what the engine stores, and what the engine returns
 * becomes a field value again. Setting is strict and reading lenient: toFieldValue passes the
 * value to the converter for the column's type, which returns the result or ends in refuse(),
 * while fromStorage keeps a date or time it cannot read as text. toStorage checks nothing and
 * expects a value that toFieldValue has already converted.
 */
#include "FieldValue.h"

#include "DatabaseError.h"
#include "NumberText.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <limits>

namespace harlo::db {
namespace {

QString typeText(const Column& column)
{
    switch (column.type) {
    case FieldType::Int16: return QStringLiteral("a 16-bit integer");
    case FieldType::Int32: return QStringLiteral("a 32-bit integer");
    case FieldType::Single: return QStringLiteral("a single-precision number");
    case FieldType::Text:
        return column.maxLength > 0 ? QStringLiteral("a text of up to %1 characters").arg(column.maxLength)
                                    : QStringLiteral("a text");
    case FieldType::Date: return QStringLiteral("a date");
    case FieldType::Time: return QStringLiteral("a time");
    }
    return {};
}

// The multi-argument arg() fills its places in one pass, so a value that itself contains "%2" is
// printed unchanged. Being noreturn lets the converters end on this call without a return value.
[[noreturn]] void refuse(const Column& column, const QVariant& value)
{
    throw DatabaseError(DatabaseError::Kind::ValueDoesNotFit,
                        QStringLiteral("The value \"%1\" does not fit field %2, which takes %3.")
                            .arg(value.toString(), column.name, typeText(column)));
}

bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
}

bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Going through double is exact for integers up to 2^53 in size; larger ones may be rounded, but
// they lie far outside both integer ranges anyway.
std::optional<double> numberOf(const QVariant& value)
{
    if (isNumber(value))
        return value.toDouble();
    if (isText(value))
        return parseNumber(value.toString().toStdString());
    return std::nullopt;
}

// Text that is no number and a number out of range both fall through to refuse(). A 16-bit result
// is held as int too, so both integer types share one variant type.
QVariant toInteger(const Column& column, const QVariant& value)
{
    const std::optional<double> number = numberOf(value);
    if (number) {
        if (column.type == FieldType::Int16) {
            if (const auto integer = roundToInt16(*number))
                return int(*integer);
        } else if (const auto integer = roundToInt32(*number)) {
            return int(*integer);
        }
    }
    refuse(column, value);
}

QVariant toSingleValue(const Column& column, const QVariant& value)
{
    const std::optional<double> number = numberOf(value);
    // The range is checked while the number is still a double, because converting one beyond the
    // float range is undefined: 1e39 stops here.
    if (!number || std::fabs(*number) > double(std::numeric_limits<float>::max()))
        refuse(column, value);
    return static_cast<float>(*number);
}

QString textOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double: return QString::fromStdString(formatGeneral(value.toDouble()));
    case QMetaType::Float: return QString::fromStdString(formatGeneral(value.toFloat()));
    case QMetaType::QDate: return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime: return value.toTime().toString(Qt::ISODate);
    default: return value.toString();
    }
}

QVariant toTextValue(const Column& column, const QVariant& value)
{
    // QDateTime is not accepted here, although date and time columns take their part of one.
    if (!isText(value) && !isNumber(value) && value.typeId() != QMetaType::QDate
        && value.typeId() != QMetaType::QTime)
        refuse(column, value);
    const QString text = textOf(value);
    // The length is that of the converted text in UTF-16 units, and nothing is cut: the number
    // 12345 is refused by a column of 4.
    if (column.maxLength > 0 && text.size() > column.maxLength)
        refuse(column, value);
    return text;
}

// The first format that fits the whole text wins; an invalid T means none did. "9:05:07 PM" fails
// "H:m:s" because of its ending and is read by "h:m:s AP" as 21:05:07.
template <typename T>
T parseFirst(const QString& text, std::initializer_list<const char*> formats)
{
    for (const char* format : formats) {
        const T parsed = T::fromString(text.trimmed(), QLatin1String(format));
        if (parsed.isValid())
            return parsed;
    }
    return T();
}

QVariant toDateValue(const Column& column, const QVariant& value)
{
    // Starts out invalid, so a type without a branch below and text that fits no format meet the
    // same refusal. The month comes first: "3/4/2024" is 4 March, and "13/4/2024" is refused.
    QDate date;
    if (value.typeId() == QMetaType::QDate)
        date = value.toDate();
    else if (value.typeId() == QMetaType::QDateTime)
        date = value.toDateTime().date();
    else if (isText(value))
        date = parseFirst<QDate>(value.toString(), {"yyyy-MM-dd", "MM/dd/yyyy", "M/d/yyyy"});
    if (!date.isValid())
        refuse(column, value);
    return date;
}

QVariant toTimeValue(const Column& column, const QVariant& value)
{
    QTime time;
    if (value.typeId() == QMetaType::QTime)
        time = value.toTime();
    else if (value.typeId() == QMetaType::QDateTime)
        time = value.toDateTime().time();
    else if (isText(value))
        time = parseFirst<QTime>(value.toString(), {"H:m:s", "h:m:s AP", "h:m AP", "H:m"});
    if (!time.isValid())
        refuse(column, value);
    // Milliseconds are dropped because the stored text has none: 10:20:30.750 becomes 10:20:30,
    // the value a later load would give.
    return QTime(time.hour(), time.minute(), time.second());
}

} // namespace

QVariant toFieldValue(const Column& column, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    if (value.typeId() == QMetaType::Bool)
        refuse(column, value);
    switch (column.type) {
    case FieldType::Int16:
    case FieldType::Int32: return toInteger(column, value);
    case FieldType::Single: return toSingleValue(column, value);
    case FieldType::Text: return toTextValue(column, value);
    case FieldType::Date: return toDateValue(column, value);
    case FieldType::Time: return toTimeValue(column, value);
    }
    refuse(column, value);
}

QVariant toStorage(const Column& column, const QVariant& fieldValue)
{
    if (!fieldValue.isValid() || fieldValue.isNull())
        return QVariant();
    switch (column.type) {
    // A double holds any float exactly, so fromStorage gets the same float back when it narrows
    // the number.
    case FieldType::Single: return double(fieldValue.toFloat());
    case FieldType::Date: return fieldValue.toDate().toString(Qt::ISODate);
    case FieldType::Time: return fieldValue.toTime().toString(Qt::ISODate);
    default: return fieldValue;
    }
}

QVariant fromStorage(const Column& column, const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull())
        return QVariant();
    switch (column.type) {
    case FieldType::Int16:
    case FieldType::Int32: {
        const qlonglong value = stored.toLongLong();
        // An integer too large for int is passed on in 64 bits, not cut: 3000000000 stays itself.
        // The 16-bit range is not checked either, so 40000 stored in an Int16 column is returned
        // as 40000.
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
            return int(value);
        return value;
    }
    case FieldType::Single: return stored.toFloat();
    case FieldType::Text: return stored.toString();
    case FieldType::Date: {
        const QDate date = QDate::fromString(stored.toString(), Qt::ISODate);
        return date.isValid() ? QVariant(date) : stored.toString();
    }
    case FieldType::Time: {
        const QTime time = QTime::fromString(stored.toString(), Qt::ISODate);
        return time.isValid() ? QVariant(time) : stored.toString();
    }
    }
    return stored;
}

} // namespace harlo::db
