#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace harlo::testing {

// Fills a record with a byte pattern that differs per seed, so that a part
// read into the wrong place or lost on the way shows.
template <typename Record>
void fillPattern(Record& record, unsigned seed)
{
    auto* bytes = reinterpret_cast<std::uint8_t*>(&record);
    for (std::size_t i = 0; i < sizeof(Record); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + seed * 31 + 3);
}

template <typename Record>
bool sameBytes(const Record& a, const Record& b, std::size_t bytes = sizeof(Record))
{
    return std::memcmp(&a, &b, bytes) == 0;
}

inline std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void cutFile(const std::filesystem::path& path, std::uintmax_t bytes)
{
    std::filesystem::resize_file(path, bytes);
}

} // namespace harlo::testing
