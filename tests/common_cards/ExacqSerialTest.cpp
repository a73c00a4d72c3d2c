/*
 * Checks how the serial text and its number are read from an Exacq board information block, with
 * prefixes, trailing letters, overflow and fields without digits.
 */
#include "ExacqSerial.h"

#include <gtest/gtest.h>

namespace harlo {
namespace {

TEST(ExacqSerial, TextFromTheFirstDigitAndTheValueOfItsLeadingDigits)
{
    struct Case {
        const char* field; // the 16 bytes at byte 64 of the board information
        const char* text;
        int32_t number;
    };
    const Case cases[] = {
        {"3054", "3054", 3054},
        {"SN3054", "3054", 3054},
        {"SN-12AB", "12AB", 12},
        {"000123", "000123", 123},
        {"SN0000001234567", "0000001234", 1234}, // only 12 bytes count
        {"2147483647", "2147483647", 2147483647},
        {"2147483648", "2147483648", 0},         // beyond 32 bits
        {"NONE", "", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        ExacqBoardInfo info;
        info.setText(ExacqBoardInfo::SerialOffset, ExacqBoardInfo::SerialLength, c.field);
        // Digits planted behind the twelfth byte would show up in the text if more than 12 bytes
        // were read. Longer fields are then written again, as these digits overwrote their tail:
        // SN0000001234567 must lose its 567 through the reading alone.
        info.setText(ExacqBoardInfo::SerialOffset + 12, 4, "9999"); // bytes 13 to 16 of the field
        if (std::string(c.field).size() > 12)
            info.setText(ExacqBoardInfo::SerialOffset, ExacqBoardInfo::SerialLength, c.field);
        EXPECT_EQ(exacqSerialText(info), c.text);
        EXPECT_EQ(exacqSerialNumber(exacqSerialText(info)), c.number);
    }
}

} // namespace
} // namespace harlo
