/*
 * Converts text between UTF-8 and Windows-1252 one character at a time, and builds the fixed-width
 * record fields on that. Towards Windows-1252, nextCodePoint() feeds encodeCodePoint(); the other
 * way, decodeByte() feeds appendUtf8(). Both directions share the table `high`, indexed by byte
 * when decoding and searched by code point when encoding, so a change to it keeps the two in step.
 */
#include "Text.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace harlo {
namespace {

// Windows-1252 bytes 0x80 to 0x9F. The five bytes the code page leaves
// undefined map to the C1 controls of the same value, as Windows does, so
// every byte survives a round trip.
constexpr std::array<char32_t, 32> high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t decodeByte(unsigned char byte)
{
    // Outside the table a byte equals its code point: 0xE9 is U+00E9, while 0x80 is looked up as
    // U+20AC.
    return (byte >= 0x80 && byte <= 0x9F) ? high[byte - 0x80] : char32_t(byte);
}

char encodeCodePoint(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    // The position gives the byte: U+2122 stands at index 25, so it becomes 0x99.
    const auto found = std::find(high.begin(), high.end(), cp);
    return found == high.end() ? '?' : static_cast<char>(0x80 + (found - high.begin()));
}

// Three bytes are enough, as the largest value decodeByte() gives is U+2122. U+20AC becomes E2 82
// AC.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[i], advancing i. Returns U+FFFD for a
// malformed sequence (which then encodes as '?').
char32_t nextCodePoint(std::string_view text, std::size_t& i)
{
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80)
        return lead;
    // Counts the continuation bytes to follow; -1 marks a continuation byte standing where a lead
    // should be.
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || lead > 0xF4)
        return 0xFFFD;
    // Keeps the lead's payload bits: 0x1F for one extra byte, 0x0F for two, 0x07 for three.
    char32_t cp = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so it starts the next character: C3 41 becomes '?'
        // and then 'A'.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return cp;
}

} // namespace

std::string utf8ToCp1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    // No increment here: nextCodePoint() moves `i` on by at least one byte, which also ends the
    // loop on malformed text.
    for (std::size_t i = 0; i < utf8.size();)
        out += encodeCodePoint(nextCodePoint(utf8, i));
    return out;
}

std::string cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char byte : bytes)
        appendUtf8(out, decodeByte(static_cast<unsigned char>(byte)));
    return out;
}

void putFixedField(std::span<char> field, std::string_view utf8)
{
    // Encoded before the cut, so the width counts Windows-1252 bytes and no character is split. A
    // full field gets no terminating NUL.
    const std::string encoded = utf8ToCp1252(utf8);
    const std::size_t used = std::min(encoded.size(), field.size());
    std::copy_n(encoded.begin(), used, field.begin());
    std::fill(field.begin() + used, field.end(), ' ');
}

std::string getFixedField(std::span<const char> field)
{
    std::size_t end = std::find(field.begin(), field.end(), '\0') - field.begin();
    // Only blanks before the first NUL are stripped; a field of blanks alone gives an empty
    // string.
    while (end > 0 && field[end - 1] == ' ')
        --end;
    return cp1252ToUtf8(std::string_view(field.data(), end));
}

std::size_t findIgnoringCase(std::string_view text, std::string_view word, std::size_t from)
{
    if (from > text.size())
        return std::string_view::npos;
    const auto same = [](char a, char b) {
        // Bytes outside A to Z compare as they are, so UTF-8 sequences must match exactly,
        // whatever the locale.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(a) == lower(b);
    };
    const auto found = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), word.begin(),
                                   word.end(), same);
    return found == text.end() ? std::string_view::npos : static_cast<std::size_t>(found - text.begin());
}

} // namespace harlo
