#include "DatabaseError.h"

#include <sqlite3.h>

namespace harlo::db {

DatabaseError::DatabaseError(Kind kind, const QString& text, int engineCode)
    : DatabaseError(kind, text, text, engineCode)
{
}

DatabaseError::DatabaseError(Kind kind, const QString& text, const QString& cause, int engineCode)
    : std::runtime_error(text.toStdString()), kind_(kind), engineCode_(engineCode), text_(text), cause_(cause)
{
}

bool DatabaseError::isLocked() const
{
    // Busy: another connection writes; locked: a table of this connection
    // is in use.
    const int primary = engineCode_ & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

} // namespace harlo::db
