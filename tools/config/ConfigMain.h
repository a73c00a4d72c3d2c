#pragma once

#include <QString>
#include <filesystem>
#include <memory>
#include <optional>

namespace harlo {
namespace db {
class Database;
class DatabaseError;
}

// The editor's start: the test database it works on, and a first
// calibration when the database holds none.
class ConfigMain {
public:
    // In the data folder that the redirect file names, which the operator is
    // told about, else in the program folder.
    static std::filesystem::path databaseFile(const std::filesystem::path& backupDir);

    // Opens the database; when it cannot, says why and gives nothing.
    static std::unique_ptr<db::Database> openDatabase(const std::filesystem::path& file);

    // view_cal for the login: 1 when a calibration exists; for an empty
    // table the result of the import (1), else of the old-format conversion
    // (2), else 0, after the operator was asked to go on. Nothing when the
    // operator ends the program there. A database that cannot be read, or
    // that another program holds locked, throws its DatabaseError before
    // anything is told or stored: no calibration was found missing then.
    static std::optional<int> firstCalibration(db::Database& database, const QString& programName);
    // Says why the start stopped at the database, naming a lock as such.
    static void tellStopped(const db::Database& database, const db::DatabaseError& error);
};

} // namespace harlo
