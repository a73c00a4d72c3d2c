#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace harlo {

// The bytes of a small file, as they are; nothing when it cannot be read,
// and then in `whyNot` (when given) the system's reason.
std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::string* whyNot = nullptr);

} // namespace harlo
