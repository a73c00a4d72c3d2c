#include "Database.h"

#include "DatabaseError.h"
#include "FieldValue.h"
#include "InputFile.h"
#include "Paths.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace harlo::db {
namespace {

QSqlDatabase connectionNamed(const QString& name) { return QSqlDatabase::database(name, false); }

void closeConnection(const QString& name)
{
    {
        QSqlDatabase connection = connectionNamed(name);
        if (connection.isOpen())
            connection.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Why the system will not let the database `file` be written: the file's
// own refusal, or for a file not there yet its folder's (a read-only file
// system); empty when nothing refuses.
QString writeRefusal(const std::filesystem::path& file)
{
    if (file.empty())
        return {};
    const int descriptor = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor >= 0) {
        ::close(descriptor);
        return {};
    }
    if (errno == ENOENT) {
        const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
        if (::access(folder.c_str(), W_OK | X_OK) == 0)
            return {};
    }
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The engine names a failed call of the system only in its own words
// ("disk I/O error", "unable to open database file"); the system's reason
// (a full disk, a missing folder) is what the operator can act on. Empty
// when the engine's failure was none of the system's.
QString systemReason(const QSqlDatabase& connection, int engineCode)
{
    const int primaryCode = engineCode & 0xff;
    if (primaryCode != SQLITE_IOERR && primaryCode != SQLITE_CANTOPEN)
        return {};
    const QVariant handle = connection.driver() ? connection.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return {};
    sqlite3* engine = *static_cast<sqlite3* const*>(handle.constData());
    if (engine == nullptr)
        return {};
    // A database that the engine could not open for writing (a read-only
    // file system) it opens for reading, and fails only later, at its
    // journal, whose error it keeps: the first cause is the file's own.
    if (sqlite3_db_readonly(engine, "main") == 1)
        if (const char* file = sqlite3_db_filename(engine, "main"); file != nullptr)
            if (const QString refusal = writeRefusal(file); !refusal.isEmpty())
                return refusal;
    const int error = sqlite3_system_errno(engine);
    return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QString();
}

// `unopened`: the database whose opening failed, whose engine is gone with
// what it knew of the system's reason.
DatabaseError engineError(DatabaseError::Kind kind, const QSqlError& error, const QString& context,
                          const QSqlDatabase& connection, const std::filesystem::path& unopened = {})
{
    const int engineCode = error.nativeErrorCode().toInt();
    QString engineText = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    QString reason = systemReason(connection, engineCode);
    if (reason.isEmpty() && (engineCode & 0xff) == SQLITE_CANTOPEN)
        reason = writeRefusal(unopened);
    if (!reason.isEmpty())
        engineText += QStringLiteral(": ") + reason;
    return DatabaseError(kind, QStringLiteral("%1: %2").arg(context, engineText), engineText, engineCode);
}

// The engine's system layer keeps a file's full path in a buffer of its own
// size, and refuses a file whose longest companion name, the path with this
// ending, would not fit in it.
constexpr std::string_view JournalEnding = "-journal";

// The engine would answer a path longer than it takes with no more than
// "unable to open database file": said here, with the length it takes.
QString pathLengthRefusal(const std::filesystem::path& file)
{
    sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
    if (system == nullptr)
        return {};
    const std::size_t longest = static_cast<std::size_t>(system->mxPathname) - JournalEnding.size();
    std::string full(4 * PATH_MAX, '\0');
    std::size_t length = 0;
    if ((system->xFullPathname(system, file.c_str(), static_cast<int>(full.size()), full.data()) & 0xff) == SQLITE_OK) {
        length = std::strlen(full.c_str());
    } else {
        std::error_code error;
        length = std::filesystem::absolute(file, error).native().size();
    }
    if (length <= longest)
        return {};
    return QStringLiteral("its full path has %1 bytes, more than the %2 that the database engine takes")
        .arg(length)
        .arg(longest);
}

// Why the engine cannot open the file, said before it tries, where its own
// words would not say it; empty when nothing is seen in the way. The file is
// only looked at, never opened: another connection of this process may hold
// its locks, which a close of the file would drop.
QString openRefusal(const std::filesystem::path& file)
{
    if (const std::string notRegular = notRegularFileReason(file); !notRegular.empty())
        return QString::fromStdString(notRegular);
    return pathLengthRefusal(file);
}

// The engine takes a file name as UTF-8 text, and Qt hands it a QString: a
// name whose bytes are not UTF-8 would reach the system changed. As a URI
// with every byte but the plain ones escaped, the name reaches the system
// byte for byte, and no character of it is read as a URI's parameters.
QString engineUri(const std::filesystem::path& file)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    const QByteArray bytes = QByteArray::fromStdString((error ? file : absolute).native());
    return QStringLiteral("file://") + QString::fromLatin1(bytes.toPercentEncoding("/"));
}

QString sqlType(FieldType type)
{
    switch (type) {
    case FieldType::Int16:
    case FieldType::Int32: return QStringLiteral("INTEGER");
    case FieldType::Single: return QStringLiteral("REAL");
    default: return QStringLiteral("TEXT");
    }
}

QString literal(const Column& column, const QVariant& value)
{
    const QVariant stored = toStorage(column, toFieldValue(column, value));
    if (stored.typeId() == QMetaType::Double)
        return QString::number(stored.toDouble(), 'g', 17);
    if (stored.typeId() == QMetaType::Int)
        return QString::number(stored.toInt());
    return QStringLiteral("'%1'").arg(stored.toString().replace('\'', QStringLiteral("''")));
}

QString columnDefinition(const Column& column)
{
    QString sql = quotedName(column.name) + ' ' + sqlType(column.type);
    if (column.defaultValue.isValid())
        sql += QStringLiteral(" DEFAULT ") + literal(column, column.defaultValue);
    return sql;
}

} // namespace

QString quotedName(const QString& name)
{
    QString quoted = name;
    return '"' + quoted.replace('"', QStringLiteral("\"\"")) + '"';
}

Database::Database(const std::filesystem::path& file, DatabaseKind kind) : file_(file), kind_(kind)
{
    static std::atomic<int> connections{0};
    connectionName_ = QStringLiteral("harlo-db-%1").arg(++connections);
    const QString fileName = QString::fromStdString(file.string());
    if (const QString refusal = openRefusal(file); !refusal.isEmpty())
        throw DatabaseError(DatabaseError::Kind::Open,
                            QStringLiteral("The database %1 cannot be opened: %2").arg(fileName, refusal), refusal, 0);
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
        connection.setDatabaseName(engineUri(file));
        connection.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_URI").arg(BusyTimeoutMs));
        if (!connection.open()) {
            const DatabaseError error =
                engineError(DatabaseError::Kind::Open, connection.lastError(),
                            QStringLiteral("The database %1 cannot be opened").arg(fileName), connection, file);
            connection = QSqlDatabase();
            closeConnection(connectionName_);
            throw error;
        }
    }
    try {
        // The first statement reads the file: a file that is no database
        // fails here, and is left as it is.
        QSqlQuery query(connectionNamed(connectionName_));
        if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
            throw engineError(DatabaseError::Kind::Open, query.lastError(),
                              QStringLiteral("The database %1 cannot be opened").arg(fileName),
                              connectionNamed(connectionName_));
        query.finish();
        ensureSchema();
    } catch (...) {
        closeConnection(connectionName_);
        throw;
    }
}

