#include "DatabaseError.h"

namespace harlo::db {

DatabaseError::DatabaseError(Kind kind, const QString& text, int engineCode)
    : std::runtime_error(text.toStdString()), kind_(kind), engineCode_(engineCode), text_(text)
{
}

} // namespace harlo::db
