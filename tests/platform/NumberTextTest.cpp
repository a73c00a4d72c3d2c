#include "NumberText.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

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
