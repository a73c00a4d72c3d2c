#pragma once

#include "NumberText.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace harlo::AsciiText {

// The converter's text files: CR LF line ends, TAB between values. A 2-hour
// test gives a hundred megabytes of them, so each piece is appended to the
// row being built rather than made as a text of its own.
inline constexpr std::string_view LineEnd = "\r\n";
inline constexpr char Tab = '\t';

// A text as a cell of its own, and appended as one: the text, then a TAB.
inline std::string cell(std::string_view text) { return std::string(text) + Tab; }
inline void appendCell(std::string& text, std::string_view cellText)
{
    text += cellText;
    text += Tab;
}

// A value printed as a number, then a TAB.
template <typename Number>
void appendNumberCell(std::string& text, Number value)
{
    appendPrintedNumber(text, value);
    text += Tab;
}

// A clock time: the hour unpadded, minutes and seconds in two digits
// ("9:05:07").
void appendClockTime(std::string& text, int16_t hour, int16_t minute, int16_t second);

// A stored two-cycle sample in physical units, as a single.
inline float sampleValue(int16_t sample, float scale) { return static_cast<float>(sample) * scale; }

// Values printed as numbers with one TAB between them and none behind.
void appendNumberRow(std::string& text, std::span<const float> values);
// Values printed as numbers, each followed by a TAB.
void appendNumberCells(std::string& text, std::span<const float> values);
// The samples of a two-cycle block in physical units, TAB between them.
void appendSampleRow(std::string& text, std::span<const int16_t> samples, float scale);

} // namespace harlo::AsciiText
