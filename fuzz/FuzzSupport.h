#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// What the fuzz targets share. Each target is one reader of outside input,
// fed by libFuzzer; a crash, a sanitizer report or a broken promise of the
// reader (fail()) is a finding.
namespace harlo::fuzz {

// A folder of the process's own, made on first use and removed at its end.
// HARLO_HOME and HARLO_SYSTEM_DIR point into it (home/ and system/), so that
// a reader that finds its file by name reads the one the target wrote.
const std::filesystem::path& scratchFolder();

// The program folder and the system folder inside the scratch folder.
std::filesystem::path homeFolder();
std::filesystem::path systemFolder();

// Writes the bytes as the file, replacing what was there.
void writeFile(const std::filesystem::path& path, std::string_view bytes);

std::string_view bytesOf(const uint8_t* data, std::size_t size);

// For LLVMFuzzerInitialize: options of the target that come before those of
// the command line, so that the command line can still change them.
void addDefaultOptions(int* argc, char*** argv, const std::vector<std::string>& options);

// A promise of the reader did not hold for this input: aborts, so that
// libFuzzer keeps the input as a finding.
[[noreturn]] void fail(const std::string& what);

} // namespace harlo::fuzz
