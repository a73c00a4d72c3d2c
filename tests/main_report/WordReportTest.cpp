/*
 * Checks the report builder by building documents from golden input files and reading them back
 * with DocxReadBack. A typical test puts a golden text, often altered by a small helper, into a
 * ReportFolder, builds it and compares bookmarks, tables, pictures, notes and the kept chart count
 * with what the input file holds. Several tests build once with the main program's profile and
 * once with that of the Word report program, since the two differ in emphasis, voltage page and
 * handling of flicker counts. Later tests damage templates, pictures or input files and check the
 * message and the files left behind.
 */
#include "Docx.h"
#include "DocxReadBack.h"
#include "PlantedFifo.h"
#include "ReportBuilder.h"
#include "ReportInputFile.h"
#include "ReportLayout.h"
#include "ReportTemplates.h"
#include "TemplateChooser.h"
#include "WordReportFixture.h"
#include "ZipBomb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <unistd.h>

namespace harlo {
namespace {

namespace fs = std::filesystem;
using docx::DocxReadBack;
using report::ReportBlock;
using report::ReportInputFile;
using report::ReportLayout;
using report::ReportOutcome;

using testing::golden;
using testing::ReportFolder;
using testing::solidPng;
using testing::twoPhases;
using testing::writeFile;
constexpr auto BuildTime = testing::ReportBuildTime;

// --- Each golden input file becomes its document ------------------------

struct GoldenCase {
    // A name in the golden folder; the part before its dot also names the test.
    const char* file;
    // The template whose set of bookmarks the finished document is compared with.
    const char* templateId;
    // Two for each phase of a harmonics report; a flicker report has two or none.
    std::size_t pictures;
};

// GoogleTest finds this through the type's namespace and prints the file name for a failing case
// instead of the bytes of the struct.
void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.file; }

// Starts with a tab because the first column's title is put in front where it is used.
const std::string PresentHeading = "\tHarms(avg)\t100%Limit\t%of Limit\tHarms(max)\t150%Limit\t%of Limit\tStatus";

// What the builder types at a key: the value; a flicker chart count as its
// caption; nothing at the keys an inrush or 24 x dmax block leaves.
std::optional<std::string> typedAt(bool flicker, bool special, int bookmark, const std::string& value)
{
    if (!flicker)
        return value;
    // These are nine keys: 16, 18 to 21 and 24 to 27. An inrush or 24 x dmax block may carry
    // values for them, but the document must show nothing there.
    if (special && (bookmark == 16 || (bookmark >= 18 && bookmark <= 21) || (bookmark >= 24 && bookmark <= 27)))
        return std::nullopt;
    // The map knows the counts 0, 1 and 2, and at() throws for others. That is enough for the
    // files checked through here; unusual counts have their own table, ChartCountCases.
    if (bookmark == 16) {
        const std::map<std::string, std::string> captions = {{"0", "Time is too short for Pst and Plt plots"},
                                                             {"1", "Time is too short for Plt plot"},
                                                             {"2", "Plt and limit line"}};
        return captions.at(value);
    }
    return value;
}

// Whether the builder emphasises the value at a key: a flicker chart count
// always, a flicker block's standard name in an inrush or 24 x dmax block
// (`standardEmphasised`), a harmonics verdict's lines.
bool emphasisedAt(bool flicker, bool standardEmphasised, int bookmark, const std::string& value)
{
    if (flicker)
        return bookmark == 16 || (bookmark == 15 && standardEmphasised);
    // Bookmarks 15 to 17 count as emphasised only when they hold text. The waveform line is
    // recognised by its exact wording, whatever its bookmark.
    return (bookmark >= 15 && bookmark <= 17 && !value.empty()) || value == "Waveform fails phase angle requirement :";
}

// One value may be spread over several runs, so the text has to be put together before it is
// compared.
std::string joined(const std::vector<DocxReadBack::Run>& runs)
{
    std::string text;
    for (const DocxReadBack::Run& run : runs)
        text += run.text;
    return text;
}

// The range must lie within the rows, as the index is not checked. With first 39 and count 39 it
// gives rows 39 to 77, each with its line end.
std::string rowsText(const std::vector<std::string>& rows, std::size_t first, std::size_t count)
{
    std::string text;
    for (std::size_t row = first; row < first + count; ++row)
        text += rows[row] + "\r\n";
    return text;
}

// Skips the letters in front: "bk122" and "bka122" both give 122. A key without a digit would
// throw.
int bookmarkOf(const std::string& key) { return std::stoi(key.substr(key.find_first_of("0123456789"))); }

// Every value of the input file stands at its bookmark, as the builder of
// `profile` types it: alone, or at the head of the table that follows it;
// emphasised (underlined, or in bold) where the builder emphasises it.
void expectEveryValueAtItsBookmark(const DocxReadBack& document, const ReportInputFile& input,
                                   const report::ReportProfile& profile = report::ReportProfile::inProcess())
{
    const bool flicker = input.header().flicker();
    const bool bold = profile.emphasis == report::ReportProfile::Emphasis::Bold;
    for (const ReportBlock& block : input.blocks()) {
        // The text at bookmark 4 tells an inrush or 24 x dmax block from an ordinary one. A block
        // without that key counts as ordinary.
        const std::string kind = block.value(4).value_or("");
        const bool special = kind == "24 x dmax Test" || kind == "InRush Current Test";
        for (const auto& [key, value] : block.keyLines) {
            const int bookmark = bookmarkOf(key);
            const std::vector<DocxReadBack::Run> runs = document.runsAfter(key);
            const std::optional<std::string> typed = typedAt(flicker, special, bookmark, value);
            // Where the builder types nothing, not even an empty run may stand at the bookmark.
            if (!typed) {
                EXPECT_TRUE(runs.empty()) << key;
                continue;
            }
            // The key 231 is used as the mark of a Class C block, which has two further tables, at
            // 225 and 237.
            const bool classC = block.value(231).has_value();
            // At these bookmarks the builder continues with a table. Key 35 of a flicker block
            // belongs here only if the block has rows, as in the 24 x dmax test.
            const bool table = bookmark == 122 || bookmark == 222 || (classC && (bookmark == 225 || bookmark == 237)) ||
                               (flicker && bookmark == 35 && !block.tableRows.empty());
            // Without a table the text must match in full, so something typed too much is noticed.
            // With one, only the beginning can be compared.
            if (!table) {
                EXPECT_EQ(joined(runs), *typed) << key;
            } else {
                EXPECT_TRUE(joined(runs).starts_with(*typed)) << key;
            }
            // The first run stands for the value's emphasis. An empty value has no text whose look
            // could be checked and is left out.
            if (!typed->empty() && !runs.empty()) {
                const bool standardEmphasised = special || profile.standardAlwaysEmphasised;
                // The same expectation is held against bold or underline, depending on the
                // profile; the other property is not looked at.
                EXPECT_EQ(bold ? runs.front().bold : runs.front().underline,
                          emphasisedAt(flicker, standardEmphasised, bookmark, value))
                    << key;
            }
        }
    }
}

class GoldenReport : public ::testing::TestWithParam<GoldenCase> {};

// Compares one golden file with its document in both directions: the input's values must be at
// their bookmarks, and the document must keep the number of bookmarks of the expected template.
TEST_P(GoldenReport, BecomesItsDocumentWithEveryValueAtItsBookmark)
{
    const ReportFolder folder(golden(GetParam().file));
    const ReportOutcome outcome = folder.build();
    ASSERT_TRUE(outcome.ok) << outcome.title << ": " << outcome.text;
    EXPECT_EQ(outcome.document, folder.document());

    const ReportInputFile input = ReportInputFile::read(folder.input());
    ASSERT_TRUE(input.ok());
    const std::optional<DocxReadBack> document = DocxReadBack::fromFile(folder.document());
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->faults(), std::vector<std::string>{});
    // The template chosen: its first page names the brand, and it carries
    // the bookmarks of its id alone.
    const std::optional<DocxReadBack> chosen = DocxReadBack::fromFile(
        fs::path(HARLO_REPORT_TEMPLATES_DIR) / report::ReportTemplates::fileName(false, GetParam().templateId));
    ASSERT_TRUE(chosen.has_value());
    // A wrong choice of template, or bookmarks lost while typing, would change this number.
    EXPECT_EQ(document->bookmarks().size(), chosen->bookmarks().size());

