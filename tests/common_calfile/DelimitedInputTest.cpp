/*
 * Checks how DelimitedInput cuts a text into items, by calling next() until it returns nothing.
 * The cases cover blanks around items, quotes, the three kinds of line end and the line number
 * kept with each item.
 */
#include "DelimitedInput.h"

#include <gtest/gtest.h>
#include <vector>

namespace harlo {
namespace {

// Keeps only the texts. An item at the end of the content counts even without a line end after it.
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
    // The blanks between a closing quote and the next comma are dropped, while the comma inside
    // the quotes stays.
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

// An item's line is where it begins: lines end at LF, CR LF or a lone CR,
// and a quoted item may run over a line end.
TEST(DelimitedInput, EachItemKnowsTheLineItBeginsOn)
{
    DelimitedInput input("a,b\r\nc\nd\re\r\n\"f\r\ng\",h\r\n\r\n i");
    std::vector<std::pair<std::string, int>> items;
    while (auto item = input.next())
        items.emplace_back(item->text, item->line);
    EXPECT_EQ(items, (std::vector<std::pair<std::string, int>> {
                         {"a", 1}, {"b", 1}, {"c", 2}, {"d", 3}, {"e", 4}, {"f\r\ng", 5}, {"h", 6}, {"", 7}, {"i", 8}}));
}

} // namespace
} // namespace harlo
