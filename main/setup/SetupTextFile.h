#pragma once

#include "SetupFileLines.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace harlo {

// The outcome of a save or a load; error is the message for the operator.
struct SetupFileResult {
    bool ok = false;
    std::filesystem::path path;
    std::string error;
};

// The setup text file: one "key = value" line per field, CR LF line ends,
// texts at their full width in the record's own bytes (Windows-1252).
namespace SetupTextFile {

// Steady_<class>, Trans_<class> or Flicker, with the extension, in the
// setups folder, where File > Open setup file looks.
std::filesystem::path fileNameFor(const setup_struct& setup);

// Writes the 65 lines of the record into the file named for it, replacing
// an existing file only once the new one is complete.
SetupFileResult save(const SetupFileContent& content);
SetupFileResult save(const SetupFileContent& content, const std::filesystem::path& path);

// Reads a setup file into content by its keys. Accepted: files of this
// program's major version 2 (any minor), and of major version 1 with minor
// version 4 or more, whose missing lines take the values that the old line
// order put in their place. Every number must lie within its line's bounds
// (the choices the setup forms offer, entries a test can run with); the
// error names the first line that does not. On any failure content is left
// as it was.
SetupFileResult load(const std::filesystem::path& path, SetupFileContent& content);

} // namespace SetupTextFile

} // namespace harlo
