#pragma once

#include "Schema.h"

#include <QVariant>

// How values pass between the programs and the fields of the database.

namespace harlo::db {

// The value a field takes when a program sets it, converted to the column's
// type, or DatabaseError ValueDoesNotFit, which leaves the field as it was:
// - integers: numbers and numeric text, rounded to the nearest integer with
//   halves to the even neighbour, within the 16- or 32-bit range;
// - singles: numbers and numeric text within the single-precision range;
// - texts: text, or a number in its general form; no longer than the
//   column's maximum length when it has one;
// - dates: QDate, QDateTime, or text "MM/DD/YYYY" or "YYYY-MM-DD";
// - times: QTime, QDateTime, or text "H:MM:SS" (24-hour, one or two digits
//   each, "9:5:7" too), "H:MM:SS AM"/"PM" or "H:MM AM"/"PM".
// Numbers as text are read in the C locale. A true/false value is refused
// (stored flags are 0 and 1, or -1, as each field says). An invalid QVariant
// empties the field (NULL).
QVariant toFieldValue(const Column& column, const QVariant& value);

// What the engine stores for a field value: dates and times as ISO 8601 text.
QVariant toStorage(const Column& column, const QVariant& fieldValue);

// The field value of what the engine returned: int for the integer types,
// float for singles, QString, QDate or QTime; invalid for an empty field.
// A date or time text that is not ISO 8601 comes back as the text itself.
QVariant fromStorage(const Column& column, const QVariant& stored);

} // namespace harlo::db
