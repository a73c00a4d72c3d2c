#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace harlo {

// The bytes of a small file, as they are; nothing when it cannot be read.
std::optional<std::string> readWholeFile(const std::filesystem::path& file);

} // namespace harlo
