#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace harlo {
namespace db {
class Recordset;
}

// What became of a change typed into the editor.
enum class WriteResult { Stored, Empty, Refused };

// Who changed a record and when, and the fields of the record that say so.
struct Stamp {
    int userField;
    int dateField;
    int timeField;
    QString user;
    QDateTime now;
};

// Sets the values and the stamp of the current record in one update. When a
// field does not take its value nothing is stored (Refused).
WriteResult storeStamped(db::Recordset& record, const std::vector<std::pair<int, QVariant>>& values,
                         const Stamp& stamp);

// A field as the editor's windows show it, whatever the machine's language:
// dates "MM/DD/YYYY", times "h:mm:ss AM", numbers in the general form,
// nothing for an empty field.
QString displayText(const QVariant& field);

} // namespace harlo
