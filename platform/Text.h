#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace harlo {

// Text inside the programs is UTF-8; text in binary records, the database of
// the old system and shared text files is Windows-1252, one byte a character.

// Characters that Windows-1252 cannot hold become '?'; malformed UTF-8 bytes
// too.
std::string utf8ToCp1252(std::string_view utf8);
std::string cp1252ToUtf8(std::string_view bytes);

// Writes text into a fixed-width byte field: encoded, cut at the field's
// width, the rest filled with blanks.
void putFixedField(std::span<char> field, std::string_view utf8);

template <std::size_t N>
void putFixedField(char (&field)[N], std::string_view utf8)
{
    putFixedField(std::span<char>(field, N), utf8);
}

// Where `word` first stands in `text` from `from` on, with the case of
// ASCII letters ignored; npos when nowhere.
std::size_t findIgnoringCase(std::string_view text, std::string_view word, std::size_t from = 0);

// Reads a fixed-width byte field back as UTF-8: up to the first NUL (fields
// written by C code), without the trailing blanks that pad it.
std::string getFixedField(std::span<const char> field);

template <std::size_t N>
std::string getFixedField(const char (&field)[N])
{
    return getFixedField(std::span<const char>(field, N));
}

} // namespace harlo