Database::~Database() { closeConnection(connectionName_); }

std::filesystem::path Database::testDatabaseFile(const std::filesystem::path& backupFolder)
{
    return backupFolder.empty() ? Paths::inProgram(Paths::TestDatabase) : backupFolder / Paths::TestDatabase;
}

std::filesystem::path Database::calibrationDatabaseFile(const std::filesystem::path& backupFolder)
{
    return backupFolder.empty() ? Paths::inProgram(Paths::CalibrationDatabase)
                                : backupFolder / Paths::CalibrationDatabase;
}

QSqlQuery Database::prepare(const QString& sql)
{
    QSqlQuery query(connectionNamed(connectionName_));
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw engineError(DatabaseError::Kind::Engine, query.lastError(),
                          QStringLiteral("The database %1 refused a statement")
                              .arg(QString::fromStdString(file_.string())),
                          connectionNamed(connectionName_));
    return query;
}

void Database::execute(QSqlQuery& query)
{
    if (!query.exec())
        throw engineError(DatabaseError::Kind::Engine, query.lastError(),
                          QStringLiteral("The database %1 refused a statement")
                              .arg(QString::fromStdString(file_.string())),
                          connectionNamed(connectionName_));
}

void Database::execute(const QString& sql)
{
    QSqlQuery query = prepare(sql);
    execute(query);
}

