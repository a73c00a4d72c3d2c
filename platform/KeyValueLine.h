#pragma once

#include <optional>
#include <string_view>

namespace harlo {

// One line of a "key = value" settings file. The key is the text up to and
// including the first "=", blanks and case as written, so "Key =" and "Key="
// are different keys; the value is the rest of the line, its blanks kept.
struct KeyValueLine {
    std::string_view key;
    std::string_view value;
};

// Nothing for a line without "=". A line end (CR) left by the caller stays in
// the value.
std::optional<KeyValueLine> splitKeyValueLine(std::string_view line);

} // namespace harlo