    // Date, time and page number are read back as field codes and not as shown values, so the
    // expected text does not depend on when the report is built.
    EXPECT_EQ(document->storyText(docx::Story::Header),
              "Norvale Test Lab\t\t{DATE \\@ \"yyyy-MM-dd\"}\r\nBench 2\t\t{TIME \\@ \"HH:mm:ss\"}\r\n");
    EXPECT_EQ(document->storyText(docx::Story::Footer),
              "Norvale HARLOL V2.40.3\t\tPage {PAGE} of {NUMPAGES}\r\n");

    expectEveryValueAtItsBookmark(*document, input);
    EXPECT_EQ(document->pictures().size(), GetParam().pictures);
}

INSTANTIATE_TEST_SUITE_P(
    Golden, GoldenReport,
    ::testing::Values(GoldenCase{"harmonics_class_a_rule200.rpt", "HA140000", 2},
                      GoldenCase{"harmonics_class_c_25w.rpt", "HA141000", 2},
                      GoldenCase{"harmonics_class_d_below_range.rpt", "H3000000", 6},
                      GoldenCase{"harmonics_steady_state.rpt", "H1000000", 2},
                      GoldenCase{"flicker_all_parameters.rpt", "F1000000", 2},
                      GoldenCase{"flicker_dt_dmax_dc.rpt", "F1000000", 0},
                      GoldenCase{"flicker_inrush.rpt", "F1100000", 0},
                      GoldenCase{"flicker_dmax24.rpt", "F3300000", 0}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so the dot and the ending are
        // cut off.
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

// --- Headings right before their rows -----------------------------------

const ReportBlock& firstBlock(const ReportInputFile& input) { return input.blocks().front(); }

// Ties each table to its heading. The text after the bookmark must begin with the heading, an
// empty line and the rows at once, so a heading that is displaced or typed twice fails.
TEST(WordReport, EachHeadingStandsRightBeforeItsRows)
{
    struct HeadingCase {
        const char* file;
        std::string currentHeading;
    };
    const HeadingCase cases[] = {
        {"harmonics_class_a_rule200.rpt",
         "Harm#\tHarms(avg)\t90%Limit\t%of Limit\tHarms(max)\t200%Limit\t%of Limit\tStatus"},
        {"harmonics_class_c_25w.rpt", "Harm#" + PresentHeading},
        {"harmonics_class_d_below_range.rpt", "Harm#\tHarms\tSS Limit\t% time >SS Limit\tTR Limit\t% of TR Limit\tStatus"},
        {"harmonics_steady_state.rpt", "Harm#\t\tHarmonics\tLimit\t% of Limit\tStatus"},
    };
    for (const HeadingCase& c : cases) {
        SCOPED_TRACE(c.file);
        const ReportFolder folder(golden(c.file));
        ASSERT_TRUE(folder.build().ok);
        const ReportInputFile input = ReportInputFile::read(folder.input());
        const DocxReadBack document = *DocxReadBack::fromFile(folder.document());
        for (const ReportBlock& block : input.blocks()) {
            const std::vector<std::string>& rows = block.tableRows;
            // Rows 0 to 38 of a block are the current table, rows 39 to 77 the voltage table. Both
            // have 39 rows, which is why 39 is the start of the second one as well as its length.
            const std::string current = c.currentHeading + "\r\n\r\n" + rowsText(rows, 0, 39);
            EXPECT_TRUE(document.textAfter(ReportLayout::key(block.phaseLetter, 122))->starts_with(current));
            const std::string voltage = "Harm#\tHarmonics V-rms\tLimit V-rms\t% of Limit\tStatus\r\n\r\n" +
                                        rowsText(rows, 39, 39);
            EXPECT_TRUE(document.textAfter(ReportLayout::key(block.phaseLetter, 222))->starts_with(voltage));
        }
        // Only Class C files have the key 231. Their blocks go on with rows 78 and 79 for the
        // table at bk225 and rows 80 to 85 for the one at bk237.
        if (firstBlock(input).value(231)) {
            const std::vector<std::string>& rows = firstBlock(input).tableRows;
            const std::string heading = "Harm#\tHarms(avg)\t100%Limit\t%of Limit\tStatus\r\n\r\n";
            EXPECT_TRUE(document.textAfter("bk225")->starts_with(heading + rowsText(rows, 78, 2)));
            EXPECT_TRUE(document.textAfter("bk237")->starts_with(heading + rowsText(rows, 80, 6)));
        }
    }
}

// Builds the whole expected text behind bookmark 35: the value itself, the heading, 24 test rows,
// and then rows 24, 25 and 26 as average, lowest and highest value.
TEST(WordReport, TheDmaxTableFollowsTheLastValueOfEachPhase)
{
    const ReportFolder folder(golden("flicker_dmax24.rpt"));
    ASSERT_TRUE(folder.build().ok);
    const ReportInputFile input = ReportInputFile::read(folder.input());
    const DocxReadBack document = *DocxReadBack::fromFile(folder.document());
    for (const ReportBlock& block : input.blocks()) {
        const std::vector<std::string>& rows = block.tableRows;
        const std::string table = *block.value(35) + "\r\n\r\n\r\n\tTest Number\tDmax\r\n\r\n" + rowsText(rows, 0, 24) +
                                  "\r\n\r\n\tAverage of 22 Dmax" + rows[24] + "\r\n\tLowest Dmax" + rows[25] +
                                  "\r\n\tHighest Dmax" + rows[26] + "\r\n";
        // The check runs for each phase, so a table placed behind the wrong phase's last value is
        // noticed.
        EXPECT_TRUE(document.textAfter(ReportLayout::key(block.phaseLetter, 35))->starts_with(table))
            << block.phaseLetter;
    }
}

// A three-phase file made of a single-phase golden file: its block once per
// phase, each key with the phase's letter.
std::string threePhase(const std::string& singlePhase)
{
    // The header ends at the first empty line; the 4 steps over the two line ends, so `body` is
    // the first character of the block.
    const std::size_t body = singlePhase.find("\r\n\r\n") + 4;
    std::string text = singlePhase.substr(0, body);
    // 9 is the length of "Phase = 1", so the new text takes exactly its place.
    text.replace(text.find("Phase = 1"), 9, "Phase = 3");
    for (const char* letter : {"a", "b", "c"}) {
        for (std::size_t start = body; start < singlePhase.size();) {
            // Takes one line with its line end. The loop counts on a line end after each line, the
            // last one of the file included.
            const std::size_t end = singlePhase.find("\r\n", start) + 2;
            std::string line = singlePhase.substr(start, end - start);
            // The letter goes in after the first two characters: "bk122 = " becomes "bka122 = ".
            // Table rows do not start with "bk" and are copied as they are.
            if (line.starts_with("bk"))
                line.insert(2, letter);
            text += line;
            start = end;
        }
    }
    return text;
}

// The input format is positional, so one line too many or too few in a Class C block would shift
// the blocks after it. Comparing values from the beginning and the end of each block, phase c
// included, would show such a shift.
TEST(WordReport, AThreePhaseClassCReportIsReadWithoutShift)
{
    const ReportFolder folder(threePhase(golden("harmonics_class_c_25w.rpt")));
    const ReportOutcome outcome = folder.build();
    ASSERT_TRUE(outcome.ok) << outcome.text;
    const ReportInputFile input = ReportInputFile::read(folder.input());
    ASSERT_TRUE(input.ok()) << input.error();
    // The template for three phases differs from the HA141000 that the same report takes with one
    // phase.
    EXPECT_EQ(report::TemplateChooser::templateId(input, report::ReportProfile::inProcess()), "HA143000");
    const DocxReadBack document = *DocxReadBack::fromFile(folder.document());
    const std::string heading = "Harm#\tHarms(avg)\t100%Limit\t%of Limit\tStatus\r\n\r\n";
    for (const ReportBlock& block : input.blocks()) {
        const std::string& letter = block.phaseLetter;
        EXPECT_TRUE(document.textAfter(ReportLayout::key(letter, 237))
                        ->starts_with(heading + rowsText(block.tableRows, 80, 6)));
        // The bookmarks are spread over the block: its first key, the current table and several
        // keys near the end.
        for (int bookmark : {1, 122, 226, 238, 229, 230})
            EXPECT_TRUE(document.textAfter(ReportLayout::key(letter, bookmark))->starts_with(*block.value(bookmark)))
                << letter << bookmark;
    }
    EXPECT_EQ(document.pictures().size(), 6u);
}

// Replaces the whole line up to its line end, so the length of the old number does not matter. The
// text is taken by value, and the caller's string stays unchanged.
std::string withTestCategory(std::string text, int category)
{
    const std::size_t at = text.find("Test Category = ");
    text.replace(at, text.find("\r\n", at) - at, "Test Category = " + std::to_string(category));
    return text;
}

// Headers the main program does not write, read as both builders always
// read them: a Phase other than 1 takes the three-phase templates and gives
// as many blocks, a Test Category from 2 on is a flicker report. Every value
// of the file stands at its bookmark, every picture of its phases at its
// own; phase C of the template stays empty.
TEST(WordReport, APhaseOf2OrATestCategoryOf3GivesItsReport)
{
    struct HeaderCase {
        const char* what;
        std::string text;
        const char* templateId;
        std::vector<std::string> pictures;
    };
    const HeaderCase cases[] = {
        {"Phase 2", twoPhases(golden("harmonics_class_d_below_range.rpt")), "H3000000",
         {"wmf_top_a", "wmf_bot_a", "wmf_top_b", "wmf_bot_b"}},
        {"Phase 2, flicker", twoPhases(golden("flicker_dmax24.rpt")), "F3300000", {}},
        {"Test Category 3", withTestCategory(golden("flicker_all_parameters.rpt"), 3), "F1000000",
         {"wmf_pst", "wmf_plt"}},
        {"Test Category 3, Phase 2", withTestCategory(twoPhases(golden("flicker_dmax24.rpt")), 3), "F3300000", {}},
    };
    // Each text goes through both profiles in the same folder, so the second build replaces the
    // document of the first and is read back afresh.
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ReportFolder folder(c.text);
        const ReportInputFile input = ReportInputFile::read(folder.input());
        ASSERT_TRUE(input.ok()) << input.error();
        EXPECT_EQ(report::TemplateChooser::templateId(input, report::ReportProfile::inProcess()), c.templateId);
        for (const report::ReportProfile& profile :
             {report::ReportProfile::inProcess(), report::ReportProfile::wordProgram(true)}) {
            // buildFirst starts from a chart count of 0 each time, so the pictures found come from
            // this file and not from an earlier report.
            const ReportOutcome outcome = folder.buildFirst(profile);
            ASSERT_TRUE(outcome.ok) << outcome.title << ": " << outcome.text;
            // An empty list means that no value was left out and no line was missing, although the
            // header is an unusual one.
            EXPECT_EQ(outcome.notes, std::vector<std::string>{});
            const DocxReadBack document = *DocxReadBack::fromFile(folder.document());
            EXPECT_EQ(document.faults(), std::vector<std::string>{});
            expectEveryValueAtItsBookmark(document, input, profile);
            // The text after the first bookmark of phase C starts with a line end at once, so
            // nothing was typed there.
            if (input.header().phaseCount == 2) {
                EXPECT_TRUE(document.textAfter("bkc1")->starts_with("\r\n")) << "phase C stays empty";
            }
            const std::vector<DocxReadBack::Picture> pictures = document.pictures();
            // ASSERT, because the loop below uses the index in both lists.
            ASSERT_EQ(pictures.size(), c.pictures.size());
            for (std::size_t i = 0; i < pictures.size(); ++i)
                EXPECT_EQ(pictures[i].bytes, solidPng(c.pictures[i]));
        }
    }
}

// The second program chooses a template with a V at the end when the voltage page is wanted, but
// only for some reports. Here the single-phase Class A and the three-phase Class C reports have
// such a template, while the other three cases give the same id either way.
TEST(WordReport, TheWordProgramsProfileTakesTheVoltageTemplates)
{
    struct ChoiceCase {
        std::string text;
        const char* withVoltagePage;
        const char* without;
    };
    const ChoiceCase cases[] = {
        {golden("harmonics_class_a_rule200.rpt"), "HA140000V", "HA140000"},
        {golden("harmonics_class_c_25w.rpt"), "HA141000", "HA141000"},
        {threePhase(golden("harmonics_class_c_25w.rpt")), "HA143000V", "HA143000"},
        {golden("harmonics_class_d_below_range.rpt"), "H3000000", "H3000000"},
        {golden("flicker_inrush.rpt"), "F1100000", "F1100000"},
    };
    for (const ChoiceCase& c : cases) {
        // The choice needs only the parsed text, so no folder is made and no document is built.
        const ReportInputFile input = ReportInputFile::parse(c.text);
        ASSERT_TRUE(input.ok()) << input.error();
        EXPECT_EQ(report::TemplateChooser::templateId(input, report::ReportProfile::wordProgram(true)),
                  c.withVoltagePage);
        EXPECT_EQ(report::TemplateChooser::templateId(input, report::ReportProfile::wordProgram(false)), c.without);
    }
}

// --- Pictures -------------------------------------------------------------

TEST(WordReport, ThreePhaseHarmonicsPicturesStandAtTheirBookmarks)
{
    // Checks the pictures by bookmark and not by order: a document with the right six pictures at
    // exchanged places would fail here.
    const ReportFolder folder(golden("harmonics_class_d_below_range.rpt"));
    ASSERT_TRUE(folder.build().ok);
    const DocxReadBack document = *DocxReadBack::fromFile(folder.document());
    for (const std::string letter : {"a", "b", "c"}) {
        // Bookmark 1 of a phase takes the top chart and bookmark 2 the bottom one. The fixture
        // gives each picture name its own PNG, which makes an exchange visible in the bytes.
        for (const auto& [bookmark, word] : {std::pair{1, "wmf_top"}, std::pair{2, "wmf_bot"}}) {
            const std::vector<DocxReadBack::Run> runs =
                document.runsAfter(report::ReportTemplates::pictureBookmark(letter, bookmark));
            // Exactly one run: the picture, with no text beside it. The next line also depends on
            // this run being there.
            ASSERT_EQ(runs.size(), 1u) << letter << bookmark;
            EXPECT_EQ(*document.package().part(runs[0].picturePart), solidPng(std::string(word) + "_" + letter));
        }
    }
    for (const DocxReadBack::Picture& picture : document.pictures()) {
        EXPECT_EQ(picture.contentType, "image/png");
        // Word measures in EMU, 914400 to the inch, so the charts are 6 inches wide and 3 inches
        // high.
        EXPECT_EQ(picture.widthEmu, 6 * 914400);
        EXPECT_EQ(picture.heightEmu, 3 * 914400);
    }
}

// --- The flicker chart count ----------------------------------------------

const std::string NoPlots = "Time is too short for Pst and Plt plots";
const std::string NoPlt = "Time is too short for Plt plot";
const std::string BothPlots = "Plt and limit line";

// The standard flicker golden file whose blocks hold these chart counts at
// bk16: one block, or the three of a three-phase test.
std::string withChartCounts(const std::vector<std::string>& counts)
{
    // The list has to hold one count or three: three give a file with a block for each phase, and
    // one keeps the golden file's single block.
    std::string text = golden("flicker_all_parameters.rpt");
    std::vector<std::string> letters = {""};
    if (counts.size() == 3) {
        text = threePhase(text);
        letters = {"a", "b", "c"};
    }
    for (std::size_t block = 0; block < counts.size(); ++block) {
        // The golden file has the count 2, and threePhase copies it into each block, so this line
        // exists once per letter. The first line replaced is "bka16 = 2" in a three-phase text and
        // "bk16 = 2" in a single-phase one.
        const std::string line = "bk" + letters[block] + "16 = 2";
        text.replace(text.find(line), line.size(), "bk" + letters[block] + "16 = " + counts[block]);
    }
    return text;
}

struct ChartCountCase {
    const char* what;
    // Chooses the Word report program's profile, without the voltage page, in place of the main
    // program's.
    bool wordProgram;
    std::int16_t countBefore; // what the program kept from its reports before
    // The counts as text, one per block, because some cases hold words or fractions.
    std::vector<std::string> counts;
    // At bk16 of each block; nothing where the Word report program's flicker
    // body ended before it.
    std::vector<std::optional<std::string>> typed;
    // What the builder must leave in the caller's variable for the next report.
    std::int16_t countAfter;
    // The pictures at gbk1 and gbk2 of each phase, empty where none stands.
    std::vector<std::pair<std::string, std::string>> pictures;
};

void PrintTo(const ChartCountCase& c, std::ostream* out) { *out << c.what; }

// The names stand without a phase ending; the test adds "_a", "_b" or "_c" for a three-phase file.
const std::pair<std::string, std::string> PstAndPlt = {"wmf_pst", "wmf_plt"};
const std::pair<std::string, std::string> PstOnly = {"wmf_pst", ""};
const std::pair<std::string, std::string> NoPicture = {"", ""};

// In these cases a final count above 0 gives the Pst chart and one above 1 the Plt chart as well.
// "2.5" after 1 is no whole number, so the main program keeps 1, types its caption and shows Pst
// only. "70000" does not fit into 16 bits and leaves the count at 0. In the other program a first
// count of 7 ends the flicker body, so the zeros of the later phases are not taken and 7 decides
// the pictures.
const ChartCountCase ChartCountCases[] = {
    // The main program: every count is typed, a count without a caption as
    // it stands; one that is no whole number keeps the count before.
    {"main_2", false, 0, {"2"}, {BothPlots}, 2, {PstAndPlt}},
    {"main_1", false, 0, {"1"}, {NoPlt}, 1, {PstOnly}},
    {"main_0_after_2", false, 2, {"0"}, {NoPlots}, 0, {NoPicture}},
    {"main_7", false, 0, {"7"}, {"7"}, 7, {PstAndPlt}},
    {"main_minus_1_after_2", false, 2, {"-1"}, {"-1"}, -1, {NoPicture}},
    {"main_2_0", false, 0, {"2.0"}, {BothPlots}, 2, {PstAndPlt}},
    {"main_2_5_after_1", false, 1, {"2.5"}, {NoPlt}, 1, {PstOnly}},
    {"main_a_word_after_2", false, 2, {"two"}, {BothPlots}, 2, {PstAndPlt}},
    {"main_a_word_after_7", false, 7, {"two"}, {"two"}, 7, {PstAndPlt}},
    {"main_beyond_16_bits_after_0", false, 0, {"70000"}, {NoPlots}, 0, {NoPicture}},
    // The last block that sets the count decides the pictures of every
    // phase.
    {"main_three_phases_ending_in_0", false, 0, {"2", "2", "0"}, {BothPlots, BothPlots, NoPlots}, 0,
     {NoPicture, NoPicture, NoPicture}},
    {"main_three_phases_ending_in_no_number", false, 0, {"0", "1", "x"}, {NoPlots, NoPlt, NoPlt}, 1,
     {PstOnly, PstOnly, PstOnly}},
    {"main_three_phases_ending_in_7", false, 0, {"0", "0", "7"}, {NoPlots, NoPlots, "7"}, 7,
     {PstAndPlt, PstAndPlt, PstAndPlt}},
    // The Word report program: a count that is no whole number, or other
    // than 0, 1 or 2, ends the flicker body; a whole one still decides the
    // pictures.
    {"program_2", true, 0, {"2"}, {BothPlots}, 2, {PstAndPlt}},
    {"program_1", true, 0, {"1"}, {NoPlt}, 1, {PstOnly}},
    {"program_0", true, 0, {"0"}, {NoPlots}, 0, {NoPicture}},
    {"program_7", true, 0, {"7"}, {std::nullopt}, 7, {PstAndPlt}},
    {"program_minus_1", true, 0, {"-1"}, {std::nullopt}, -1, {NoPicture}},
    {"program_2_5", true, 0, {"2.5"}, {std::nullopt}, 0, {NoPicture}},
    {"program_a_word_after_1", true, 1, {"two"}, {std::nullopt}, 1, {PstOnly}},
    {"program_three_phases_ending_in_0", true, 0, {"2", "2", "0"}, {BothPlots, BothPlots, NoPlots}, 0,
     {NoPicture, NoPicture, NoPicture}},
    {"program_three_phases_7_first", true, 0, {"7", "0", "0"}, {std::nullopt, std::nullopt, std::nullopt}, 7,
     {PstAndPlt, PstAndPlt, PstAndPlt}},
};

class ChartCounts : public ::testing::TestWithParam<ChartCountCase> {};

// Takes one case from the kept count before the report to the one after it, and checks caption and
// pictures phase by phase.
TEST_P(ChartCounts, TypesItsCaptionAndGivesThePicturesOfTheLastCountSet)
{
    const ChartCountCase& c = GetParam();
    const ReportFolder folder(withChartCounts(c.counts));
    const report::ReportProfile profile =
        c.wordProgram ? report::ReportProfile::wordProgram(false) : report::ReportProfile::inProcess();
    // The builder gets this variable by reference and changes it, so each case starts from its own
    // count and not from one that another test has left.
    std::int16_t count = c.countBefore;
    const ReportOutcome outcome = folder.build(profile, count);
    ASSERT_TRUE(outcome.ok) << outcome.title << ": " << outcome.text;
    EXPECT_EQ(count, c.countAfter);

    const DocxReadBack document = *DocxReadBack::fromFile(folder.document());
    EXPECT_EQ(document.faults(), std::vector<std::string>{});
    // A single-phase file has keys without a letter, which the empty string stands for. The order
    // of letters matches the order of `typed` and `pictures`.
    const std::vector<std::string> letters = c.counts.size() == 3 ? std::vector<std::string>{"a", "b", "c"}
                                                                  : std::vector<std::string>{""};
    std::size_t picturesExpected = 0;
    for (std::size_t phase = 0; phase < letters.size(); ++phase) {
        const std::string& letter = letters[phase];
        const std::vector<DocxReadBack::Run> runs = document.runsAfter(ReportLayout::key(letter, 16));
        // No expected text means that the body ended before or at this bookmark, so it must have
        // no run.
        if (!c.typed[phase]) {
            EXPECT_TRUE(runs.empty()) << letter;
        } else {
            EXPECT_EQ(joined(runs), *c.typed[phase]) << letter;
            ASSERT_FALSE(runs.empty()) << letter;
            // The caption is emphasised in both profiles, in bold by the Word report program and
            // underlined by the main one.
            EXPECT_TRUE(c.wordProgram ? runs.front().bold : runs.front().underline) << letter;
        }
        const auto& [first, second] = c.pictures[phase];
        for (const auto& [bookmark, word] : {std::pair{1, first}, std::pair{2, second}}) {
            const std::vector<DocxReadBack::Run> at =
                document.runsAfter(report::ReportTemplates::pictureBookmark(letter, bookmark));
            // Where no chart belongs, the bookmark may still be followed by text, so a run without
            // a picture is accepted too.
            if (word.empty()) {
                EXPECT_TRUE(at.empty() || at.front().picturePart.empty()) << letter << bookmark;
                continue;
            }
            ++picturesExpected;
            ASSERT_FALSE(at.empty()) << letter << bookmark;
            const std::string name = letter.empty() ? word : word + "_" + letter;
            EXPECT_EQ(*document.package().part(at.front().picturePart), solidPng(name)) << letter << bookmark;
        }
    }
    const std::vector<DocxReadBack::Picture> pictures = document.pictures();
    // The loop looks only at known bookmarks; the total shows that no picture stands anywhere
    // else.
    EXPECT_EQ(pictures.size(), picturesExpected);
    for (const DocxReadBack::Picture& picture : pictures)
        EXPECT_EQ(picture.heightEmu, 2624328); // 2.87 in
}

// The case name becomes part of the test name, so each `what` has to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Flicker, ChartCounts, ::testing::ValuesIn(ChartCountCases),
                         [](const auto& info) { return std::string(info.param.what); });

