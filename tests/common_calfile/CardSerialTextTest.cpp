#include "CardSerialText.h"

#include <gtest/gtest.h>

namespace harlo {
namespace {

TEST(HexToValue, ReadsHexadecimalDigitsOfEitherCase)
{
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    };
    const Case cases[] = {
        {"ff", 255},
        {"FF", 255},
        {"", 0},
        {"BEE", 3054},
        {"7FFFFFFF", 2147483647},
        {"0000000000FF", 255}, // leading zeros beyond eight digits are harmless
        {"1G", std::nullopt},
        {"12 3", std::nullopt},
        {"80000000", std::nullopt},
        {"100000000", std::nullopt},
        {"-1", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HexToValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(CardSerialText, ExacqCardsAreDecimalTheOthersHexadecimal)
{
    EXPECT_EQ(cardSerialText(1234567, true), "1234567");
    EXPECT_EQ(cardSerialText(255, false), "FF");
    EXPECT_EQ(hexText(3054), "BEE");
    EXPECT_EQ(hexText(0), "0");
    // A decimal Exacq serial read as hexadecimal shows the same digits again.
    EXPECT_EQ(hexText(*HexToValue("12345")), "12345");
}

} // namespace
} // namespace harlo
