#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace harlo::testing {

// The lines of a text whose every line ends in CR LF, as the old programs'
// files do; text after the last CR LF fails the test.
inline std::vector<std::string> crLfLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "text after the last CR LF";
    return lines;
}

} // namespace harlo::testing