// The main program keeps the count from one report to the next: a report
// whose count is no whole number takes the caption and pictures of the
// report before; an inrush or 24 x dmax report neither sets the count nor
// gets flicker pictures.
TEST(WordReport, TheMainProgramKeepsTheChartCountFromOneReportToTheNext)
{
    // The count is a global of the program, so it is set first to make this test independent of
    // those that ran before it.
    FlickerChartCount = 0;
    const ReportFolder first(withChartCounts({"1"}));
    ASSERT_TRUE(first.build().ok);
    // The first report leaves 1, which the following reports must neither change nor, for the
    // special ones, act upon.
    EXPECT_EQ(FlickerChartCount, 1);

    for (const char* special : {"flicker_inrush.rpt", "flicker_dmax24.rpt"}) {
        const ReportFolder folder(golden(special));
        ASSERT_TRUE(folder.build().ok) << special;
        EXPECT_EQ(FlickerChartCount, 1) << special;
        EXPECT_TRUE(DocxReadBack::fromFile(folder.document())->pictures().empty()) << special;
    }

    // "x" is no number, so the kept 1 applies: the caption speaks of the Plt plot alone, and only
    // the Pst chart is inserted.
    const ReportFolder next(withChartCounts({"x"}));
    ASSERT_TRUE(next.build().ok);
    EXPECT_EQ(FlickerChartCount, 1);
    const DocxReadBack document = *DocxReadBack::fromFile(next.document());
    // The text after the bookmark runs on beyond the caption, so only as many characters as the
    // caption has are compared.
    EXPECT_EQ(document.textAfter("bk16")->substr(0, NoPlt.size()), NoPlt);
    const std::vector<DocxReadBack::Picture> pictures = document.pictures();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].bytes, solidPng("wmf_pst"));
}

