#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace harlo::testing {

// A PNG of one colour, for the chart pictures of report tests: every name
// gives its own colour, so each embedded picture can be told from the
// others, in the document and in a rendering of it. Interlaced, its rows
// come in the seven passes of PNG's interlacing.
inline std::string solidPng(std::string_view name, uint32_t width = 60, uint32_t height = 30, bool interlaced = false)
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
    const auto image = [&rows, &pixel](uint32_t columns, uint32_t lines) {
        for (uint32_t y = 0; columns > 0 && y < lines; ++y) {
            rows += '\0'; // no filter
            for (uint32_t x = 0; x < columns; ++x)
                rows += pixel;
        }
    };
    if (interlaced) {
        // Each pass: the first column and row it takes, and its steps.
        constexpr uint32_t passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        const auto count = [](uint32_t size, uint32_t first, uint32_t step) {
            return size > first ? (size - first + step - 1) / step : 0;
        };
        for (const auto& pass : passes)
            image(count(width, pass[0], pass[2]), count(height, pass[1], pass[3]));
    } else {
        image(width, height);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
             static_cast<uLong>(rows.size()));
    packed.resize(packedSize);
    const std::string header = bigEndian(width) + bigEndian(height) +
                               std::string{8, 2, 0, 0, static_cast<char>(interlaced ? 1 : 0)}; // 8-bit RGB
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
