#include "PrintPositionText.h"

#include <gtest/gtest.h>

namespace harlo {
namespace {

TEST(PrintPositionText, ColumnsAreReachedByBlanksCountedFromOne)
{
    PrintPositionText text;
    text.print("Date: x").atColumn(10).print("Time").endLine();
    text.atColumn(3).print("ab").atColumn(6).print("c").endLine();
    EXPECT_EQ(text.text(), "Date: x  Time\r\n  ab c\r\n");
}

TEST(PrintPositionText, AColumnAlreadyReachedOrPassed)
{
    struct Case {
        const char* before;
        int column;
        const char* expected;
    } cases[] = {
        {"1234", 5, "1234|"},           // exactly at the column: nothing added
        {"12345", 5, "12345\r\n    |"}, // past it: column 5 of the next line
        {"123456789", 3, "123456789\r\n  |"},
        {"", 0, "|"},                   // columns below 1 are column 1
    };
    for (const Case& c : cases) {
        PrintPositionText text;
        text.print(c.before).atColumn(c.column).print("|");
        EXPECT_EQ(text.text(), c.expected) << c.before << " at " << c.column;
    }
}

} // namespace
} // namespace harlo