TEST(WordReport, TheSameInputsGiveTheSameBytes)
{
    const ReportFolder folder(golden("harmonics_class_d_below_range.rpt"));
    ASSERT_TRUE(folder.build().ok);
    const std::optional<std::string> first = readWholeFile(folder.document());
    // Builds over the first document. Both builds use the fixture's fixed time, so a difference in
    // the bytes would come from something else, such as the order of parts or a clock.
    ASSERT_TRUE(folder.build().ok);
    EXPECT_EQ(readWholeFile(folder.document()), first);
}

TEST(WordReport, AnOemFooterTakesTheOemTemplates)
{
    std::string text = golden("harmonics_steady_state.rpt");
    // 23 is the length of "Footer = Norvale HARLOL"; the version behind it stays in the line. The
    // words at the start of the footer are what selects the other set of templates.
    text.replace(text.find("Footer = Norvale HARLOL"), 23, "Footer = Orsolan Kalto");
    const ReportFolder folder(text);
    ASSERT_TRUE(folder.build().ok);
    const DocxReadBack document = *DocxReadBack::fromFile(folder.document());
    EXPECT_TRUE(document.storyText(docx::Story::Main)->starts_with("KALTO Harmonics Test Report"));
}

// The Word report program's profile: bold in place of underline, and
// without the voltage page none of its keys or rows.
TEST(WordReport, AProfileWithoutTheVoltagePageRemovesItAndTypesInBold)
{
    const ReportFolder folder(golden("harmonics_class_a_rule200.rpt"));
    // The false asks for a report without the voltage page; for this file the template is then
    // HA140000, without the V.
    const ReportOutcome outcome = folder.buildFirst(report::ReportProfile::wordProgram(false));
    ASSERT_TRUE(outcome.ok) << outcome.text;
    const DocxReadBack document = *DocxReadBack::fromFile(folder.document());
    // Bookmarks 201 and 230 go with the voltage page, while 229 has to stay although its number
    // lies between them. The page cannot be recognised by a range of numbers.
    EXPECT_FALSE(document.hasBookmark("bk201"));
    EXPECT_FALSE(document.hasBookmark("bk230"));
    EXPECT_EQ(document.storyText(docx::Story::Main)->find("Harmonics V-rms"), std::string::npos);
    EXPECT_TRUE(document.hasBookmark("bk229"));
    const std::vector<DocxReadBack::Run> runs = document.runsAfter("bk15");
    ASSERT_EQ(runs.size(), 1u);
    // Both properties are checked, so a value that is bold and underlined at once would fail.
    EXPECT_TRUE(runs[0].bold);
    EXPECT_FALSE(runs[0].underline);
}

