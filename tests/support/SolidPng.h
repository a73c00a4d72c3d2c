#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace harlo::testing {

// A PNG of one colour, for the chart pictures of report tests: every name
// gives its own colour, so each embedded picture can be told from the
// others, in the document and in a rendering of it.
inline std::string solidPng(std::string_view name, uint32_t width = 60, uint32_t height = 30)
{
    const auto bigEndian = [](uint32_t value) {
        return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    };
    const auto chunk = [&bigEndian](std::string_view type, const std::string& data) {
        const std::string typed = std::string(type) + data;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
        return bigEndian(static_cast<uint32_t>(data.size())) + typed + bigEndian(static_cast<uint32_t>(crc));
    };
    const uLong hash = crc32(0, reinterpret_cast<const Bytef*>(name.data()), static_cast<uInt>(name.size()));
    const std::string pixel = {static_cast<char>(hash), static_cast<char>(hash >> 8), static_cast<char>(hash >> 16)};
    std::string rows;
    for (uint32_t y = 0; y < height; ++y) {
        rows += '\0'; // no filter
        for (uint32_t x = 0; x < width; ++x)
            rows += pixel;
    }
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
             static_cast<uLong>(rows.size()));
    packed.resize(packedSize);
    const std::string header = bigEndian(width) + bigEndian(height) + std::string{8, 2, 0, 0, 0}; // 8-bit RGB
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", "");
}

// A small PNG whose header claims another size, as a damaged or hostile
// picture may (its check sum no longer fits, which nothing here checks).
inline std::string pngClaiming(uint32_t width, uint32_t height)
{
    std::string bytes = solidPng("claiming");
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = static_cast<char>(width >> (24 - 8 * i));
        bytes[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    return bytes;
}

} // namespace harlo::testing
