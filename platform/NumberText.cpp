#include "NumberText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace harlo {
namespace {

// A non-negative decimal number 0.digits x 10^point.
struct Decimal {
    std::string digits;
    int point = 0;
};

template <typename T>
Decimal shortestDecimal(T magnitude)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    const std::string_view text(buffer, result.ptr - buffer);
    const std::size_t e = text.find('e');
    Decimal d;
    for (char c : text.substr(0, e))
        if (c != '.')
            d.digits += c;
    d.point = std::stoi(std::string(text.substr(e + 1))) + 1;
    return d;
}

// Rounds to `decimals` places after the point, halves away from zero.
void roundDecimal(Decimal& d, int decimals)
{
    const int keep = d.point + decimals;
    if (keep < 0 || d.digits.empty()) {
        d = Decimal{"0", 1};
        return;
    }
    if (keep >= int(d.digits.size()))
        return;
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (!up)
        return;
    int i = keep - 1;
    for (; i >= 0 && d.digits[i] == '9'; --i)
        d.digits[i] = '0';
    if (i >= 0) {
        ++d.digits[i];
    } else {
        d.digits.insert(d.digits.begin(), '1');
        ++d.point;
    }
}

char digitAt(const Decimal& d, int index)
{
    return index >= 0 && index < int(d.digits.size()) ? d.digits[index] : '0';
}

bool isZero(const Decimal& d)
{
    return std::all_of(d.digits.begin(), d.digits.end(), [](char c) { return c == '0'; });
}

struct Pattern {
    int minInteger = 0;
    int minFraction = 0;
    int maxFraction = 0;
    bool hasPoint = false;
};

Pattern parsePattern(std::string_view pattern)
{
    Pattern p;
    const std::size_t point = pattern.find('.');
    p.hasPoint = point != std::string_view::npos;
    const std::string_view integer = pattern.substr(0, point);
    const std::string_view fraction = p.hasPoint ? pattern.substr(point + 1) : std::string_view();
    auto valid = [](std::string_view part) {
        return part.find_first_not_of("0#") == std::string_view::npos;
    };
    if (!valid(integer) || !valid(fraction) || pattern.empty())
        throw std::invalid_argument("unsupported number pattern: " + std::string(pattern));
    p.minInteger = int(std::count(integer.begin(), integer.end(), '0'));
    p.minFraction = int(std::count(fraction.begin(), fraction.end(), '0'));
    p.maxFraction = int(fraction.size());
    return p;
}

bool isGeneral(std::string_view pattern)
{
    return pattern.empty() || pattern == "General" || pattern == "General Number";
}

template <typename T>
std::string formatWithPattern(T value, std::string_view patternText)
{
    if (isGeneral(patternText))
        return formatGeneral(value);
    const Pattern pattern = parsePattern(patternText);
    if (!std::isfinite(value))
        return std::isnan(value) ? "NaN" : (value < 0 ? "-Inf" : "Inf");

    Decimal d = value == 0 ? Decimal{"0", 1} : shortestDecimal(std::fabs(value));
    roundDecimal(d, pattern.maxFraction);

    std::string integer;
    for (int i = 0; i < d.point; ++i)
        integer += digitAt(d, i);
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    if (int(integer.size()) < pattern.minInteger)
        integer.insert(0, pattern.minInteger - integer.size(), '0');

    std::string fraction;
    for (int i = 0; i < pattern.maxFraction; ++i)
        fraction += digitAt(d, d.point + i);
    while (int(fraction.size()) > pattern.minFraction && fraction.back() == '0')
        fraction.pop_back();

    std::string out = (value < 0 && !isZero(d)) ? "-" : "";
    out += integer;
    if (pattern.hasPoint)
        out += '.' + fraction;
    return out;
}

template <typename T>
std::string formatGeneralOf(T value, int significant)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? "NaN" : (value < 0 ? "-Inf" : "Inf");
    if (value == 0)
        return "0";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, significant - 1);
    const std::string_view text(buffer, result.ptr - buffer);
    const std::size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.')
            digits += c;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int exponent = std::stoi(std::string(text.substr(e + 1)));

    std::string out = value < 0 ? "-" : "";
    if (exponent >= 15 || exponent < -5) {
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += '.' + digits.substr(1);
        char exp[16];
        std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out + exp;
    }
    if (exponent < 0)
        return out + "0." + std::string(-exponent - 1, '0') + digits;
    if (int(digits.size()) <= exponent + 1)
        return out + digits + std::string(exponent + 1 - digits.size(), '0');
    return out + digits.substr(0, exponent + 1) + '.' + digits.substr(exponent + 1);
}

std::string_view trimBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

template <typename Int>
std::optional<Int> roundToInt(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value); // the default mode: halves to even
    if (rounded < double(std::numeric_limits<Int>::min()) || rounded > double(std::numeric_limits<Int>::max()))
        return std::nullopt;
    return static_cast<Int>(rounded);
}

} // namespace

std::string formatNumber(double value, std::string_view pattern) { return formatWithPattern(value, pattern); }
std::string formatNumber(float value, std::string_view pattern) { return formatWithPattern(value, pattern); }
std::string formatGeneral(double value) { return formatGeneralOf(value, 15); }
std::string formatGeneral(float value) { return formatGeneralOf(value, 7); }

std::string printedNumber(std::string_view numberText)
{
    std::string printed = numberText.starts_with('-') ? "" : " ";
    printed += numberText;
    return printed + ' ';
}

std::string printedNumber(float value) { return printedNumber(formatGeneral(value)); }
std::string printedNumber(int32_t value) { return printedNumber(std::to_string(value)); }

std::optional<double> parseNumber(std::string_view text)
{
    text = trimBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int16_t> roundToInt16(double value) { return roundToInt<int16_t>(value); }
std::optional<int32_t> roundToInt32(double value) { return roundToInt<int32_t>(value); }

std::optional<int16_t> toInt16(std::string_view text)
{
    const auto value = parseNumber(text);
    return value ? roundToInt16(*value) : std::nullopt;
}

std::optional<int32_t> toInt32(std::string_view text)
{
    const auto value = parseNumber(text);
    return value ? roundToInt32(*value) : std::nullopt;
}

std::optional<float> toSingle(std::string_view text)
{
    const auto value = parseNumber(text);
    if (!value || std::fabs(*value) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(*value);
}

std::optional<bool> toBoolean(std::string_view text)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    const auto is = [text](std::string_view word) {
        return text.size() == word.size() && std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               });
    };
    if (is("True"))
        return true;
    if (is("False"))
        return false;
    if (const auto number = parseNumber(text))
        return *number != 0;
    return std::nullopt;
}

} // namespace harlo
