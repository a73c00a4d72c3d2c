#include "DelimitedInput.h"

#include <gtest/gtest.h>
#include <vector>

namespace harlo {
namespace {

std::vector<std::string> itemsOf(std::string_view content)
{
    DelimitedInput input(content);
    std::vector<std::string> items;
    while (auto item = input.next())
        items.push_back(item->text);
    return items;
}

TEST(DelimitedInput, ItemsEndAtCommasAndLineEnds)
{
    EXPECT_EQ(itemsOf(" 1.5 , -3 ,7\r\n 8 \r\nlast"),
              (std::vector<std::string> {"1.5", "-3", "7", "8", "last"}));
    EXPECT_EQ(itemsOf("a\nb\r\nc"), (std::vector<std::string> {"a", "b", "c"}));
}

TEST(DelimitedInput, QuotedItemsKeepCommasAndLoseTheirQuotes)
{
    DelimitedInput input("\"A1B2\",\"03/07/2024\",\"1:05:09 PM\"\r\n\"x, y\"  ,z");
    std::vector<DelimitedInput::Item> items;
    while (auto item = input.next())
        items.push_back(*item);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].text, "A1B2");
    EXPECT_TRUE(items[0].quoted);
    EXPECT_EQ(items[2].text, "1:05:09 PM");
    EXPECT_EQ(items[3].text, "x, y");
    EXPECT_EQ(items[4].text, "z");
    EXPECT_FALSE(items[4].quoted);
}

} // namespace
} // namespace harlo
