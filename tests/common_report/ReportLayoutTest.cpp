#include "ReportLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace harlo::report {
namespace {

using Kind = LineForm::Kind;

int countOf(const std::vector<LineForm>& lines, Kind kind)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [kind](const LineForm& l) { return l.kind == kind; }));
}

TEST(ReportLayoutTest, HarmonicsBlocksHaveTheirFixedLineCounts)
{
    // 42 keys, 39 rows, 27 keys, 39 rows, 2 keys, then 2 frequency lines;
    // a Class C test adds 12 keys and its 2 + 6 rows.
    EXPECT_EQ(ReportLayout::harmonicsBlock(false, true).size(), 151u);
    EXPECT_EQ(ReportLayout::harmonicsBlock(false, false).size(), 151u);
    const auto classC = ReportLayout::harmonicsBlock(true, true);
    EXPECT_EQ(classC.size(), 171u);
    EXPECT_EQ(countOf(classC, Kind::TableRow), 39 + 39 + 2 + 6);
}

TEST(ReportLayoutTest, HarmonicsBlockOrderAndFrequencyKeys)
{
    const auto lines = ReportLayout::harmonicsBlock(false, false);
    EXPECT_EQ(lines.front(), (LineForm{Kind::Key, 1}));
    EXPECT_EQ(lines[41], (LineForm{Kind::Key, 122}));
    EXPECT_EQ(lines[42].kind, Kind::TableRow);
    EXPECT_EQ(lines[81], (LineForm{Kind::Key, 123}));
    EXPECT_EQ(lines[148], (LineForm{Kind::Key, 224}));
    EXPECT_EQ(lines[149], (LineForm{Kind::Key, 225}));
    EXPECT_EQ(lines[150], (LineForm{Kind::Key, 226}));
    const auto at229 = ReportLayout::harmonicsBlock(true, true);
    EXPECT_EQ(at229[149], (LineForm{Kind::Key, 225}));
    EXPECT_EQ(at229[153], (LineForm{Kind::Key, 231}));
    EXPECT_EQ(at229[169], (LineForm{Kind::Key, 229}));
    EXPECT_EQ(at229[170], (LineForm{Kind::Key, 230}));
    // Bookmarks 128 and 129 are never written.
    for (const LineForm& line : at229)
        EXPECT_TRUE(line.bookmark != 128 && line.bookmark != 129);
}

TEST(ReportLayoutTest, FlickerBlocks)
{
    EXPECT_EQ(ReportLayout::flickerBlock(false).size(), 35u);
    const auto dmax = ReportLayout::flickerBlock(true);
    EXPECT_EQ(dmax.size(), 62u);
    EXPECT_EQ(dmax[34], (LineForm{Kind::Key, 35}));
    EXPECT_EQ(countOf(dmax, Kind::TableRow), 27);
}

TEST(ReportLayoutTest, KeysCarryThePhaseLetterOfThreePhaseTestsOnly)
{
    EXPECT_EQ(ReportLayout::key(ReportLayout::phaseLetter(1, 0), 101), "bk101");
    EXPECT_EQ(ReportLayout::key(ReportLayout::phaseLetter(3, 0), 1), "bka1");
    EXPECT_EQ(ReportLayout::key(ReportLayout::phaseLetter(3, 1), 35), "bkb35");
    EXPECT_EQ(ReportLayout::key(ReportLayout::phaseLetter(3, 2), 238), "bkc238");
}

} // namespace
} // namespace harlo::report
