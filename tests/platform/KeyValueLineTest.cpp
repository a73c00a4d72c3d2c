/*
 * Checks that a settings line is split just after its first equals sign, which stays with the key,
 * and that blanks and line ends are kept on both sides: "a = b = c" gives "a =" and " b = c".
 */
#include "KeyValueLine.h"

#include <gtest/gtest.h>

namespace harlo {
namespace {

TEST(KeyValueLine, TheKeyEndsAtTheFirstEqualsSignAndKeepsItsBlanks)
{
    struct Case {
        const char* line;
        const char* key;
        const char* value;
    } cases[] = {
        {"VoltageOption = 2", "VoltageOption =", " 2"},
        {"VoltageOption=2", "VoltageOption=", "2"},
        {"a = b = c", "a =", " b = c"},
        {"=", "=", ""},
        {"  Key =\r", "  Key =", "\r"},
    };
    for (const Case& c : cases) {
        const std::optional<KeyValueLine> split = splitKeyValueLine(c.line);
        ASSERT_TRUE(split) << c.line;
        EXPECT_EQ(split->key, c.key) << c.line;
        EXPECT_EQ(split->value, c.value) << c.line;
    }
}

TEST(KeyValueLine, ALineWithoutEqualsSignIsNoSetting)
{
    // Without the sign the result is nullopt, which differs from a key with an empty value, as "="
    // gives.
    EXPECT_FALSE(splitKeyValueLine(""));
    EXPECT_FALSE(splitKeyValueLine("VoltageOption 2"));
}

} // namespace
} // namespace harlo
