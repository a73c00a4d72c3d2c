#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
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

// A value of a case, as text, for a part of its name: a minus sign spelled
// out and a decimal point written "p", so that -0.5 and 0_5 stay apart
// ("minus0p5", "0_5"); no text is "empty".
inline std::string valueName(std::string_view text)
{
    if (text.empty())
        return "empty";
    std::string name;
    for (const char c : text) {
        if (c == '-')
            name += "minus";
        else if (c == '.')
            name += 'p';
        else
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

// A number of a case, in its shortest printed form, for a part of its name.
inline std::string numberName(double value)
{
    std::ostringstream text;
    text << value;
    return valueName(text.str());
}

// The name function of a table whose cases carry their description in one
// member: INSTANTIATE_TEST_SUITE_P(Prefix, Suite, ValuesIn(cases), NameOf<&Case::what>{}).
template <auto Description>
struct NameOf {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return caseName(info.param.*Description);
    }
};

} // namespace harlo::testing
