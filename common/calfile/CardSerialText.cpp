/*
 * Converts card serials between number and text; hexText and HexToValue are inverses for values
 * from 0 to INT32_MAX.
 */
#include "CardSerialText.h"

#include <cctype>
#include <cstdio>

namespace harlo {

std::string cardSerialText(int32_t serial, bool exacqCard)
{
    return exacqCard ? std::to_string(serial) : hexText(serial);
}

std::string hexText(int32_t value)
{
    char text[16];
    // A negative serial prints as its 32-bit pattern, -1 as FFFFFFFF, which HexToValue does not
    // take back.
    std::snprintf(text, sizeof text, "%X", static_cast<uint32_t>(value));
    return text;
}

// Adds digits from the right, each times its weight: "1A" is 10 * 1 + 1 * 16 = 26.
std::optional<int32_t> HexToValue(std::string_view text)
{
    int64_t result = 0;
    int64_t weight = 1;
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(*it)));
        int digit = 0;
        if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= '0' && c <= '9')
            digit = c - '0';
        else
            return std::nullopt;
        // Leading zeros may stand anywhere to the left; any other digit that
        // far up overflows.
        if (digit != 0) {
            if (weight > INT32_MAX)
                return std::nullopt;
            result += digit * weight;
            if (result > INT32_MAX)
                return std::nullopt;
        }
        // The weight stops at 16 to the 8th, the first above INT32_MAX, so a long run of leading
        // zeros cannot overflow it.
        if (weight <= INT32_MAX)
            weight *= 16;
    }
    return static_cast<int32_t>(result);
}

} // namespace harlo
