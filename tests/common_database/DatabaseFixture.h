#pragma once

#include "Database.h"
#include "RawConnection.h"
#include "TempFolder.h"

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

using harlo::testing::RawConnection;

} // namespace harlo::db::testing
