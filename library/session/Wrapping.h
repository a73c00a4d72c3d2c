#pragma once

#include <cstdint>

namespace harlo {

// Tick stamps and block numbers from outside are added and subtracted modulo
// 2^32, like the tick counter they come from, so no value makes them overflow.
inline int32_t wrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t wrapSubtract(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

} // namespace harlo
