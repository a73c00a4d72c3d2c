/*
 * Stores a change to a record together with its stamp, and turns field values into text for
 * display. storeStamped sets the values first, then the stamp, and one update writes them all.
 */
#include "StampedWrite.h"

#include "DatabaseError.h"
#include "NumberText.h"
#include "Recordset.h"

#include <QLocale>

namespace harlo {

WriteResult storeStamped(db::Recordset& record, const std::vector<std::pair<int, QVariant>>& values,
                         const Stamp& stamp)
{
    record.edit();
    try {
        for (const auto& [ordinal, value] : values)
            record.setValue(ordinal, value);
    } catch (const db::DatabaseError& error) {
        // Runs before the rethrow too, so that a database error among the values does not leave a
        // half-made edit behind.
        record.cancelUpdate();
        if (error.kind() != db::DatabaseError::Kind::ValueDoesNotFit)
            throw;
        return WriteResult::Refused;
    }
    record.setValue(stamp.userField, stamp.user);
    record.setValue(stamp.dateField, stamp.now.date());
    record.setValue(stamp.timeField, stamp.now.time());
    record.update();
    return WriteResult::Stored;
}

QString displayText(const QVariant& field)
{
    // The C locale keeps AM and PM in English on every machine.
    switch (field.typeId()) {
    case QMetaType::QDate: return QLocale::c().toString(field.toDate(), QStringLiteral("MM/dd/yyyy"));
    case QMetaType::QTime: return QLocale::c().toString(field.toTime(), QStringLiteral("h:mm:ss AP"));
    case QMetaType::Float: return QString::fromStdString(formatGeneral(field.toFloat()));
    case QMetaType::Double: return QString::fromStdString(formatGeneral(field.toDouble()));
    default: return field.isValid() ? field.toString() : QString();
    }
}

} // namespace harlo
