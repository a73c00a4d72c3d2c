/*
 * Pins the order, kind and bookmark numbers of the lines that ReportLayout gives for harmonics,
 * flicker and third-harmonic blocks. The block tests build a vector of LineForm and compare its
 * size and chosen positions with expected forms, so a line added or moved upstream shows as a
 * shifted index. The later tests cover the text rules that choose the third-harmonic layout and
 * the spelling of bookmark names per phase.
 */
#include "ReportLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace harlo::report {
namespace {

using Kind = LineForm::Kind;

// The cast gives a plain int, so the result compares with sums of int literals without a
// signedness or width mismatch.
int countOf(const std::vector<LineForm>& lines, Kind kind)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [kind](const LineForm& l) { return l.kind == kind; }));
}

TEST(ReportLayoutTest, HarmonicsBlocksHaveTheirFixedLineCounts)
{
    // 42 keys, 39 rows, 27 keys, 39 rows, 2 keys, then 2 frequency lines;
    // a Class C test adds 12 keys and its 2 + 6 rows.
    EXPECT_EQ(ReportLayout::harmonicsBlock(false, true).size(), 151u);
    // Without Class C the second flag leaves the count at 151; it changes which numbers the two
    // frequency keys carry, as the order test shows.
    EXPECT_EQ(ReportLayout::harmonicsBlock(false, false).size(), 151u);
    const auto classC = ReportLayout::harmonicsBlock(true, true);
    EXPECT_EQ(classC.size(), 171u);
    // These 86 rows leave 85 keys of the 171 lines: 42 + 27 + 2 + 2 + 12.
    EXPECT_EQ(countOf(classC, Kind::TableRow), 39 + 39 + 2 + 6);
}

using Table = LineForm::Table;

// Builds an expected key line; the defaults fit a key that starts no table and stands off the
// voltage page. ReportLayout::key is something else: it spells the bookmark's name.
LineForm key(int bookmark, Table table = Table::None, bool voltagePage = false)
{
    return {Kind::Key, bookmark, table, voltagePage};
}

TEST(ReportLayoutTest, HarmonicsBlockOrderAndFrequencyKeys)
{
    const auto lines = ReportLayout::harmonicsBlock(false, false);
    EXPECT_EQ(lines.front(), key(1));
    EXPECT_EQ(lines[41], key(122, Table::CurrentHarmonics));
    // A table's rows follow the key that opens it and carry bookmark 0. Here 39 rows fill
    // positions 42 to 80, so key 123 comes at 42 + 39 = 81.
    EXPECT_EQ(lines[42], (LineForm{Kind::TableRow, 0, Table::CurrentHarmonics, false}));
    EXPECT_EQ(lines[81], key(123));
    // The voltage page starts straight after the five lines from 81 to 85, and its numbering jumps
    // to the 200s.
    EXPECT_EQ(lines[86], key(201, Table::None, true));
    EXPECT_EQ(lines[107], key(222, Table::VoltageHarmonics, true));
    // Rows of the voltage table do not set voltagePage, although the key that opens the table
    // does.
    EXPECT_EQ(lines[108], (LineForm{Kind::TableRow, 0, Table::VoltageHarmonics, false}));
    EXPECT_EQ(lines[148], key(224, Table::None, true));
    EXPECT_EQ(lines[149], key(225));
    EXPECT_EQ(lines[150], key(226, Table::None, true));
    // With both flags set, twelve Class C keys take positions 149 to 160, then 2 rows start at 161
    // and 6 rows at 163. The frequency pair moves behind them to 169 and 170, and is numbered 229
    // and 230 because 225 is already taken by the Class C block.
    const auto at229 = ReportLayout::harmonicsBlock(true, true);
    // The Class C tables stand after the waveform block and are typed at its
    // 225 and 237.
    EXPECT_EQ(at229[149], key(225, Table::ClassCH3H5));
    EXPECT_EQ(at229[153], key(231));
    EXPECT_EQ(at229[159], key(237, Table::ClassC));
    EXPECT_EQ(at229[161], (LineForm{Kind::TableRow, 0, Table::ClassCH3H5, false}));
    EXPECT_EQ(at229[163], (LineForm{Kind::TableRow, 0, Table::ClassC, false}));
    EXPECT_EQ(at229[169], key(229));
    EXPECT_EQ(at229[170], key(230, Table::None, true));
    // Bookmarks 128 and 129 are never written.
    for (const LineForm& line : at229)
        EXPECT_TRUE(line.bookmark != 128 && line.bookmark != 129);
}

