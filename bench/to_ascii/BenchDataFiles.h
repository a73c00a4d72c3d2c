#pragma once

// The data files the converter's benchmarks convert: 2-hour tests written
// by the live path in virtual time, every window kept, each the first time
// it is asked for.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace harlo::bench {

struct BenchDataFile {
    std::string name; // the benchmark's name
    // The data file in data_files of the program folder, written unless it
    // is there already.
    std::function<std::filesystem::path()> written;
};

// Harmonics and flicker, single phase at 50 Hz; flicker in three phases at
// 50 Hz; harmonics in three phases at 60 Hz.
std::vector<BenchDataFile> benchDataFiles();

} // namespace harlo::bench
