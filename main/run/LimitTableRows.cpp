/*
 * Opens the limits table that a setup's number picks and copies single records out of it. The
 * constructor maps the number to a table before the recordset is built; row() then checks the
 * position and each value while it fills a fixed-size array. A bad number, an unreadable table, a
 * missing record and an empty value each end in a RunError with text for the operator.
 */
#include "LimitTableRows.h"

#include "DatabaseError.h"
#include "LimitFields.h"
#include "RunError.h"

#include <string>

namespace harlo {
namespace {

db::Source chosenTable(int16_t limitTable)
{
    if (const std::optional<db::Source> table = db::limitsTable(limitTable))
        return *table;
    throw RunError("The setup names limit table " + std::to_string(limitTable) +
                   "; only 0 (standard_limits), 1 (new_limits) and 2 (customer_limits) exist.");
}

} // namespace

// The try covers the initialiser list, since opening records_ is what can throw a DatabaseError; a
// try inside the body would come too late.
LimitTableRows::LimitTableRows(db::Database& testDb, int16_t limitTable)
try : records_(testDb, chosenTable(limitTable)) {
} catch (const db::DatabaseError& error) {
    throw RunError("The limits table cannot be read: " + error.text().toStdString());
}

const QString& LimitTableRows::tableName() const { return records_.definition().name; }

LimitRow LimitTableRows::row(int position, const char* purpose) const
{
    // An empty table is caught here too: lastRow() then asks for position 0.
    if (position < 1 || position > recordCount())
        throw RunError("The limits table " + tableName().toStdString() + " has no record " +
                       std::to_string(position) + " for " + purpose + " (it holds " +
                       std::to_string(recordCount()) + " records).");
    LimitRow values{};
    for (int k = 0; k < HARLO_LIMIT_ENTRIES; ++k) {
        // Positions count from 1 but the recordset from 0, so position 1 reads record 0.
        const QVariant value = records_.valueAt(position - 1, db::limits::field::FirstValue + k);
        if (!value.isValid())
            throw RunError("Value " + std::to_string(k) + " of record " + std::to_string(position) +
                           " of the limits table " + tableName().toStdString() + " (" + purpose + ") is empty.");
        values[k] = value.toFloat();
    }
    return values;
}

} // namespace harlo
