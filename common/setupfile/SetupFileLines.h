#pragma once

#include "harlo_zarnl.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace harlo {

// What a setup text file (.harlo_setup) holds: the setup record, its two
// companions and the fixed reference values of phases A, B, C. The save
// writes the values in force for the test; a load fills the entered values.
struct SetupFileContent {
    setup_struct setup{};
    int16_t D_VSD_Fixed = 0;
    int16_t Air_Conditioner = 0;
    std::array<float, 3> fixedValue1{};
    std::array<float, 3> fixedValue2{};
};

namespace SetupFileLines {

// One field of a line: a number, a fixed-width text, or a row of numbers.
using Field = std::variant<std::monostate, int16_t*, int32_t*, float*, std::span<char>, std::span<float>,
                           std::span<imp_pair>>;
using FieldOf = Field (*)(SetupFileContent&);

// The values a number line may hold: the choices the setup forms offer, and
// entries a test can run with.
struct Bounds {
    double low = 0;
    double high = 0;
};

struct Line {
    std::string_view prefix;      // the key as written, " = " included
    FieldOf saved;                // what the save writes; nullptr: the version lines
    FieldOf loaded;               // what the load fills; nullptr: not read
    std::optional<Bounds> bounds; // numbers only
};

inline constexpr std::string_view MajorKey = "HARLO major version";
inline constexpr std::string_view MinorKey = "HARLO minor version";

// The 65 lines in the order written. The keys keep their historic
// spellings: other programs find the values by them.
const std::vector<Line>& lines();

// The key of a prefix or of a line: the text before " = ", without the
// blanks that some keys carry before it.
std::string_view keyOf(std::string_view text);

// A field's value as the line writes it: integers in decimal, reals as
// plain decimals of up to 7 significant digits, texts at their full width,
// rows of numbers each with a blank in front.
std::string valueText(const Field& field);

} // namespace SetupFileLines

} // namespace harlo