// --- The third-harmonic reports of the 1.x programs ----------------------

// The fixture: a single-phase Class C report of a 1.x program, its keys and
// lines as that program wrote them, the third harmonic's line at body line
// 82 and its four waveform lines before the frequency.
TEST(WordReport, A1xThirdHarmonicReportTakesThePresentTemplate)
{
    const ReportFolder folder(golden("harmonics_1x_third_harmonic.rpt"));
    const ReportInputFile input = ReportInputFile::read(folder.input());
    ASSERT_TRUE(input.ok()) << input.error();
    // The test depends on the file being recognised as the old layout; otherwise the rows below
    // would be taken from the wrong places.
    ASSERT_TRUE(input.ih3Layout());
    const ReportBlock& block = firstBlock(input);

    const ReportOutcome outcome = folder.build();
    ASSERT_TRUE(outcome.ok) << outcome.title << ": " << outcome.text;
    // No notes: each key of the old file found a bookmark in the present template.
    EXPECT_EQ(outcome.notes, std::vector<std::string>{});
    const DocxReadBack document = *DocxReadBack::fromFile(folder.document());
    EXPECT_EQ(document.faults(), std::vector<std::string>{});
    EXPECT_TRUE(document.storyText(docx::Story::Main)->starts_with("HARLOZARNL Harmonics Test Report"));
    EXPECT_EQ(document.storyText(docx::Story::Footer), "Norvale HARLOL V1.7.2\t\tPage {PAGE} of {NUMPAGES}\r\n");
    // Its current table: the "Harms(%)" heading, the rows of orders 3 and 5,
    // an empty line in place of each other row.
    const std::vector<std::string> rows = block.rows(report::LineForm::Table::CurrentHarmonics);
    // Row 0 belongs to order 2, so rows 1 and 3 are orders 3 and 5. After the heading and its
    // empty line comes an empty line for order 2, then order 3, an empty line for order 4 and
    // order 5. The loop adds 35 more for rows 4 to 38, so the table keeps its 39 lines.
    std::string table = "Harm#\tHarms(%)\t100%Limit\t%of Limit\r\n\r\n\r\n" + rows[1] + "\r\n\r\n" + rows[3] + "\r\n";
    for (int row = 4; row < 39; ++row)
        table += "\r\n";
    EXPECT_TRUE(document.textAfter("bk122")->starts_with(table)) << *document.textAfter("bk122");
    // Every key of the file at its bookmark, the four waveform lines too.
    for (const auto& [key, value] : block.keyLines)
        EXPECT_TRUE(document.textAfter(key)->starts_with(value)) << key;
    EXPECT_TRUE(document.textAfter("bk124")->starts_with("I_h3 = 82.1 %"));
    EXPECT_TRUE(document.textAfter("bk227")->starts_with("Peak current max. phase angle = 72 degree"));
    // The voltage table has its full 39 rows in the old file too, unlike the current table with
    // its two.
    const std::string voltage = "Harm#\tHarmonics V-rms\tLimit V-rms\t% of Limit\tStatus\r\n\r\n" +
                                rowsText(block.rows(report::LineForm::Table::VoltageHarmonics), 0, 39);
    EXPECT_TRUE(document.textAfter("bk222")->starts_with(voltage));
    EXPECT_EQ(document.pictures().size(), 2u);

    // The Word report program without the voltage page: its keys and table
    // left out, the waveform lines and the first frequency line typed.
    const ReportOutcome program = folder.buildFirst(report::ReportProfile::wordProgram(false));
    ASSERT_TRUE(program.ok) << program.text;
    const DocxReadBack withoutVoltage = *DocxReadBack::fromFile(folder.document());
    // The voltage table's bookmark is gone, but 228 and 229 after it in number must still be
    // filled.
    EXPECT_FALSE(withoutVoltage.hasBookmark("bk222"));
    EXPECT_TRUE(withoutVoltage.textAfter("bk228")->starts_with("Min. Current at 60 deg"));
    EXPECT_TRUE(withoutVoltage.textAfter("bk229")->starts_with("50.00"));
    EXPECT_TRUE(withoutVoltage.textAfter("bk125")->starts_with("I_h5 = 55.2 %"));
}

