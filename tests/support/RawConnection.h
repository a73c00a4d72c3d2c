#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <filesystem>
#include <gtest/gtest.h>

namespace harlo::testing {

// A plain SQLite connection of its own to a database file, for looking at
// and changing the tables the way any other client would, not through the
// record sets under test.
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
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    QSqlQuery run(const QString& sql) const
    {
        QSqlQuery query(QSqlDatabase::database(name(), false));
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
        return query;
    }
    // The first value of the first row; invalid when there is no row.
    QVariant single(const QString& sql) const
    {
        QSqlQuery query = run(sql);
        return query.next() ? query.value(0) : QVariant();
    }
    int count(const QString& table) const { return single(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); }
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

} // namespace harlo::testing
