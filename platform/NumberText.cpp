/*
 * Turns numbers into text and text into numbers, with a point as the decimal sign whatever the
 * locale. Patterned text goes through a Decimal: the shortest digits that read back as the value,
 * rounded as text and laid out within the pattern's limits. General text keeps 7 significant
 * digits of a single and 15 of a double; a single first tries sevenDigits and falls back to the
 * library's exact rounding, and both ways lay their digits out in writeGeneralDigits. Reading goes
 * through parseNumber, whose double is then narrowed, and a value out of range gives nothing
 * instead of a clipped number.
 */
#include "NumberText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <utility>

namespace harlo {
namespace {

// A non-negative decimal number 0.digits x 10^point.
struct Decimal {
    // 12.5 is "125" with point 2, and 0.006 is "6" with point -2. Rounding may leave no digits at
    // all, which counts as zero.
    std::string digits;
    int point = 0;
};

// Works in the value's own type: the single 0.1f gives "1", where the same value widened to double
// would give a long tail of digits.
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
    // The library writes d.ddd x 10^e, and moving the point ahead of the first digit adds one to
    // the exponent.
    d.point = std::stoi(std::string(text.substr(e + 1))) + 1;
    return d;
}

// Rounds to `decimals` places after the point, halves away from zero.
void roundDecimal(Decimal& d, int decimals)
{
    // The number of digits that stay. Rounding sees the shortest decimal text, not the binary
    // value: 1.005 to 2 places is "1005" with point 1, keeps 3, meets the '5' and becomes 1.01,
    // although the stored double lies just below the half.
    const int keep = d.point + decimals;
    // Below zero even the first digit lies past the place after the last one kept, so the value is
    // under a tenth of that place and rounds to zero. Exactly zero still goes on: 0.006 to 2
    // places keeps nothing, but its '6' rounds up to 0.01.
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
        // The carry ran off the front: 9.99 to 1 place has "99" turn into "00", then "100" with
        // point 2, which is 10.0.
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

// A '0' is a digit that is always written, a '#' one that may be left out: "0.0#" gives 1, 1 and
// 2. A '#' before the point has no effect, since whole digits are not cut.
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
    // A second point ends up in the fraction part and is refused here like any other character.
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

// Matched with case as written: "general" goes on to parsePattern, which throws.
bool isGeneral(std::string_view pattern)
{
    return pattern.empty() || pattern == "General" || pattern == "General Number";
}

template <typename T>
std::string formatWithPattern(T value, std::string_view patternText)
{
    if (isGeneral(patternText))
        return formatGeneral(value);
    // Parsed before the value is looked at, so a bad pattern throws for NaN and infinity too.
    const Pattern pattern = parsePattern(patternText);
    if (!std::isfinite(value))
        return std::isnan(value) ? "NaN" : (value < 0 ? "-Inf" : "Inf");

    Decimal d = value == 0 ? Decimal{"0", 1} : shortestDecimal(std::fabs(value));
    roundDecimal(d, pattern.maxFraction);

    std::string integer;
    for (int i = 0; i < d.point; ++i)
        integer += digitAt(d, i);
    // A value below one has no whole digits left here, so "#.00" writes 0.5 as ".50"; the zeros
    // that "0" or "000" ask for are put back next, 7 becoming "007".
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    if (int(integer.size()) < pattern.minInteger)
        integer.insert(0, pattern.minInteger - integer.size(), '0');

    std::string fraction;
    for (int i = 0; i < pattern.maxFraction; ++i)
        fraction += digitAt(d, d.point + i);
    while (int(fraction.size()) > pattern.minFraction && fraction.back() == '0')
        fraction.pop_back();

    // The sign is decided after rounding, so -0.004 under "0.00" is "0.00" without a minus.
    std::string out = (value < 0 && !isZero(d)) ? "-" : "";
    out += integer;
    if (pattern.hasPoint)
        out += '.' + fraction;
    return out;
}

// Writes the general form of `digits` (no trailing zeros) times
// 10^exponent at `out`; returns the end. Byte by byte: the texts are a few
// characters long.
char* writeGeneralDigits(char* out, bool negative, std::string_view digits, int exponent)
{
    const auto put = [&out](const char* from, const char* to) {
        while (from != to)
            *out++ = *from++;
    };
    const auto zeros = [&out](int count) {
        for (; count > 0; --count)
            *out++ = '0';
    };
    const char* const first = digits.data();
    const char* const last = first + digits.size();
    const int count = static_cast<int>(digits.size());
    if (negative)
        *out++ = '-';
    // `exponent` is the power of ten of the first digit. From -5 to 14 the number is written in
    // full, outside that with an E and at least two exponent digits: "15" with 15 gives "1.5E+15",
    // with -6 "1.5E-06".
    if (exponent >= 15 || exponent < -5) {
        *out++ = *first;
        if (count > 1) {
            *out++ = '.';
            put(first + 1, last);
        }
        *out++ = 'E';
        *out++ = exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);
        if (magnitude < 10)
            *out++ = '0';
        return std::to_chars(out, out + 4, magnitude).ptr;
    }
    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        // "15" with exponent -3 needs two zeros after the point: 0.0015.
        zeros(-exponent - 1);
        put(first, last);
    } else if (count <= exponent + 1) {
        put(first, last);
        // "15" with exponent 3 is filled up to four digits: 1500.
        zeros(exponent + 1 - count);
    } else {
        // "1234" with exponent 1 has two digits before the point: 12.34.
        put(first, first + exponent + 1);
        *out++ = '.';
        put(first + exponent + 1, last);
    }
    return out;
}