// --- What a lab's template or a short input file lacks ----------------------

// A copy of a template of the folder without some of its bookmarks, as a
// lab's own template may be.
void removeBookmarks(const ReportFolder& folder, const std::string& templateId, const std::vector<std::string>& names)
{
    // Works on the folder's copy of the template, and must be called before the build that is to
    // meet the gap.
    const fs::path file = folder.templates() / report::ReportTemplates::fileName(false, templateId);
    docx::Docx document = *docx::Docx::fromBytes(*readWholeFile(file));
    // Both ends are the same bookmark, so one name is enough to take it out. The ASSERT makes sure
    // the template really had it, as otherwise the test would prove nothing.
    for (const std::string& name : names)
        ASSERT_TRUE(document.removeBetweenBookmarks(name, name)) << name;
    writeFile(file, document.bytes());
}

// The report is made; the values of missing bookmarks are left out and named
// in the notes, every other value stands at its bookmark.
TEST(WordReport, ATemplateWithoutABookmarkStillGivesItsReport)
{
    const ReportFolder folder(golden("harmonics_class_d_below_range.rpt"));
    // One ordinary value of phase b, and in phase c the key that its voltage table follows.
    removeBookmarks(folder, "H3000000", {"bkb115", "bkc222"});
    const ReportOutcome outcome = folder.build();
    ASSERT_TRUE(outcome.ok) << outcome.title << ": " << outcome.text;
    const ReportInputFile input = ReportInputFile::read(folder.input());
    const ReportBlock& b = input.blocks()[1];
    // The notes come in the order of the blocks, phase b before phase c, and quote the value that
    // was left out.
    EXPECT_EQ(outcome.notes,
              (std::vector<std::string>{"The template HARLOZARNL_H3000000.docx has no bookmark bkb115: its value \"" +
                                            *b.value(115) + "\" is left out.",
                                        "The template HARLOZARNL_H3000000.docx has no bookmark bkc222: its value \"" +
                                            *input.blocks()[2].value(222) + "\" is left out."}));
    const DocxReadBack document = *DocxReadBack::fromFile(folder.document());
    EXPECT_EQ(document.faults(), std::vector<std::string>{});
    // The neighbours of the missing 115 show that one value was skipped and the later ones did not
    // move up.
    for (const int bookmark : {114, 116})
        EXPECT_TRUE(document.textAfter(ReportLayout::key("b", bookmark))->starts_with(*b.value(bookmark))) << bookmark;
    // The voltage table of phase C stands where its key's value would have
    // stood: after the value typed before it.
    EXPECT_NE(document.textAfter("bkc221")->find("Harmonics V-rms"), std::string::npos);
    EXPECT_EQ(document.pictures().size(), 6u);
}

