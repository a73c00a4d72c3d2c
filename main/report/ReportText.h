#pragma once

#include <chrono>
#include <span>
#include <string>
#include <string_view>

namespace harlo::report_text {

// A number with a display pattern ("0.000", "#0.0", "0", ...) in the C
// locale; a value that rounds to zero never shows a minus sign.
std::string fixed(float value, std::string_view pattern);
// The number that a formatted value shows, for the rules that compare the
// rounded value.
double rounded(float value, std::string_view pattern);
// The general form: "5", "2.5".
std::string general(float value);
// "0.0", or "N/A" when the value shows as 0.0.
std::string format_or_na(float value);

// A value on one line: CR, LF and TAB become blanks, so that no value can
// shift the layout of the file.
std::string oneLine(std::string_view text);
// A fixed-width text field of a record without its padding and outer blanks.
std::string trimmedField(std::span<const char> field);

std::string dateText(const std::chrono::year_month_day& date); // "yyyy-MM-dd"
std::string timeText(std::chrono::seconds timeOfDay);         // "HH:mm:ss"

// The file name part of a path, after its last "/" or "\" (paths of the old
// system); empty when the path has neither.
std::string fileNamePart(std::string_view path);

} // namespace harlo::report_text
