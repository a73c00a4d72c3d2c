#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace harlo {

// What the frame needs of the test database.
class TestDatabase {
public:
    virtual ~TestDatabase() = default;
    // Opens the database for the whole run; false with a reason on failure.
    virtual bool open(const std::filesystem::path& path, std::string& error) = 0;
    // test_num of the last Test_summary record; nothing when the table is empty.
    virtual std::optional<int32_t> lastTestNumber() = 0;
};

} // namespace harlo
