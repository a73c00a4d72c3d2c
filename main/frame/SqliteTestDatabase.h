#pragma once

#include "TestDatabase.h"

#include <memory>

namespace harlo {

struct AppState;
namespace db {
class Database;
}

// The test database file, opened for the whole run and published as TestDb.
class SqliteTestDatabase final : public TestDatabase {
public:
    explicit SqliteTestDatabase(AppState& state);
    ~SqliteTestDatabase() override;

    bool open(const std::filesystem::path& path, std::string& error) override;
    std::optional<int32_t> lastTestNumber() override;

private:
    AppState& state_;
    std::unique_ptr<db::Database> database_;
};

} // namespace harlo
