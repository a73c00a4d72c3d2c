#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harlo {

// The text files of one data file, in the sub-folders of ASCII_files of the
// program folder. Each name is the data file's name less the extension
// word, the dot kept, plus the file's own word: HARLOL_H-000012.harlo_data
// gives HARLOL_H-000012.harlo_parameters.
struct AsciiOutputPaths {
    std::filesystem::path setup;
    std::filesystem::path parameters;
    std::filesystem::path twoCycles;
    std::filesystem::path voltage;
    std::filesystem::path current;

    // Nothing when the path names no data file: it must end in the
    // extension word (in any case) after a longer file name.
    static std::optional<AsciiOutputPaths> forDataFile(std::string_view dataFile);

    // The file of phase 0, 1, 2 of a three-phase test: "_a", "_b", "_c" added.
    static std::filesystem::path ofPhase(const std::filesystem::path& file, int phase);

    // The folders a conversion writes into, ASCII_files first: a flicker
    // test has no current waveforms.
    std::vector<std::filesystem::path> folders(bool flickerTest) const;
};

} // namespace harlo