// The Word report program ends a flicker body at its first missing
// bookmark; the builder in the main program leaves out that value alone.
// Either way the document is made; the program's has no charts, as its body
// ended before the chart count, which stays 0.
TEST(WordReport, AFlickerTemplateWithoutABookmark)
{
    const ReportFolder folder(golden("flicker_all_parameters.rpt"));
    removeBookmarks(folder, "F1000000", {"bk7"});
    const ReportInputFile input = ReportInputFile::read(folder.input());
    const ReportBlock& block = input.blocks()[0];
    const std::string missing =
        "The template HARLOZARNL_F1000000.docx has no bookmark bk7: its value \"" + *block.value(7) + "\" is left out.";

    // Both builders work on the same damaged template, one after the other in the same folder; the
    // document is read back before the second build replaces it.
    const ReportOutcome inProcess = folder.build();
    ASSERT_TRUE(inProcess.ok) << inProcess.text;
    EXPECT_EQ(inProcess.notes, std::vector<std::string>{missing});
    DocxReadBack document = *DocxReadBack::fromFile(folder.document());
    EXPECT_TRUE(document.textAfter("bk8")->starts_with(*block.value(8)));
    EXPECT_EQ(document.pictures().size(), 2u);

    // Starting from a count of 0 matters here: the body ends at bk7, the count at bk16 is not
    // reached, and 0 gives no pictures.
    const ReportOutcome program = folder.buildFirst(report::ReportProfile::wordProgram(false));
    ASSERT_TRUE(program.ok) << program.text;
    EXPECT_EQ(program.notes,
              (std::vector<std::string>{missing, "The rest of the flicker body is left out after the missing bookmark bk7."}));
    document = *DocxReadBack::fromFile(folder.document());
    EXPECT_TRUE(document.textAfter("bk6")->starts_with(*block.value(6)));
    // The bookmark is still in the template, but the value must be missing, since bk8 comes after
    // the place where the body ended.
    EXPECT_FALSE(document.textAfter("bk8")->starts_with(*block.value(8)));
    EXPECT_EQ(document.pictures().size(), 0u);
}

// A template without the chart count's bookmark: the main program leaves
// out the caption but takes the count, and its pictures follow it; the Word
// report program ends the body there, before the count, which stays as it
// was.
TEST(WordReport, ATemplateWithoutTheChartCountsBookmark)
{
    const ReportFolder folder(golden("flicker_all_parameters.rpt"));
    removeBookmarks(folder, "F1000000", {"bk16"});
    struct BuilderCase {
        report::ReportProfile profile;
        std::int16_t countAfter;
        std::size_t pictures;
    };
    // Both start with a count of 1 and the file says 2. The main program takes the 2 and shows two
    // charts; the other ends its body before the count, keeps 1 and shows only the first chart.
    for (const BuilderCase& c : {BuilderCase{report::ReportProfile::inProcess(), 2, 2},
                                 BuilderCase{report::ReportProfile::wordProgram(false), 1, 1}}) {
        // Set anew in each round, since the build before it may have changed the count.
        std::int16_t count = 1;
        const ReportOutcome outcome = folder.build(c.profile, count);
        ASSERT_TRUE(outcome.ok) << outcome.text;
        // Only the first note is compared, as this is the one both profiles must give.
        EXPECT_EQ(outcome.notes.front(),
                  "The template HARLOZARNL_F1000000.docx has no bookmark bk16: its value \"2\" is left out.");
        EXPECT_EQ(count, c.countAfter);
        EXPECT_EQ(DocxReadBack::fromFile(folder.document())->pictures().size(), c.pictures);
    }
}

// A file that ends early gives the report of what it holds; the notes name
// the lines it lacks.
TEST(WordReport, AShortInputFileStillGivesItsReport)
{
    const std::string good = golden("harmonics_class_d_below_range.rpt");
    // Cuts right after a complete line, so bkb115 is the last value in the file, and phase c is
    // missing as a whole.
    const std::string cut = good.substr(0, good.find("bkb116 = "));
    const ReportFolder folder(cut);
    const ReportOutcome outcome = folder.build();
    ASSERT_TRUE(outcome.ok) << outcome.title << ": " << outcome.text;
    // One note for each block that lacks lines: the rest of phase b, 116 lines from 195 to 310,
    // and the whole of phase c, 151 lines from 311 to 461.
    EXPECT_EQ(outcome.notes,
              (std::vector<std::string>{"Lines 195 (bkb116) to 310 (bkb230) are missing: the file ends before them; "
                                        "nothing is typed for them.",
                                        "Lines 311 (bkc1) to 461 (bkc230) are missing: the file ends before them; "
                                        "nothing is typed for them."}));
    const DocxReadBack document = *DocxReadBack::fromFile(folder.document());
    EXPECT_EQ(document.faults(), std::vector<std::string>{});
    // The uncut text supplies the values that the short file cannot, so that the check for bkb116
    // can show its value is really absent.
    const ReportInputFile full = ReportInputFile::parse(good);
    EXPECT_TRUE(document.textAfter("bkb115")->starts_with(*full.blocks()[1].value(115)));
    EXPECT_FALSE(document.textAfter("bkb116")->starts_with(*full.blocks()[1].value(116)));
    EXPECT_TRUE(document.textAfter("bkc1")->starts_with("\r\n")) << "nothing typed in phase C's heading";
    // The search starts at the title of phase B, because the voltage table of phase A stands
    // before it and is complete.
    EXPECT_EQ(document.storyText(docx::Story::Main)->find("Harmonics V-rms", document.storyText(docx::Story::Main)->find("(Phase B")),
              std::string::npos);
    // The pictures are files of their own in the folder, so the charts of phase c appear although
    // its lines are missing.
    EXPECT_EQ(document.pictures().size(), 6u);

    // Cut inside a line: the line counts as missing when it does not fit.
    const ReportFolder insideALine(good.substr(0, good.find("bkb116 = ") + 3));
    const ReportOutcome cutInside = insideALine.build();
    ASSERT_TRUE(cutInside.ok) << cutInside.text;
    EXPECT_EQ(cutInside.notes.front(), "Line 195, the last of the file, has no line end: the file is cut short.");
}

// --- Bad inputs -----------------------------------------------------------

std::string withoutLine(std::string text, const std::string& line)
{
    // The 2 is for the line end, so no empty line remains. The line must be in the text, as erase
    // throws for a failed search.
    const std::size_t at = text.find(line + "\r\n");
    text.erase(at, line.size() + 2);
    return text;
}

struct BadCase {
    const char* what;
    // Runs after the folder is complete and before the build.
    std::function<void(ReportFolder&)> spoil;
    std::string expectedCause; // in the message text
    // A slash in the name asks the test to move the input file into a subfolder of that name.
    std::string inputName = "R-000123.rpt_runtime";
    // Cases that change only the folder keep this intact three-phase file, so the message can come
    // from nothing but their change.
    std::string inputText = golden("harmonics_class_d_below_range.rpt");
};

