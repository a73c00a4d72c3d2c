#pragma once

#include <string>
#include <vector>

namespace harlo::testing {

// The parts of a text between its separators (a text ending in one has an
// empty last part), as the converter's readers would cut its lines and cells.
inline std::vector<std::string> split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size())
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

inline std::vector<std::string> split(const std::string& text, char separator)
{
    return split(text, std::string(1, separator));
}

} // namespace harlo::testing
