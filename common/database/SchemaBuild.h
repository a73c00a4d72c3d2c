#pragma once

// Helpers shared by the files that define the tables; not part of the API.

#include "Schema.h"

namespace harlo::db::detail {

inline Column int16(const QString& name, QVariant defaultValue = {})
{
    return {name, FieldType::Int16, 0, std::move(defaultValue)};
}
inline Column int32(const QString& name, QVariant defaultValue = {})
{
    return {name, FieldType::Int32, 0, std::move(defaultValue)};
}
inline Column single(const QString& name, QVariant defaultValue = {})
{
    return {name, FieldType::Single, 0, std::move(defaultValue)};
}
inline Column text(const QString& name, int maxLength = 0, QVariant defaultValue = {})
{
    return {name, FieldType::Text, maxLength, std::move(defaultValue)};
}
inline Column date(const QString& name) { return {name, FieldType::Date, 0, {}}; }
inline Column time(const QString& name) { return {name, FieldType::Time, 0, {}}; }

// "prefix_0" … "prefix_<count - 1>", all alike.
void addNumbered(std::vector<Column>& columns, const QString& prefix, int count, const Column& like);

// A row of every column's default value.
QVariantList defaultRow(const SourceDefinition& table);

// The table definitions, by the files that hold them.
std::vector<SourceDefinition> testTables();        // Setup, results, header_footer, Chan_assignement
std::vector<SourceDefinition> calibrationTables(); // Calibration, calibrate, Equipment list, cal_list
std::vector<SourceDefinition> limitTables();       // standard_limits, new_limits, customer_limits
std::vector<SourceDefinition> storedQueries();     // views of the test database

std::vector<QVariantList> testTableSeeds(Source source);
std::vector<QVariantList> calibrationTableSeeds(Source source);
std::vector<QVariantList> limitTableSeeds();

} // namespace harlo::db::detail
