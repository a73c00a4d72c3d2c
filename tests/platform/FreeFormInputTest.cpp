/*
 * Checks that the first item of a line ends at the first comma outside quotes, loses its quotes
 * and outer blanks, and is empty when nothing stands before the comma.
 */
#include "FreeFormInput.h"

#include <gtest/gtest.h>

namespace harlo {
namespace {

TEST(FreeFormInput, FirstItemOfALine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"EXACQ\r\n", "EXACQ"},
        {"tambrel,Kalto edition", "tambrel"},
        {"   MNI  , NI", "MNI"},
        {"\"Tambrel, Inc.\",x", "Tambrel, Inc."},
        {"  \"quoted", "quoted"},
        {"", ""},
        {",second", ""},
        {"one item with blanks", "one item with blanks"},
    };
    for (const auto& [line, item] : cases)
        EXPECT_EQ(firstFreeFormItem(line), item) << line;
}

} // namespace
} // namespace harlo
