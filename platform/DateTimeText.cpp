/*
 * Turns dates and times into fixed-form text, picking the form by the type held in a QVariant.
 */
#include "DateTimeText.h"

#include <QDate>
#include <QTime>
#include <QVariant>

namespace harlo {

QString dateText(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

QString timeText(const QTime& time) { return time.toString(QStringLiteral("HH:mm:ss")); }

std::optional<QString> dateOrTimeText(const QVariant& value)
{
    // A combined QDateTime also gives nullopt, while a null date or time gives an empty text.
    switch (value.typeId()) {
    case QMetaType::QDate: return dateText(value.toDate());
    case QMetaType::QTime: return timeText(value.toTime());
    default: return std::nullopt;
    }
}

} // namespace harlo