char* writeSpecial(char* out, double value)
{
    const std::string_view text = std::isnan(value) ? "NaN" : (value < 0 ? "-Inf" : "Inf");
    return std::copy(text.begin(), text.end(), out);
}

// The general form through the correctly rounded scientific form of the
// standard library: any value, any number of significant digits.
template <typename T>
char* writeGeneralRounded(char* out, T value, int significant)
{
    if (!std::isfinite(value))
        return writeSpecial(out, value);
    // Negative zero compares equal too, and so is written without a sign.
    if (value == 0) {
        *out = '0';
        return out + 1;
    }
    // The precision counts the digits after the point, hence one less than `significant`. The
    // digits must also fit the array of 32 below; the callers ask for 7 or 15.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, significant - 1);
    const std::string_view text(buffer, result.ptr - buffer);
    const std::size_t e = text.find('e');
    char digits[32];
    std::size_t count = 0;
    for (char c : text.substr(0, e))
        if (c != '.')
            digits[count++] = c;
    while (count > 1 && digits[count - 1] == '0')
        --count;
    int exponent = 0;
    // from_chars takes a minus but no plus, so a plus is stepped over.
    const std::string_view exponentText = text.substr(e + 1 + (text[e + 1] == '+'));
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    return writeGeneralDigits(out, value < 0, std::string_view(digits, count), exponent);
}

template <typename T>
std::string formatGeneralOf(T value, int significant)
{
    char buffer[64];
    return std::string(buffer, writeGeneralRounded(buffer, value, significant));
}

// 10^k for k from -PowerBias to PowerBias: exact up to 10^22, and within a
// few parts in 10^15 beyond, which sevenDigits allows for.
constexpr int PowerBias = 60;
constexpr auto PowersOfTen = [] {
    std::array<double, 2 * PowerBias + 1> powers{};
    powers[PowerBias] = 1.0;
    for (int k = 1; k <= PowerBias; ++k)
        powers[PowerBias + k] = powers[PowerBias + k - 1] * 10.0;
    // The upper half must be filled first, as each reciprocal reads it.
    for (int k = 1; k <= PowerBias; ++k)
        powers[PowerBias - k] = 1.0 / powers[PowerBias + k];
    return powers;
}();

// A single's seven significant digits, rounded as the standard library's
// scientific form rounds them, worked out in double precision: the value is
// scaled into [10^6, 10^7) and rounded to a whole number. The scaling errs by
// a few parts in 10^15, so a result is only trusted away from a half and
// from the ends of the range; elsewhere, nothing, and the caller takes the
// exact way. `value` is finite and not zero.
std::optional<std::pair<uint32_t, int>> sevenDigits(float value)
{
    const double magnitude = std::fabs(static_cast<double>(value));
    int binary = 0; // magnitude = [0.5, 1) x 2^binary
    // The exponent field of 1.0 is 127, and 1.0 is 0.5 x 2^1, hence 126. A field of zero marks a
    // subnormal, whose leading bit frexp has to find.
    if (const int field = static_cast<int>(std::bit_cast<uint32_t>(value) >> 23 & 0xFF); field != 0)
        binary = field - 126;
    else
        std::frexp(magnitude, &binary);
    // floor(log10(2^(binary - 1))), one below the decimal exponent at most.
    int exponent = ((binary - 1) * 78913) >> 18;
    // Corrects the low estimate: 12.5 lies in [8, 16), which gives 0, and reaching 10 makes it 1.
    // It is then scaled by 10^5 to 1250000.
    if (magnitude >= PowersOfTen[PowerBias + exponent + 1])
        ++exponent;
    // The second attempt is for an exponent that was still one off.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int scale = 6 - exponent;
        if (scale < -PowerBias || scale > PowerBias)
            return std::nullopt;
        const double scaled = magnitude * PowersOfTen[PowerBias + scale];
        if (scaled < 999999.999) {
            --exponent;
            continue;
        }
        if (scaled >= 10000000.001) {
            ++exponent;
            continue;
        }
        // So close to an end, the scaling error could pick the wrong exponent. Exact powers of ten
        // land here: 1000 scales to 1000000 and takes the exact way.
        if (scaled < 1000000.001 || scaled >= 9999999.999)
            return std::nullopt;
        auto digits = static_cast<uint32_t>(scaled); // scaled is positive: the whole part
        const double fraction = scaled - digits;
        // At up to 10^7 the scaling error is some 10^-8, well inside this margin, so beyond it the
        // side of the half is certain.
        if (std::fabs(fraction - 0.5) < 1e-6)
            return std::nullopt;
        digits += fraction > 0.5 ? 1u : 0u;
        // 9999999.7 rounds up to eight digits; seven are kept by moving the power of ten.
        if (digits == 10000000u) {
            digits = 1000000u;
            ++exponent;
        }
        return std::pair{digits, exponent};
    }
    return std::nullopt;
}

