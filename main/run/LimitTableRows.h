#pragma once

#include "Database.h"
#include "Recordset.h"
#include "harlo_zarnl.h"

#include <array>
#include <cstdint>

namespace harlo {

// The 52 values of one limit set, value k from field k + 2 of its record.
using LimitRow = std::array<float, HARLO_LIMIT_ENTRIES>;

// The limit sets of the limits table that a setup chooses, read by their
// position in the table (1 = the first record); the last record holds the
// system values.
class LimitTableRows {
public:
    // limitTable: the setup's limit_table (0 standard_limits, 1 new_limits,
    // 2 customer_limits). Throws RunError for any other value and when the
    // table cannot be read.
    LimitTableRows(db::Database& testDb, int16_t limitTable);

    const QString& tableName() const;
    int recordCount() const { return records_.recordCount(); }

    // Throws RunError naming the table, the position and what it was read
    // for when the table has no record there or a value is empty.
    LimitRow row(int position, const char* purpose) const;
    LimitRow lastRow() const { return row(recordCount(), "the system values"); }

private:
    db::Recordset records_;
};

} // namespace harlo
