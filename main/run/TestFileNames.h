#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace harlo {

// The two files of a live test: the test data file under data_files and the
// raw sample file under wave_files.
struct TestFileNames {
    std::filesystem::path dataFile;
    std::filesystem::path rawFile;
};

// The prefix of the per-test files by the brand switch (the help file name):
// "KALTO" for "kalto.chm", else the own "HARLOL", so that every test gets
// names of its own whatever the defaults file says.
std::string_view testFilePrefix(std::string_view helpFileName);

// The names of test `testNumber` ("000000" digits) of the category (0 and 1
// harmonics "_H-", 2 flicker "_F-").
TestFileNames testFileNames(const std::filesystem::path& programFolder, std::string_view helpFileName,
                            int16_t testCategory, int32_t testNumber);

// The highest test number that names a data file (a file, or a link to
// one) of the brand, of either kind, under data_files; 0 when there is none
// or the folder cannot be read. The data files outlive any test database,
// so the numbering continues past them.
int32_t highestDataFileNumber(const std::filesystem::path& programFolder, std::string_view helpFileName);

// The number the next test takes: one past the last test number and past
// every data file of the brand.
int32_t nextTestNumber(int32_t currentTestNum, const std::filesystem::path& programFolder,
                       std::string_view helpFileName);

} // namespace harlo
