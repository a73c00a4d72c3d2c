#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace harlo {

namespace db {
class Database;
}

// The values of the miscellaneous record (the last record) of table
// standard_limits that the setup forms read. The table read is always
// standard_limits, whichever limits table the setup names; the dmax limit,
// which the setup form writes, goes to the setup's own table.
struct MiscLimits {
    float classDMinPower = 0;        // field 16
    float classDMaxPower = 0;        // field 17
    int16_t voltageCompensation = 0; // field 21
    float inrushThreshold = 0;       // field 31
    float compensationR = 0;         // field 43
    float compensationL = 0;         // field 44
    float dtTime = 0;                // field 48
    float distortionPercent = 0;     // field 49
};

// Throws db::DatabaseError when the table cannot be read or holds no record.
MiscLimits readMiscLimits(db::Database& database);

// The same, or nothing after telling the operator, in a message with the
// title given, why the table cannot be read (no database included).
std::optional<MiscLimits> readMiscLimitsOrTell(db::Database* database, const std::string& title);

// Stores the dmax limit in percent (field 41) in the miscellaneous record
// of the limits table the setup uses (its limit_table: 0 standard_limits,
// 1 new_limits, 2 customer_limits), from which the analysis settings of a
// flicker test take it. Throws db::DatabaseError, also for a table number
// out of range.
void writeDmaxLimit(db::Database& database, int16_t limitTable, float percent);
// The dmax limit that table holds; throws as writeDmaxLimit does.
float readDmaxLimit(db::Database& database, int16_t limitTable);

} // namespace harlo
