#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harlo {

// Numbers as text, always in the C locale whatever the machine's language.
//
// Display patterns: digits '0' (always shown) and '#' (shown when needed)
// before and after an optional '.', as in "0.00", "#.000", "000000", "0.0";
// the empty pattern and "General" give the general form.
//
// One tie rule: a value is rounded on its shortest decimal form in its own
// type, halves away from zero. So 0.125 with "0.00" gives "0.13", and the
// single 2.675f gives "2.68" although its binary value lies just below.
std::string formatNumber(double value, std::string_view pattern);
std::string formatNumber(float value, std::string_view pattern);

// The general form: up to 15 significant digits for a double (7 for a
// single), no trailing zeros, no decimal point for whole numbers, and the
// exponent form ("1.5E+20", "2E-07") for magnitudes of 1E+15 and above or
// below 1E-05.
std::string formatGeneral(double value);
std::string formatGeneral(float value);
// The general form of a single written at `out`, which has room for
// GeneralSingleChars characters; returns the end. For text files of
// millions of numbers: nothing is allocated.
inline constexpr std::size_t GeneralSingleChars = 24;
char* writeGeneral(char* out, float value);
// The same text the slow way, through the standard library's correctly
// rounded scientific form: what writeGeneral falls back on, and is checked
// against.
char* writeGeneralExactly(char* out, float value);

// A number as the system's text files print it: a sign place (a blank, or
// the minus sign of a negative number), the number's text, one blank
// behind. So 12 is printed " 12 " and -3 "-3 ". The single and the integer
// take the general form.
std::string printedNumber(std::string_view numberText);
std::string printedNumber(float value);
std::string printedNumber(int32_t value);
// The same, appended to a text.
void appendPrintedNumber(std::string& text, float value);
void appendPrintedNumber(std::string& text, int32_t value);

// The whole text must be one number; blanks around it are allowed, as is a
// leading '+'. Infinity and NaN are refused.
std::optional<double> parseNumber(std::string_view text);

// Conversions of computed values to integers: halves go to the even
// neighbour; nothing when the value does not fit.
std::optional<int16_t> roundToInt16(double value);
std::optional<int32_t> roundToInt32(double value);

// Text to integer or single, by the same rules; nothing for empty,
// non-numeric or out-of-range text.
std::optional<int16_t> toInt16(std::string_view text);
std::optional<int32_t> toInt32(std::string_view text);
std::optional<float> toSingle(std::string_view text);

// A flag of a settings file: "True" or "False" in any case, or a number (0
// is false, any other number true); blanks around it are allowed. Nothing
// for any other text.
std::optional<bool> toBoolean(std::string_view text);

} // namespace harlo