bool Database::exists(const SourceDefinition& source)
{
    QSqlQuery query =
        prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = ? AND lower(name) = lower(?)"));
    query.addBindValue(source.isView() ? QStringLiteral("view") : QStringLiteral("table"));
    query.addBindValue(source.name);
    execute(query);
    return query.next();
}

void Database::ensureSchema()
{
    bool complete = true;
    for (Source source : sourcesOf(kind_)) {
        const SourceDefinition& definition = db::definition(source);
        if (!exists(definition))
            complete = false;
        else if (!definition.isView())
            checkLayout(definition);
    }
    if (complete)
        return;
    // A second program may be creating the same new file: the write lock
    // makes one wait for the other, and the check is made again under it.
    Transaction transaction(*this);
    for (Source source : sourcesOf(kind_)) {
        const SourceDefinition& definition = db::definition(source);
        if (exists(definition))
            continue;
        if (definition.isView())
            execute(QStringLiteral("CREATE VIEW %1 AS %2").arg(quotedName(definition.name), definition.viewSelect));
        else
            createTable(definition);
    }
    transaction.commit();
}

void Database::createTable(const SourceDefinition& table)
{
    QStringList columns;
    QStringList names;
    for (const Column& column : table.columns) {
        columns << columnDefinition(column);
        names << quotedName(column.name);
    }
    execute(QStringLiteral("CREATE TABLE %1 (%2) STRICT").arg(quotedName(table.name), columns.join(", ")));

    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(quotedName(table.name), names.join(','), QStringList(names.size(), QStringLiteral("?")).join(','));
    for (const QVariantList& row : seedRows(table.source)) {
        QSqlQuery query = prepare(insert);
        for (std::size_t n = 0; n < table.columns.size(); ++n) {
            const Column& column = table.columns[n];
            query.addBindValue(toStorage(column, toFieldValue(column, row.at(qsizetype(n)))));
        }
        execute(query);
    }
}

void Database::checkLayout(const SourceDefinition& table)
{
    QSqlQuery query = prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quotedName(table.name)));
    execute(query);
    std::size_t ordinal = 0;
    QString found;
    for (; query.next(); ++ordinal) {
        found = query.value(1).toString();
        if (ordinal >= table.columns.size()
            || found.compare(table.columns[ordinal].name, Qt::CaseInsensitive) != 0)
            break;
    }
    if (ordinal == table.columns.size() && !query.isValid())
        return;
    const QString expected =
        ordinal < table.columns.size() ? table.columns[ordinal].name : QStringLiteral("no further column");
    throw DatabaseError(DatabaseError::Kind::Layout,
                        QStringLiteral("Table %1 of %2 does not have the fields the programs expect: "
                                       "field %3 is \"%4\" where \"%5\" belongs.")
                            .arg(table.name, QString::fromStdString(file_.string()))
                            .arg(ordinal)
                            .arg(query.isValid() ? found : QStringLiteral("missing"), expected));
}

Transaction::Transaction(Database& database) : database_(database)
{
    database_.execute(QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction()
{
    if (!open_)
        return;
    try {
        database_.execute(QStringLiteral("ROLLBACK"));
    } catch (const DatabaseError&) {
        // The engine ends a failed transaction itself; nothing is left to undo.
    }
}

void Transaction::commit()
{
    database_.execute(QStringLiteral("COMMIT"));
    open_ = false;
}

} // namespace harlo::db