// Each case differs from a report that builds in one respect only. Removing one row or adding the
// start of a fourth block breaks the positions of the lines, and the message must then name a
// line.
std::vector<BadCase> badCases()
{
    const std::string good = golden("harmonics_class_d_below_range.rpt");
    return {
        {"missing_template", [](ReportFolder& f) { fs::remove(f.templates() / "HARLOZARNL_H3000000.docx"); },
         "HARLOZARNL_H3000000.docx"},
        {"missing_picture", [](ReportFolder& f) { fs::remove(f.picture("wmf_bot_b")); }, "R-000123.wmf_bot_b"},
        {"picture_of_no_known_format", [](ReportFolder& f) { writeFile(f.picture("wmf_top_c"), "GIF89a"); },
         "R-000123.wmf_top_c"},
        {"refused_footer", [](ReportFolder&) {}, "Footer \"Norvale V2.40.3\"", "R-000123.rpt_runtime",
         [&] {
             // 14 is the length of "Norvale HARLOL"; the version stays, so the footer reads as the
             // expected cause quotes it.
             std::string text = good;
             text.replace(text.find("Norvale HARLOL"), 14, "Norvale");
             return text;
         }()},
        {"table_of_38_rows", [](ReportFolder&) {}, "Line ", "R-000123.rpt_runtime",
         withoutLine(good, "\t7\t0.000\t0.000\tN/A\t0.000\tN/A\tPass")},
        {"extra_block", [](ReportFolder&) {}, "Line ", "R-000123.rpt_runtime",
         good + good.substr(good.find("bka1 = "), 200)},
        {"type_in_capitals", [](ReportFolder&) {}, "R-000123.RPT_RUNTIME", "R-000123.RPT_RUNTIME", good},
        {"no_type_in_the_name", [](ReportFolder&) {}, "R-000123.txt", "x.rpt_runtime/R-000123.txt", good},
        // Files far beyond what they hold, refused before they are read or
        // unpacked whole.
        {"template_that_unpacks_to_a_gigabyte",
         [](ReportFolder& f) {
             // 1024 stands for mebibytes: 1024 x 1048576 is the 1073741824 of the message. The
             // limit it names, 67108864, is 64 of them; a chart picture may have 16, which is
             // 16777216 bytes.
             writeFile(f.templates() / "HARLOZARNL_H3000000.docx", testing::zipBomb("word/document.xml", 1024));
         },
         "HARLOZARNL_H3000000.docx unpacks to 1073741824 bytes, more than the 67108864 a Word document may"},
        {"template_of_a_gigabyte",
         [](ReportFolder& f) { fs::resize_file(f.templates() / "HARLOZARNL_H3000000.docx", 1u << 30); },
         "HARLOZARNL_H3000000.docx holds 1073741824 bytes, more than the 67108864 a Word document may"},
        {"picture_claiming_a_huge_size",
         [](ReportFolder& f) { writeFile(f.picture("wmf_bot_a"), testing::pngClaiming(100000, 100000)); },
         "R-000123.wmf_bot_a claims 100000 x 100000 pixels"},
        {"picture_of_a_gigabyte",
         [](ReportFolder& f) { fs::resize_file(f.picture("wmf_top_b"), 1u << 30); },
         "R-000123.wmf_top_b holds 1073741824 bytes, more than the 16777216 a chart picture may"},
    };
}

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.what; }

class BadInput : public ::testing::TestWithParam<BadCase> {};

// Builds with one disturbed file and checks that the folder is afterwards exactly as it was, with
// the old document in it.
TEST_P(BadInput, GivesAMessageNamingTheCauseAndNoNewDocument)
{
    const BadCase& c = GetParam();
    // The constructor gets the bare file name, since the fixture makes no subfolders inside the
    // report folder.
    ReportFolder folder(c.inputText, fs::path(c.inputName).filename().string());
    fs::path input = folder.input();
    // In "x.rpt_runtime/R-000123.txt" the ending stands in the folder's name only. A check that
    // searched the whole path for it would accept this file by mistake.
    if (c.inputName.find('/') != std::string::npos) {
        // A folder whose name holds ".rpt_".
        const fs::path inside = folder.reports() / fs::path(c.inputName).parent_path();
        fs::create_directories(inside);
        fs::rename(input, inside / input.filename());
        input = inside / input.filename();
    }
    // An earlier document is put in place so that a build that writes before it has checked its
    // inputs shows up as changed bytes.
    writeFile(folder.document(), "old document");
    c.spoil(folder);
    // The list is taken after the old document was written and the files were spoiled; taken
    // earlier it would differ because of the test itself.
    const std::vector<std::string> before = folder.names();

    const ReportOutcome outcome = create_word_report(input, folder.templates(), BuildTime);

    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.text.find(c.expectedCause), std::string::npos) << outcome.text;
    EXPECT_EQ(readWholeFile(folder.document()), "old document");
    EXPECT_EQ(folder.names(), before); // nothing made, nothing deleted
}

// The table is built while the tests are being registered, before the first one runs, so the
// golden file has to be readable by then.
INSTANTIATE_TEST_SUITE_P(Table, BadInput, ::testing::ValuesIn(badCases()),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(WordReport, AReadOnlyOutputFolderGivesAMessageAndKeepsTheOldDocument)
{
    // Root is not held back by file permissions, so the build would succeed and the test would say
    // nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const ReportFolder folder(golden("harmonics_steady_state.rpt"));
    writeFile(folder.document(), "old document");
    // Read and execute still let the builder open the input file and the pictures; only creating
    // or replacing a file in the folder fails. That brings the failure to the saving step.
    fs::permissions(folder.reports(), fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    const ReportOutcome outcome = folder.build();
    // The rights come back before the checks, so the folder can be read and removed again whatever
    // they find.
    fs::permissions(folder.reports(), fs::perms::owner_all, fs::perm_options::replace);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.title, "Fail to Save Document");
    EXPECT_NE(outcome.text.find(folder.document().string()), std::string::npos);
    // The old document has to survive a failed save with its content whole.
    EXPECT_EQ(readWholeFile(folder.document()), "old document");
}

// A template that is not there, or is no regular file, cannot be copied,
// and the system says why; one that is there but damaged fails where the
// document is opened.
TEST(WordReport, AMissingAndADamagedTemplateAreToldApart)
{
    const fs::path name = "HARLOZARNL_H3000000.docx";
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
        const char* title;
        const char* cause;
    } cases[] = {
        {"missing", [](const fs::path& file) { fs::remove(file); }, "Fail to Copy File", "No such file or directory"},
        {"damaged", [](const fs::path& file) { writeFile(file, "PK\x03\x04 cut short"); },
         "Fail to Activate Document", "no Word document"},
        {"a FIFO", [](const fs::path& file) { ASSERT_TRUE(testing::plantFifo(file)); }, "Fail to Copy File",
         "it is a FIFO, not a regular file"},
    };
    // Each round has a folder of its own, so the damage of one case does not reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReportFolder folder(golden("harmonics_class_d_below_range.rpt"));
        c.spoil(folder.templates() / name);
        // Set after the template was spoiled, so that it watches the file the build will meet.
        // Opening a FIFO that has no writer would normally block the reader, and the build would
        // hang instead of failing.
        testing::FifoWatch watch(folder.templates() / name);
        const ReportOutcome outcome = folder.build();
        EXPECT_FALSE(watch.readerWaited()) << "the template was waited on";
        EXPECT_FALSE(outcome.ok);
        // The title tells the stage: a missing file and a FIFO fail while the template is copied,
        // a damaged file when the copy is opened as a document.
        EXPECT_EQ(outcome.title, c.title);
        EXPECT_NE(outcome.text.find(c.cause), std::string::npos) << outcome.text;
        EXPECT_NE(outcome.text.find((folder.templates() / name).string()), std::string::npos) << outcome.text;
        // A failed build must leave no half-made copy of the template under the report's name.
        EXPECT_FALSE(fs::exists(folder.document()));
    }
}

TEST(WordReport, AnEmptyPathBuildsNothing)
{
    // With an empty input path there is no name to derive the document's from. The call must
    // return a failure with some text and not throw; the wording is left open.
    const ReportOutcome outcome = create_word_report("", "/nonexistent", BuildTime);
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.text.empty());
}

} // namespace
} // namespace harlo
