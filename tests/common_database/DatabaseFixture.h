#pragma once

#include "Database.h"
#include "TempFolder.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace harlo::db::testing {

// A fresh test database (and calibration database) in a temporary folder.
class DatabaseTest : public ::testing::Test {
protected:
    std::filesystem::path testFile() const { return folder_.path() / "test_summary.db"; }
    std::filesystem::path calibrationFile() const { return folder_.path() / "calibrate.db"; }
    const std::filesystem::path& folder() const { return folder_.path(); }

private:
    harlo::testing::TempFolder folder_;
};

// A plain connection of its own, for looking at a file the way any other
// SQLite client would.
class RawConnection {
public:
    explicit RawConnection(const std::filesystem::path& file)
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase("QSQLITE", name());
        connection.setDatabaseName(QString::fromStdString(file.string()));
        connection.open();
    }
    ~RawConnection()
    {
        QSqlDatabase::database(name(), false).close();
        QSqlDatabase::removeDatabase(name());
    }
    QSqlQuery run(const QString& sql) const
    {
        QSqlQuery query(QSqlDatabase::database(name(), false));
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
        return query;
    }
    QStringList columnsOf(const QString& table) const
    {
        QSqlQuery query = run(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
        QStringList names;
        while (query.next())
            names << query.value(1).toString();
        return names;
    }

private:
    static QString name() { return QStringLiteral("raw-test-connection"); }
};

} // namespace harlo::db::testing
