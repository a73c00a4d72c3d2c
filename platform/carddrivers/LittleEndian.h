#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace harlo {

// 32-bit integers inside the drivers' byte records, least significant byte
// first as the drivers lay them out.
inline int32_t readInt32LE(std::span<const uint8_t> bytes, std::size_t offset)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | bytes[offset + i];
    return static_cast<int32_t>(value);
}

inline void writeInt32LE(std::span<uint8_t> bytes, std::size_t offset, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}

} // namespace harlo
