#pragma once

#include "RawConnection.h"
#include "harlo_zarnl.h"

#include <cstddef>
#include <cstring>

namespace harlo::testing {

// A field of a packed record by its byte offset, read without the struct's
// member names, so that the offsets themselves are checked.
template <class T, class Record>
T at(const Record& record, std::size_t offset)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const char*>(&record) + offset, sizeof value);
    return value;
}

// Value k of the record at a 1-based position of a limits table.
inline float limitValue(const RawConnection& raw, const QString& table, int position, int k)
{
    return raw.single(QStringLiteral("SELECT f%1 FROM %2 ORDER BY rowid LIMIT 1 OFFSET %3").arg(k + 2).arg(table).arg(position - 1))
        .toFloat();
}

} // namespace harlo::testing
