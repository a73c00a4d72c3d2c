#pragma once

#include "Schema.h"

#include <QSqlQuery>
#include <QString>
#include <filesystem>

namespace harlo::db {

// One open database file: the test database (database/test_summary.db) or
// the calibration database (database/calibrate.db), both SQLite files.
//
// Opening a file that does not exist creates it with every table, stored
// query and seed row of its kind; a table missing from an existing file is
// added with its seed rows, and an existing table whose columns differ from
// the schema is refused (DatabaseError Layout), because programs address
// fields by ordinal. The file is shared: the main program, the configuration
// editor and the tuning tool may have it open at once (write-ahead log; a
// program waits up to BusyTimeoutMs for another's write to end).
//
// Each Database has its own Qt SQL connection. Use it on the thread that
// opened it, and close every Recordset before the Database goes.
//
// Every failure throws DatabaseError.
class Database {
public:
    static constexpr int BusyTimeoutMs = 5000;

    Database(const std::filesystem::path& file, DatabaseKind kind);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::filesystem::path& file() const { return file_; }
    DatabaseKind kind() const { return kind_; }

    // The test database in a backup folder named by a redirect file, or in
    // the program folder when the folder is empty.
    static std::filesystem::path testDatabaseFile(const std::filesystem::path& backupFolder = {});
    static std::filesystem::path calibrationDatabaseFile(const std::filesystem::path& backupFolder = {});

private:
    friend class Recordset;
    friend class Transaction;

    // A statement made only from the schema's own names, with ? for every value.
    QSqlQuery prepare(const QString& sql);
    void execute(QSqlQuery& query);
    void execute(const QString& sql);

    void ensureSchema();
    void createTable(const SourceDefinition& table);
    void checkLayout(const SourceDefinition& table);
    bool exists(const SourceDefinition& source);

    std::filesystem::path file_;
    DatabaseKind kind_;
    QString connectionName_;
};

// Groups writes so that they land together or not at all: the writes between
// construction and commit() are kept; a Transaction that ends without
// commit() undoes them. It takes the write lock at once, so that another
// program's write waits instead of failing half-way.
class Transaction {
public:
    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& database_;
    bool open_ = true;
};

// The name of a table, stored query or column as SQL spells it.
QString quotedName(const QString& name);

} // namespace harlo::db
