#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace harlo::AsciiText {

// The converter's text files: CR LF line ends, TAB between values.
inline constexpr std::string_view LineEnd = "\r\n";
inline constexpr char Tab = '\t';

// A clock time: the hour unpadded, minutes and seconds in two digits
// ("9:05:07").
std::string clockTime(int16_t hour, int16_t minute, int16_t second);

// A stored two-cycle sample in physical units, as a single.
inline float sampleValue(int16_t sample, float scale) { return static_cast<float>(sample) * scale; }

// Values printed as numbers with one TAB between them and none behind.
std::string numberRow(std::span<const float> values);
// Values printed as numbers, each followed by a TAB.
std::string numberCells(std::span<const float> values);
// The samples of a two-cycle block in physical units, TAB between them.
std::string sampleRow(std::span<const int16_t> samples, float scale);

} // namespace harlo::AsciiText
