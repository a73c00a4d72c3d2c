#include "DatabaseError.h"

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
    constexpr int Busy = 5;   // SQLITE_BUSY: another connection writes
    constexpr int Locked = 6; // SQLITE_LOCKED: a table of this connection is in use
    const int primary = engineCode_ & 0xff;
    return primary == Busy || primary == Locked;
}

} // namespace harlo::db
