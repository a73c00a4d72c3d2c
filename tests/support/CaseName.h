#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace harlo::testing {

// A case's description as the name of a parameterised case, which gtest
// takes of letters, digits and underscores only.
inline std::string caseName(std::string_view text)
{
    std::string name;
    for (const char c : text)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

} // namespace harlo::testing