// Only spaces and tabs go: a line end left on the text makes parseNumber refuse it.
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
    // Checked after rounding: for 16 bits 32767.4 becomes 32767 and fits, while 32767.5 becomes
    // 32768 and gives nothing. The limits must be exact in a double, which holds for 16 and 32
    // bits but not for 64.
    if (rounded < double(std::numeric_limits<Int>::min()) || rounded > double(std::numeric_limits<Int>::max()))
        return std::nullopt;
    return static_cast<Int>(rounded);
}

} // namespace

std::string formatNumber(double value, std::string_view pattern) { return formatWithPattern(value, pattern); }
std::string formatNumber(float value, std::string_view pattern) { return formatWithPattern(value, pattern); }
std::string formatGeneral(double value) { return formatGeneralOf(value, 15); }

std::string formatGeneral(float value)
{
    // writeGeneral does not check its room. The longest text takes 16 characters, as
    // -123456700000000 does, so the buffer must never be smaller.
    char buffer[GeneralSingleChars];
    return std::string(buffer, writeGeneral(buffer, value));
}

char* writeGeneral(char* out, float value)
{
    if (!std::isfinite(value) || value == 0.0f)
        return writeGeneralExactly(out, value);
    const auto seven = sevenDigits(value);
    if (!seven)
        return writeGeneralExactly(out, value);
    auto [digits, exponent] = *seven;
    char text[7];
    for (int place = 6; place >= 0; --place) {
        text[place] = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    // Trailing zeros go, as writeGeneralDigits expects: 1250000 leaves "125", and exponent 1 makes
    // it "12.5".
    std::size_t count = 7;
    while (count > 1 && text[count - 1] == '0')
        --count;
    return writeGeneralDigits(out, value < 0, std::string_view(text, count), exponent);
}

char* writeGeneralExactly(char* out, float value) { return writeGeneralRounded(out, value, 7); }

// A blank stands where a minus would, and one always follows: "5" gives " 5 ", "-5" gives "-5 ".
std::string printedNumber(std::string_view numberText)
{
    std::string printed = numberText.starts_with('-') ? "" : " ";
    printed += numberText;
    return printed + ' ';
}

std::string printedNumber(float value)
{
    std::string printed;
    appendPrintedNumber(printed, value);
    return printed;
}

std::string printedNumber(int32_t value)
{
    std::string printed;
    appendPrintedNumber(printed, value);
    return printed;
}

void appendPrintedNumber(std::string& text, float value)
{
    // One spare place before the number for the blank instead of a sign, and one after it.
    char buffer[GeneralSingleChars + 2];
    char* const number = buffer + 1;
    char* end = writeGeneral(number, value);
    char* begin = number;
    if (*number != '-')
        *--begin = ' ';
    *end++ = ' ';
    text.append(begin, static_cast<std::size_t>(end - begin));
}

void appendPrintedNumber(std::string& text, int32_t value)
{
    char buffer[16];
    char* begin = buffer + 1;
    char* end = std::to_chars(begin, buffer + sizeof buffer - 1, value).ptr;
    if (value >= 0)
        *--begin = ' ';
    *end++ = ' ';
    text.append(begin, static_cast<std::size_t>(end - begin));
}

std::optional<double> parseNumber(std::string_view text)
{
    text = trimBlanks(text);
    // from_chars takes no leading plus, so one is removed here.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number, so "1,5" and "5 kg" give nothing. from_chars also reads
    // "inf" and "nan", which the last test turns away.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int16_t> roundToInt16(double value) { return roundToInt<int16_t>(value); }
std::optional<int32_t> roundToInt32(double value) { return roundToInt<int32_t>(value); }

// Read as a double first, so "1e3" gives 1000 and "2.5" rounds to 2.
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
    // Tested before the cast, whose result is undefined beyond a single's range. A value too small
    // for a single passes and becomes zero.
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
    // Text that is neither word counts as a number: "0.0" is false, "-1" true, and "yes" gives
    // nothing.
    if (const auto number = parseNumber(text))
        return *number != 0;
    return std::nullopt;
}

} // namespace harlo
