#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace harlo {

// The bytes of a small file, as they are, opened as InputFile opens it;
// nothing when it cannot be read or is no regular file, and then in `whyNot`
// (when given) the reason.
std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::string* whyNot = nullptr);

// The bytes of a file that may well be absent (a defaults file): empty when
// there is no file of that name. When the name holds something that is not
// read, empty too, and `whyNot` says why; else `whyNot` is emptied.
std::string readFileIfThere(const std::filesystem::path& file, std::string& whyNot);

} // namespace harlo