TEST(ReportLayoutTest, FlickerBlocks)
{
    EXPECT_EQ(ReportLayout::flickerBlock(false).size(), 35u);
    EXPECT_EQ(ReportLayout::flickerBlock(false)[34], key(35));
    const auto dmax = ReportLayout::flickerBlock(true);
    EXPECT_EQ(dmax.size(), 62u);
    EXPECT_EQ(dmax[34], key(35, Table::Dmax24));
    // The 27 rows account for the whole difference between the two blocks: 35 + 27 = 62.
    EXPECT_EQ(countOf(dmax, Kind::TableRow), 27);
}

// The 1.x third-harmonic block: 42 keys, 39 rows, 26 keys (a 27th with the
// table key), 39 rows, 2 keys, the third harmonic's 4 keys, 2 keys.
TEST(ReportLayoutTest, TheThirdHarmonicBlockOfThe1xPrograms)
{
    const auto withKey = ReportLayout::ih3Block(true);
    EXPECT_EQ(withKey.size(), 155u);
    EXPECT_EQ(ReportLayout::ih3Block(false).size(), 154u);
    EXPECT_EQ(countOf(withKey, Kind::TableRow), 78);
    EXPECT_EQ(withKey[41], key(122, Table::CurrentHarmonics));
    EXPECT_EQ(withKey[86], key(201, Table::None, true));
    EXPECT_EQ(withKey[107], key(222, Table::VoltageHarmonics, true));
    // Without the extra key the voltage table is opened by 221, one position earlier than 222 in
    // the other form. This is the one line by which the two sizes, 155 and 154, differ.
    EXPECT_EQ(ReportLayout::ih3Block(false)[106], key(221, Table::VoltageHarmonics, true));
    EXPECT_EQ(withKey[148], key(224, Table::None, true));
    // Positions 149 to 152 hold keys 225 to 228, which pushes the closing pair to 229 and 230.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(withKey[149 + static_cast<std::size_t>(i)], key(225 + i));
    EXPECT_EQ(withKey[153], key(229));
    EXPECT_EQ(withKey[154], key(230, Table::None, true));
}

TEST(ReportLayoutTest, TheMarksOfA1xThirdHarmonicReport)
{
    // Only one digit after "1." is taken, so 1.12 gives 1 and not 12. A result of 0 means that no
    // 1.x mark was found.
    EXPECT_EQ(ReportLayout::footerMinor("Norvale HARLOL V1.12"), 1); // "1.1" stands first
    EXPECT_EQ(ReportLayout::footerMinor("Norvale HARLOL v1.7.2"), 7);
    EXPECT_EQ(ReportLayout::footerMinor("Norvale HARLOL V2.40.3"), 0);
    EXPECT_EQ(ReportLayout::footerMinor("1.5 HARLOL"), 0); // not from the third character
    EXPECT_TRUE(ReportLayout::a14Marked("Class A per A-14 (Run time)"));
    EXPECT_TRUE(ReportLayout::a14Marked("Class C ED. 3. (Replay)"));
    EXPECT_FALSE(ReportLayout::a14Marked("per A-14 Class A")); // not from the third character
    EXPECT_FALSE(ReportLayout::a14Marked("Class-A per IEC 61000-3-2:2018/AMD1:2020(Run time)"));
    // Three texts must agree: a 1.x footer, an edition mark in the class text and a third-harmonic
    // value. Letter case in that value does not matter. Each of the refusals below breaks just one
    // of the three conditions.
    EXPECT_TRUE(ReportLayout::ih3Layout("Norvale HARLOL V1.7.2", "Class C per A-14", "I_H3 = 82.1 %"));
    EXPECT_FALSE(ReportLayout::ih3Layout("Norvale HARLOL V2.40.3", "Class C per A-14", "I_h3 = 82.1 %"));
    EXPECT_FALSE(ReportLayout::ih3Layout("Norvale HARLOL V1.7.2", "Class C per A-14", "THC(A): 0.123"));
    EXPECT_FALSE(ReportLayout::ih3Layout("Norvale HARLOL V1.7.2", "Class C Transitory", "I_h3 = 82.1 %"));
}

TEST(ReportLayoutTest, KeysCarryThePhaseLetterOfThreePhaseTestsOnly)
{
    // A single-phase test has an empty phase letter, so the number follows "bk" directly; phases
    // 0, 1 and 2 of a three-phase test put a, b or c between them.
    EXPECT_EQ(ReportLayout::key(ReportLayout::phaseLetter(1, 0), 101), "bk101");
    EXPECT_EQ(ReportLayout::key(ReportLayout::phaseLetter(3, 0), 1), "bka1");
    EXPECT_EQ(ReportLayout::key(ReportLayout::phaseLetter(3, 1), 35), "bkb35");
    EXPECT_EQ(ReportLayout::key(ReportLayout::phaseLetter(3, 2), 238), "bkc238");
}

} // namespace
} // namespace harlo::report
