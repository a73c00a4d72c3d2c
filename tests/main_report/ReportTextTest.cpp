/*
 * Pins the exact strings that the report's text helpers give for floats, fixed-width fields,
 * dates, times and paths, with the input added to the failure message where cases run from a
 * table.
 */
#include "ReportText.h"

#include <gtest/gtest.h>

namespace harlo::report_text {
namespace {

TEST(ReportTextTest, FormatOrNa)
{
    struct Case {
        float value;
        const char* text;
    };
    // The tenth is rounded before the test for zero: 0.04 becomes 0.0 and so N/A, while 0.05
    // already shows as 0.1. The tie -1.25 goes away from zero.
    const Case cases[] = {{0.0f, "N/A"},    {0.04f, "N/A"},  {-0.04f, "N/A"}, {0.05f, "0.1"},
                          {0.06f, "0.1"},   {12.34f, "12.3"}, {-1.25f, "-1.3"}, {150.0f, "150.0"}};
    for (const Case& c : cases)
        EXPECT_EQ(format_or_na(c.value), c.text) << c.value;
}

TEST(ReportTextTest, PatternsAndGeneralForm)
{
    struct Case {
        float value;
        const char* pattern;
        const char* text;
    };
    // As a float 1.005 lies just under the tie, yet 1.01 is expected; 2.5 gives 3, not the even 2,
    // and -0.0004 loses its sign.
    const Case cases[] = {
        {1.005f, "#0.00", "1.01"}, {0.0f, "#0.00", "0.00"}, {-0.0004f, "0.000", "0.000"}, {230.1234f, "0.000", "230.123"},
        {172.04f, "#0.0", "172.0"}, {-35.0f, "00", "-35"},  {5.0f, "00", "05"},           {2.5f, "0", "3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fixed(c.value, c.pattern), c.text) << c.value << " " << c.pattern;
    EXPECT_EQ(general(5.0f), "5");
    EXPECT_EQ(general(2.5f), "2.5");
    EXPECT_DOUBLE_EQ(rounded(86.0004f, "0.000"), 86.0);
    EXPECT_DOUBLE_EQ(rounded(86.0006f, "0.000"), 86.001);
}

TEST(ReportTextTest, ValuesStayOnOneLine)
{
    EXPECT_EQ(oneLine("first\r\nsecond\tthird <&\""), "first  second third <&\"");
    // All 12 characters are used with no terminating null, so the array's size must bound the
    // read.
    const char field[12] = {' ', 'a', '\t', 'b', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    EXPECT_EQ(trimmedField(field), "a b");
}

TEST(ReportTextTest, DatesTimesAndFileNames)
{
    using namespace std::chrono;
    EXPECT_EQ(dateText(year_month_day(year(2026), month(3), day(7))), "2026-03-07");
    EXPECT_EQ(timeText(hours(9) + minutes(5) + seconds(7)), "09:05:07");
    EXPECT_EQ(timeText(hours(24) + minutes(1)), "00:01:00"); // an end past midnight
    EXPECT_EQ(fileNamePart("/data/HARLOL_F-000001.harlo_data"), "HARLOL_F-000001.harlo_data");
    EXPECT_EQ(fileNamePart("C:\\old\\HARLOL_H-000002.harlo_data"), "HARLOL_H-000002.harlo_data");
    EXPECT_EQ(fileNamePart("HARLOL_H-000002.harlo_data"), "");
}

} // namespace
} // namespace harlo::report_text
