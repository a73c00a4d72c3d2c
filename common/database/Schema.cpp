/*
 * Gathers the definitions that the table files build into one list indexed by Source, from which
 * lookups by source and by name are answered. The list is built on the first call that needs it
 * and does not change afterwards, so a reference handed out stays valid while the program runs. A
 * search by name goes through sourcesOf, so it only finds sources of the database asked for. The
 * helpers at the end serve the files that build the tables.
 */
#include "Schema.h"
#include "SchemaBuild.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace harlo::db {
namespace {

// The last three are views that select from Test_summary and Harmonics, so they stand after those
// tables. A source left out here is not found by findSource, even when it has a definition.
constexpr std::array TestSources{
    Source::Setup,          Source::TestSummary,      Source::HarmonicsSummary, Source::RmsSummary,
    Source::Harmonics,      Source::Calibration,      Source::StandardLimits,   Source::NewLimits,
    Source::CustomerLimits, Source::HeaderFooter,     Source::ChanAssignement,  Source::ReportVerdict,
    Source::ResultNote,     Source::TestSummaryBrief, Source::HarmonicsData,    Source::VoltageHarmonics,
};

constexpr std::array CalibrationSources{Source::Calibrate, Source::EquipmentList, Source::CalList};

// Every definition, indexed by its Source.
const std::vector<SourceDefinition>& allDefinitions()
{
    static const std::vector<SourceDefinition> all = [] {
        std::vector<SourceDefinition> all;
        // part is a copy, because the elements of an initializer list are const and could not be
        // moved from.
        for (auto part : {detail::testTables(), detail::calibrationTables(), detail::limitTables(),
                          detail::storedQueries()})
            std::move(part.begin(), part.end(), std::back_inserter(all));
        std::sort(all.begin(), all.end(),
                  [](const SourceDefinition& a, const SourceDefinition& b) { return a.source < b.source; });
        // definition() uses the enum value as index, so each Source needs exactly one definition;
        // a missing or doubled one would shift those after it.
        for (std::size_t n = 0; n < all.size(); ++n)
            assert(static_cast<std::size_t>(all[n].source) == n);
        return all;
    }();
    return all;
}

} // namespace

std::optional<int> SourceDefinition::ordinal(const QString& fieldName) const
{
    for (std::size_t n = 0; n < columns.size(); ++n) {
        if (columns[n].name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return static_cast<int>(n);
    }
    return std::nullopt;
}

const SourceDefinition& definition(Source source)
{
    // at throws std::out_of_range for a value past the last definition.
    return allDefinitions().at(static_cast<std::size_t>(source));
}

std::span<const Source> sourcesOf(DatabaseKind kind)
{
    if (kind == DatabaseKind::Test)
        return TestSources;
    return CalibrationSources;
}

std::optional<Source> findSource(DatabaseKind kind, const QString& name)
{
    for (Source source : sourcesOf(kind)) {
        if (definition(source).name.compare(name, Qt::CaseInsensitive) == 0)
            return source;
    }
    return std::nullopt;
}

std::optional<Source> limitsTable(int limitTable)
{
    switch (limitTable) {
    case 0: return Source::StandardLimits;
    case 1: return Source::NewLimits;
    case 2: return Source::CustomerLimits;
    default: return std::nullopt;
    }
}

std::vector<QVariantList> seedRows(Source source)
{
    switch (source) {
    case Source::StandardLimits:
    case Source::NewLimits:
    case Source::CustomerLimits:
        // new_limits and customer_limits start as copies of the standard
        // sets, so that a setup choosing them runs until the lab fills them.
        return detail::limitTableSeeds();
    case Source::Calibrate:
    case Source::CalList:
        return detail::calibrationTableSeeds(source);
    // EquipmentList also ends here and gets no rows.
    default:
        return detail::testTableSeeds(source);
    }
}

namespace detail {

void addNumbered(std::vector<Column>& columns, const QString& prefix, int count, const Column& like)
{
    // Counts from 0: a count of 3 gives the suffixes _0, _1 and _2.
    for (int n = 0; n < count; ++n) {
        Column column = like;
        column.name = QStringLiteral("%1_%2").arg(prefix).arg(n);
        columns.push_back(column);
    }
}

QVariantList defaultRow(const SourceDefinition& table)
{
    QVariantList row;
    // Empty defaults are appended too, which keeps index and ordinal equal.
    for (const Column& column : table.columns)
        row.append(column.defaultValue);
    return row;
}

} // namespace detail
} // namespace harlo::db
