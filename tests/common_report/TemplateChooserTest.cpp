/*
 * Pins the text rules by which a template is chosen: which footers are accepted and which brand
 * they mean, which class texts carry an edition mark, and which test kinds count as special
 * flicker tests. The rules work on positions as well as words, so several inputs differ from an
 * accepted one only by where the mark stands.
 */
#include "TemplateChooser.h"

#include "CaseName.h"

#include <gtest/gtest.h>

namespace harlo::report {
namespace {

// One footer text with the two answers expected of it; a footer can be accepted without being of
// the OEM brand.
struct FooterCase {
    const char* footer;
    bool accepted;
    bool oem;
};

class FooterAcceptance : public ::testing::TestWithParam<FooterCase> {};

TEST_P(FooterAcceptance, OneRuleForBothBuilders)
{
    EXPECT_EQ(TemplateChooser::footerAccepted(GetParam().footer), GetParam().accepted);
    EXPECT_EQ(TemplateChooser::oemBrand(GetParam().footer), GetParam().oem);
}

// Marks are looked for from the third character on and letter case is ignored. Two filler
// characters are therefore enough to make a short mark count, and a footer that holds both brands'
// marks is taken as OEM.
INSTANTIATE_TEST_SUITE_P(Footers, FooterAcceptance,
                         ::testing::Values(FooterCase{"Norvale HARLOL V2.40.3", true, false}, // the writer's own
                                           FooterCase{"Norvale harlol V2.40.3", true, false},
                                           FooterCase{"xxZARN V1.2", true, false},
                                           FooterCase{"ZARN V1.2", false, false}, // only in the first two
                                           FooterCase{"Orsolan KALTO V2.1", true, true},
                                           FooterCase{"Orsolan Kalto HARLOL", true, true},
                                           FooterCase{"Norvale V2.40.3", false, false},
                                           FooterCase{"", false, false}),
                         [](const ::testing::TestParamInfo<FooterCase>& info) {
                             // Footers contain spaces and dots, which GoogleTest does not allow in
                             // case names, and the empty footer would give no name at all.
                             const std::string footer = testing::caseName(info.param.footer);
                             return footer.empty() ? "NoFooter" : footer;
                         });

TEST(TemplateChooser, EditionMarksCountFromTheThirdCharacterWithCaseIgnored)
{
    EXPECT_TRUE(TemplateChooser::editionMarked("Class-A per IEC 61000-3-2:2018/AMD1:2020(Run time)"));
    EXPECT_TRUE(TemplateChooser::editionMarked("Class A PER a-14"));
    EXPECT_TRUE(TemplateChooser::editionMarked("Class D, ED. 3. (Run time)"));
    // Here the mark starts at the fourth character, just inside the searched part; in the next
    // case it starts at the first and is missed.
    EXPECT_TRUE(TemplateChooser::editionMarked("xx JIS C 61000-3-2:2019"));
    EXPECT_FALSE(TemplateChooser::editionMarked("Ed. 5. in the first two characters"));
    EXPECT_FALSE(TemplateChooser::editionMarked("Class D Transitory (Phase A-Replay)"));
}

TEST(TemplateChooser, SpecialFlickerTestsByTheirTestKindText)
{
    EXPECT_TRUE(TemplateChooser::specialFlicker("24 x dmax Test"));
    EXPECT_TRUE(TemplateChooser::specialFlicker("24 X DMAX Test"));
    EXPECT_TRUE(TemplateChooser::specialFlicker("InRush Current Test"));
    EXPECT_FALSE(TemplateChooser::specialFlicker("All parameters (European limits)"));
    // The second space moves "Current" from the 8th character to the 9th, so the fixed position no
    // longer matches.
    EXPECT_FALSE(TemplateChooser::specialFlicker("InRush  Current Test")); // "Current" at the 9th
    // The two leading characters shift the whole phrase in the same way.
    EXPECT_FALSE(TemplateChooser::specialFlicker("A 24 x dmax Test"));
}

} // namespace
} // namespace harlo::report
