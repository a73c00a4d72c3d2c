#pragma once

#include <QString>
#include <QVariant>
#include <optional>
#include <span>
#include <vector>

// The one definition of every table and stored query of the system's two
// databases: the test database that the main program, the configuration
// editor and the tuning tool share, and the calibration program's own
// database. Programs address most fields by ordinal, so the order of the
// columns here is part of the file format.

namespace harlo::db {

enum class DatabaseKind {
    Test,        // database/test_summary.db
    Calibration, // database/calibrate.db
};

// Value types of the fields. Dates and times are stored as ISO 8601 text
// ("2024-01-05", "13:05:07") and read back as QDate and QTime.
enum class FieldType { Int16, Int32, Single, Text, Date, Time };

struct Column {
    QString name;
    FieldType type = FieldType::Single;
    int maxLength = 0;     // Text only: the longest text the field takes; 0 for no limit
    QVariant defaultValue; // what a new record holds when its writer sets nothing; invalid = empty (NULL)
};

// Every record source a program may open. Nothing else can be opened: a name
// typed or read from a file only ever selects one of these.
enum class Source {
    // Tables of the test database.
    Setup,
    TestSummary,
    HarmonicsSummary,
    RmsSummary,
    Harmonics,
    Calibration,
    StandardLimits,
    NewLimits,
    CustomerLimits,
    HeaderFooter,
    ChanAssignement,
    ReportVerdict,
    ResultNote,
    // Stored queries of the test database (read only).
    TestSummaryBrief,
    HarmonicsData,
    VoltageHarmonics,
    // Tables of the calibration database.
    Calibrate,
    EquipmentList,
    CalList,
};

struct SourceDefinition {
    Source source;
    DatabaseKind database;
    QString name;                // as the programs spell it; matched without regard to case
    std::vector<Column> columns; // in field order: ordinal 0 is the first
    QString viewSelect;          // the SELECT of a stored query; empty for a table

    bool isView() const { return !viewSelect.isEmpty(); }
    // The ordinal of a field name, without regard to case; nothing when none.
    std::optional<int> ordinal(const QString& fieldName) const;
};

const SourceDefinition& definition(Source source);

// Tables first, then the stored queries over them, in creation order.
std::span<const Source> sourcesOf(DatabaseKind kind);

// The record source of a database by its name, without regard to case
// ("standard_limits", "rms_summary", "Harmonics Data").
std::optional<Source> findSource(DatabaseKind kind, const QString& name);

// The limits table that a setup's limit_table chooses: 0 standard_limits,
// 1 new_limits, 2 customer_limits; nothing for any other value.
std::optional<Source> limitsTable(int limitTable);

// The rows a new table starts with, each with one value per column.
std::vector<QVariantList> seedRows(Source source);

} // namespace harlo::db
