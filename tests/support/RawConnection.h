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
    // What a statement does where another connection holds a lock: waits
    // for it, as clients do by default, or is refused at once.
    enum class Locks { Wait, Refuse };

    explicit RawConnection(const std::filesystem::path& file, Locks locks = Locks::Wait)
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase("QSQLITE", name_);
        connection.setDatabaseName(QString::fromStdString(file.string()));
        if (locks == Locks::Refuse)
            connection.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        connection.open();
    }
    ~RawConnection()
    {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    QSqlQuery run(const QString& sql) const
    {
        QSqlQuery query(QSqlDatabase::database(name_, false));
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
        return query;
    }
    // Whether the statement ran; one refused is no failure of the test.
    bool tryRun(const QString& sql) const
    {
        QSqlQuery query(QSqlDatabase::database(name_, false));
        return query.exec(sql);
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
    // Each connection its own name: a test may hold one while another looks.
    static QString nextName()
    {
        static int made = 0;
        return QStringLiteral("raw-test-connection-%1").arg(++made);
    }
    const QString name_ = nextName();
};

} // namespace harlo::testing
