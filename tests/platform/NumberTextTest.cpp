#include "NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace harlo {
namespace {

struct PatternCase {
    double value;
    const char* pattern;
    const char* expected;
};

TEST(NumberText, DisplayPatterns)
{
    const PatternCase cases[] = {
        {0.125, "0.00", "0.13"},      // a tie on the decimal form goes away from zero
        {-0.125, "0.00", "-0.13"},
        {2.675, "0.00", "2.68"},      // binary value just below, decimal form a tie
        {1.005, "0.00", "1.01"},
        {0.5, "#.000", ".500"},
        {12.3456, "#.000", "12.346"},
        {42, "000000", "000042"},
        {1234567, "000000", "1234567"},
        {99.96, "0.0", "100.0"},
        {9.95, "0.0", "10.0"},
        {-0.001, "0.00", "0.00"},     // no negative zero on a readout
        {0, "0.0", "0.0"},
        {3.14159, "0", "3"},
        {2.5, "0", "3"},
        {1e-9, "0.000", "0.000"},
        {1.5, "0.0#", "1.5"},
        {1.25, "0.0#", "1.25"},
    };
    for (const PatternCase& c : cases)
        EXPECT_EQ(formatNumber(c.value, c.pattern), c.expected) << c.value << " with " << c.pattern;
}

TEST(NumberText, SinglesRoundOnTheirOwnDecimalForm)
{
    EXPECT_EQ(formatNumber(2.675f, "0.00"), "2.68");
    EXPECT_EQ(formatNumber(0.1f, "0.000000000"), "0.100000000");
}

TEST(NumberText, GeneralForm)
{
    struct Case { double value; const char* expected; };
    const Case cases[] = {
        {230, "230"}, {2.5, "2.5"}, {-0.75, "-0.75"}, {0.1 + 0.2, "0.3"},
        {1e15, "1E+15"}, {123456789012345.0, "123456789012345"},
        {0.00001, "0.00001"}, {2e-7, "2E-07"}, {0, "0"}, {1.5e20, "1.5E+20"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatGeneral(c.value), c.expected) << c.value;
    EXPECT_EQ(formatGeneral(0.1f), "0.1");
    EXPECT_EQ(formatNumber(2.5, "General"), "2.5");
}

// The printed form the text files share: the sign's place, then one blank.
TEST(NumberText, PrintedNumbers)
{
    EXPECT_EQ(printedNumber(int32_t{12}), " 12 ");
    EXPECT_EQ(printedNumber(int32_t{-3}), "-3 ");
    EXPECT_EQ(printedNumber(int32_t{0}), " 0 ");
    EXPECT_EQ(printedNumber(230.1f), " 230.1 ");
    EXPECT_EQ(printedNumber(-0.5f), "-0.5 ");
    EXPECT_EQ(printedNumber(1.0f / 3.0f), " 0.3333333 ");
    EXPECT_EQ(printedNumber(std::string_view("1.525879E-04")), " 1.525879E-04 ");
}

// Seven significant digits of the single's exact value, rounded as the
// standard library rounds them (exact halves to the even digit), then laid
// out in the general form.
TEST(NumberText, SinglesInTheGeneralForm)
{
    struct Case {
        float value;
        const char* expected;
    };
    const Case cases[] = {
        {1234567.5f, "1234568"},       // an exact half: to the even digit
        {1234568.5f, "1234568"},
        {16777216.0f, "16777220"},     // seven digits, then zeros
        {99999992.0f, "99999990"},
        {9999999.0f, "9999999"},
        {123456.7f, "123456.7"},
        {0.3f, "0.3"},
        {1e-5f, "0.00001"},            // 9.99999974E-06 rounds up into the next decade
        {9.999999e-6f, "9.999999E-06"},
        {1e14f, "100000000000000"},
        {1e15f, "1E+15"},              // 999999986991104 rounds up to the exponent form
        {3.4028235e38f, "3.402823E+38"},
        {1.17549435e-38f, "1.175494E-38"},
        {1.4e-45f, "1.401298E-45"},    // the smallest denormal
        {-0.0f, "0"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {-std::numeric_limits<float>::infinity(), "-Inf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatGeneral(c.value), c.expected) << c.expected;
    std::string printed;
    appendPrintedNumber(printed, std::numeric_limits<int32_t>::min());
    appendPrintedNumber(printed, 0.25f);
    EXPECT_EQ(printed, "-2147483648  0.25 ");
}

// The fast way to the general form of a single gives the text of the exact
// way: on random bit patterns (all sizes, denormals, NaN and infinities) and
// around every power of ten, where a decade starts.
TEST(NumberText, TheFastGeneralFormOfASingleIsTheExactOne)
{
    std::vector<float> values;
    std::mt19937 generator(61);
    for (int k = 0; k < 500000; ++k)
        values.push_back(std::bit_cast<float>(static_cast<uint32_t>(generator())));
    for (int exponent = -45; exponent <= 38; ++exponent) {
        float up = static_cast<float>(std::pow(10.0, exponent));
        float down = up;
        for (int k = 0; k < 500; ++k) {
            values.push_back(up = std::nextafter(up, std::numeric_limits<float>::infinity()));
            values.push_back(down = std::nextafter(down, 0.0f));
        }
    }
    int mismatches = 0;
    for (float value : values) {
        char fast[GeneralSingleChars];
        char exact[GeneralSingleChars];
        const std::string_view fastText(fast, writeGeneral(fast, value) - fast);
        const std::string_view exactText(exact, writeGeneralExactly(exact, value) - exact);
        if (fastText != exactText && ++mismatches <= 10)
            ADD_FAILURE() << std::bit_cast<uint32_t>(value) << ": " << fastText << " where " << exactText;
    }
    EXPECT_EQ(mismatches, 0) << "of " << values.size();
}

TEST(NumberText, Parsing)
{
    EXPECT_EQ(parseNumber(" 230 "), 230.0);
    EXPECT_EQ(parseNumber("+2.5"), 2.5);
    EXPECT_EQ(parseNumber("-1e3"), -1000.0);
    EXPECT_EQ(parseNumber(".5"), 0.5);
    for (const char* bad : {"", "   ", "abc", "1,5", "12abc", "inf", "nan", "++1", "1e999"})
        EXPECT_FALSE(parseNumber(bad).has_value()) << '"' << bad << '"';
}

TEST(NumberText, IntegerConversionsRoundHalvesToEven)
{
    EXPECT_EQ(roundToInt16(2.5), 2);
    EXPECT_EQ(roundToInt16(3.5), 4);
    EXPECT_EQ(roundToInt16(-2.5), -2);
    EXPECT_EQ(roundToInt16(32767.4), 32767);
    EXPECT_FALSE(roundToInt16(32767.5).has_value());
    EXPECT_FALSE(roundToInt16(-32769).has_value());
    EXPECT_EQ(toInt16(" 12.5"), 12);
    EXPECT_FALSE(toInt16("x").has_value());
    EXPECT_EQ(toInt32("70000"), 70000);
    EXPECT_EQ(toSingle("0.25"), 0.25f);
    EXPECT_FALSE(toSingle("1e40").has_value());
}

TEST(NumberText, Flags)
{
    const std::pair<const char*, std::optional<bool>> cases[] = {
        {"True", true}, {" false ", false}, {"TRUE", true}, {"1", true}, {"0", false},
        {"-2.5", true}, {" 0.0", false},   {"yes", std::nullopt},     {"", std::nullopt}, {"Truer", std::nullopt},
    };
    for (const auto& [text, flag] : cases)
        EXPECT_EQ(toBoolean(text), flag) << '"' << text << '"';
}

TEST(NumberText, UnsupportedPatternIsRefused)
{
    EXPECT_THROW(formatNumber(1.0, "0,000.00"), std::invalid_argument);
}

} // namespace
} // namespace harlo
