#pragma once

#include <QString>
#include <optional>

class QDate;
class QTime;
class QVariant;

namespace harlo {

// Dates and times of day as every window shows them to the operator, in one
// form whatever the machine's language: ISO 8601, "2026-12-14" and
// "23:04:05" on the 24-hour clock, the form in which the test database keeps
// them as text too. Stored values and the files' own formats keep their
// forms.
QString dateText(const QDate& date);
QString timeText(const QTime& time);

// A date or time value as shown; nullopt for a value of any other type.
std::optional<QString> dateOrTimeText(const QVariant& value);

} // namespace harlo
