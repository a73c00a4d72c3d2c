/*
 * Converts text between UTF-8 and CP1252, stores it in fixed-width fields, and searches it without
 * regard to case. Fields hold CP1252 bytes, so the field functions convert on the way in and out.
 */
#include "Text.h"

#include <gtest/gtest.h>

namespace harlo {
namespace {

TEST(Text, EveryCp1252ByteRoundTrips)
{
    // The counter is an int because a char could not reach 256. NUL is left out.
    for (int byte = 1; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(one)), one) << "byte " << byte;
    }
}

TEST(Text, KnownCharactersMapBothWays)
{
    struct Case { const char* utf8; const char* cp1252; };
    const Case cases[] = {
        {"\xC2\xB5", "\xB5"},          // micro sign
        {"\xE2\x82\xAC", "\x80"},      // euro sign
        {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9"},
        {"\xE2\x80\x93", "\x96"},      // en dash
        {"plain", "plain"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
        EXPECT_EQ(cp1252ToUtf8(c.cp1252), c.utf8) << c.utf8;
    }
}

TEST(Text, UnmappableAndMalformedBecomeQuestionMarks)
{
    // The literal is split because the digit 2 would otherwise be read as part of the hex escape.
    EXPECT_EQ(utf8ToCp1252("\xE2\x88\x9A" "2"), "?2");   // square root sign
    EXPECT_EQ(utf8ToCp1252("a\xFF" "b"), "a?b");         // not UTF-8 at all
    EXPECT_EQ(utf8ToCp1252("\xC3"), "?");                // cut sequence
}

TEST(Text, FixedFieldIsBlankPaddedAndCut)
{
    char field[6];
    putFixedField(field, "\xC2\xB5V");
    // The micro sign takes two bytes in UTF-8 but one in the field, so two characters leave four
    // blanks.
    EXPECT_EQ(std::string(field, 6), std::string("\xB5V    "));
    EXPECT_EQ(getFixedField(field), "\xC2\xB5V");

    putFixedField(field, "ABCDEFGH");
    // A full field has no terminating NUL, hence the explicit length.
    EXPECT_EQ(std::string(field, 6), "ABCDEF");
    EXPECT_EQ(getFixedField(field), "ABCDEF");
}

TEST(Text, FixedFieldReadStopsAtNul)
{
    const char field[8] = {'a', 'b', ' ', '\0', 'x', 'y', 'z', ' '};
    // Reading ends at the NUL, then the blank before it is trimmed.
    EXPECT_EQ(getFixedField(field), "ab");
}

TEST(Text, FindIgnoringCaseFromAPlace)
{
    EXPECT_EQ(findIgnoringCase("Class A per a-14 (Run time)", "per A-14"), 8u);
    EXPECT_EQ(findIgnoringCase("ED. 3. test", "Ed. 3.", 0), 0u);
    EXPECT_EQ(findIgnoringCase("ED. 3. test", "Ed. 3.", 2), std::string_view::npos);
    EXPECT_EQ(findIgnoringCase("24 x dmax Test", "x Dmax", 1), 3u);
    // A start beyond the end of the text finds nothing.
    EXPECT_EQ(findIgnoringCase("short", "x", 9), std::string_view::npos);
}

} // namespace
} // namespace harlo
