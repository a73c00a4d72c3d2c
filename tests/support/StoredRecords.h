#pragma once

#include "DataFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace harlo::testing {

// Every whole record of a data file, as the library's file reader reads
// them; none when the file does not open, which fails the test.
template <typename Record>
std::vector<Record> storedRecords(const std::filesystem::path& file)
{
    DataFileReader reader;
    EXPECT_EQ(reader.open(file), FileStatus::Ok) << file;
    std::vector<Record> records;
    auto record = std::make_unique<Record>();
    while (reader.read(*record) == ReadResult::Record)
        records.push_back(*record);
    return records;
}

inline std::vector<HarmonicsRecord> storedHarmonics(const std::filesystem::path& file)
{
    return storedRecords<HarmonicsRecord>(file);
}

inline std::vector<FlickerRecord> storedFlicker(const std::filesystem::path& file)
{
    return storedRecords<FlickerRecord>(file);
}

} // namespace harlo::testing
