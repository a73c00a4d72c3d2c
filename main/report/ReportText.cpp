/*
 * Formats the numbers, text fields, dates and times of a report as strings, without keeping any
 * state. The rules that depend on a shown value, rounded and format_or_na, go through fixed, so
 * they judge the rounded text and not the raw float.
 */
#include "ReportText.h"

#include "NumberText.h"
#include "Text.h"

#include <cstdio>

namespace harlo::report_text {

std::string fixed(float value, std::string_view pattern)
{
    std::string text = formatNumber(value, pattern);
    // Text made only of "-", "0" and "." is a negative zero: "-0.0" becomes "0.0", while "-0.1"
    // keeps its sign.
    if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

double rounded(float value, std::string_view pattern)
{
    return parseNumber(fixed(value, pattern)).value_or(0.0);
}

std::string general(float value)
{
    return formatGeneral(value);
}

std::string format_or_na(float value)
{
    // Both 0.04 and -0.04 give "N/A", since fixed has already dropped the sign.
    const std::string text = fixed(value, "0.0");
    return text == "0.0" ? "N/A" : text;
}

std::string oneLine(std::string_view text)
{
    std::string line(text);
    for (char& c : line)
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    return line;
}

std::string trimmedField(std::span<const char> field)
{
    // Line breaks and tabs become blanks first, so those at either end are trimmed too.
    const std::string text = oneLine(getFixedField(field));
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string dateText(const std::chrono::year_month_day& date)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::string timeText(std::chrono::seconds timeOfDay)
{
    constexpr long long Day = 24 * 3600;
    // The second modulo lifts negative times into the day: -60 becomes 86340, shown as 23:59:00.
    const long long seconds = ((timeOfDay.count() % Day) + Day) % Day;
    char text[16];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

std::string fileNamePart(std::string_view path)
{
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? std::string() : std::string(path.substr(separator + 1));
}

} // namespace harlo::report_text
