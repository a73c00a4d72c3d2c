/*
 * Owns the open test database and lends it to the rest of the program through the state's TestDb
 * pointer, which open sets and the destructor clears. The state must therefore outlive this
 * object.
 */
#include "SqliteTestDatabase.h"

#include "AppState.h"
#include "Database.h"
#include "DatabaseError.h"
#include "Recordset.h"

namespace harlo {

SqliteTestDatabase::SqliteTestDatabase(AppState& state) : state_(state) {}

SqliteTestDatabase::~SqliteTestDatabase()
{
    // Another database may have been published since; only a pointer to this one is cleared.
    if (state_.TestDb == database_.get())
        state_.TestDb = nullptr;
}

bool SqliteTestDatabase::open(const std::filesystem::path& path, std::string& error)
{
    try {
        database_ = std::make_unique<db::Database>(path, db::DatabaseKind::Test);
    } catch (const db::DatabaseError& failure) {
        // The caller names the file.
        error = failure.cause().toStdString();
        return false;
    }
    state_.TestDb = database_.get();
    return true;
}

std::optional<int32_t> SqliteTestDatabase::lastTestNumber()
{
    // Dereferences database_, so open must have succeeded before.
    db::Recordset tests(*database_, db::Source::TestSummary);
    if (tests.recordCount() == 0)
        return std::nullopt;
    tests.moveLast();
    return tests.int32(QStringLiteral("test_num"));
}

} // namespace harlo
