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

} // namespace harlo::db
