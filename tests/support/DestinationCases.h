#pragma once

#include <array>

namespace harlo::testing {

// Destination files and what they decide: the word (first field, quotes and
// blanks trimmed) and the OEM edition (the word Tambrel, in any case).
struct DestinationCase {
    const char* file; // nullptr: no destination file
    const char* word;
    bool oem;
};

inline constexpr std::array<DestinationCase, 7> DestinationCases{{
    {nullptr, "Qx", false},
    {"TAMBREL\r\n", "TAMBREL", true},
    {"tambrel,Kalto edition\r\n", "tambrel", true},
    {"  \"Tambrel\" , x\n", "Tambrel", true},
    {"Norvale Labs,TAMBREL\n", "Norvale Labs", false},
    {"TAMBRELL\n", "TAMBRELL", false},
    {"", "Qx", false},
}};

} // namespace harlo::testing
