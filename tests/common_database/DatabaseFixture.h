#pragma once

#include "Database.h"
#include "DatabaseError.h"
#include "RawConnection.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <optional>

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

using harlo::testing::RawConnection;

// Why the file cannot be opened as a test database; nothing when it opens.
inline std::optional<DatabaseError> openFailure(const std::filesystem::path& file)
{
    try {
        Database database(file, DatabaseKind::Test);
    } catch (const DatabaseError& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace harlo::db::testing
