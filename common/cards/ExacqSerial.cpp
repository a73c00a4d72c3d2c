/*
 * Takes the serial's text out of the raw board information and turns its leading digits into a
 * number.
 */
#include "ExacqSerial.h"

#include "Text.h"

namespace harlo {

std::string exacqSerialText(const ExacqBoardInfo& info)
{
    std::string bytes;
    for (std::size_t i = 0; i < 12; ++i) {
        if (const uint8_t byte = info.bytes[ExacqBoardInfo::SerialOffset + i])
            bytes += static_cast<char>(byte);
    }
    const std::string text = cp1252ToUtf8(bytes);
    const std::size_t digit = text.find_first_of("0123456789");
    return digit == std::string::npos ? std::string() : text.substr(digit);
}

int32_t exacqSerialNumber(std::string_view text)
{
    int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text:
        // 2147483648 already gives 0.
        if (value > INT32_MAX)
            return 0;
    }
    return static_cast<int32_t>(value);
}

} // namespace harlo
