/*
 * Parses report files built in memory and checks what ReportInputFile makes of them: header, phase
 * blocks, notes and error. makeFile() turns a block shape of ReportLayout into lines, a test
 * alters some of them, and bytes() joins them for parse(). A line that does not fit has to fail
 * the file with an exact message and no blocks, while a file that ends early, once past its fourth
 * body line, is read with notes on what it lacks. Line numbers in the messages count from 1, one
 * more than the index in FileLines::lines.
 */
#include "ReportInputFile.h"
#include "CaseName.h"
#include "ReportLayout.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

namespace harlo::report {
namespace {

// A file made line by line from the layout, each key's value naming its key
// and each table row its place, so that a value read at the wrong place
// shows.
struct FileLines {
    std::vector<std::string> lines;

    std::string bytes() const
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        return text;
    }
    // Gives the first match. Callers end a key with a space, because "bk2" alone would match "bk20
    // = ..." as well.
    std::size_t indexOf(const std::string& prefix) const
    {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].starts_with(prefix))
                return i;
        ADD_FAILURE() << prefix << " is not in the file";
        return 0;
    }
};

FileLines makeFile(int category, int phases, const std::vector<LineForm>& shape)
{
    FileLines file;
    file.lines = {"Version.major = 2",   "Version.minor = 40", "Customer_Line1 = Lab one", "Customer_Line2 = ",
                  "Footer = Norvale HARLOL V2.40.3", "Test Category = " + std::to_string(category),
                  "Phase = " + std::to_string(phases), ""};
    for (int phase = 0; phase < phases; ++phase) {
        // Empty for a single phase, which gives keys such as bk35; with three phases the letters
        // give bka35, bkb35 and bkc35.
        const std::string letter = ReportLayout::phaseLetter(phases, phase);
        // Counts on through the tables of a block and starts again with each phase, so after a
        // first table of 39 rows the second begins at 40.
        int row = 0;
        for (const LineForm& form : shape) {
            if (form.kind == LineForm::Kind::TableRow) {
                file.lines.push_back("\t" + letter + std::to_string(++row) + "\tcell");
            } else {
                const std::string key = ReportLayout::key(letter, form.bookmark);
                // Key 5 is left empty in each block, so that an empty value can be told from a
                // missing key.
                file.lines.push_back(key + " = " + (form.bookmark == 5 ? "" : "value of " + key));
            }
        }
    }
    return file;
}

TEST(ReportInputFileTest, ReadsTheHeaderAndEachShapeOfBlock)
{
    struct Case {
        int category;
        int phases;
        std::vector<LineForm> shape;
    };
    const Case cases[] = {
        {1, 1, ReportLayout::harmonicsBlock(false, true)},  {0, 3, ReportLayout::harmonicsBlock(false, false)},
        {1, 3, ReportLayout::harmonicsBlock(true, true)},   {2, 1, ReportLayout::flickerBlock(false)},
        {2, 3, ReportLayout::flickerBlock(true)},
    };
    for (const Case& c : cases) {
        const ReportInputFile file = ReportInputFile::parse(makeFile(c.category, c.phases, c.shape).bytes());
        ASSERT_TRUE(file.ok()) << file.error();
        EXPECT_EQ(file.header().versionMajor, "2");
        EXPECT_EQ(file.header().customerLine1, "Lab one");
        EXPECT_EQ(file.header().customerLine2, "");
        EXPECT_EQ(file.header().footer, "Norvale HARLOL V2.40.3");
        EXPECT_EQ(file.header().testCategory, c.category);
        ASSERT_EQ(file.blocks().size(), static_cast<std::size_t>(c.phases));
        for (const ReportBlock& block : file.blocks()) {
            EXPECT_EQ(block.value(1), "value of " + ReportLayout::key(block.phaseLetter, 1));
            EXPECT_EQ(block.value(5), "");
            // None of these shapes has key 128: an absent key gives nullopt, where the empty key 5
            // gives an empty text.
            EXPECT_EQ(block.value(128), std::nullopt);
            std::size_t rows = 0;
            for (const LineForm& form : c.shape)
                rows += form.kind == LineForm::Kind::TableRow;
            // Has to stop the test on a mismatch, because back() of an empty tableRows would be
            // undefined.
            ASSERT_EQ(block.tableRows.size(), rows);
            if (rows > 0) {
                EXPECT_EQ(block.tableRows.back(), "\t" + block.phaseLetter + std::to_string(rows) + "\tcell");
            }
        }
    }
}

TEST(ReportInputFileTest, ValuesStayInWindows1252Characters)
{
    FileLines lines = makeFile(2, 1, ReportLayout::flickerBlock(false));
    // In Windows-1252 the byte B5 is the micro sign, which comes back as the UTF-8 bytes C2 B5.
    // The literal is split because C is a hexadecimal digit and would be taken into the escape.
    lines.lines[lines.indexOf("bk2 ")] = "bk2 = Lampe \xB5" "C";
    const ReportInputFile file = ReportInputFile::parse(lines.bytes());
    ASSERT_TRUE(file.ok()) << file.error();
    EXPECT_EQ(file.blocks()[0].value(2), "Lampe \xC2\xB5" "C");
}

// Each fault of the layout is refused and named by its line (from 1), with
// why the line does not fit.
struct BadFile {
    const char* what;
    void (*spoil)(FileLines&);
    std::string reason;
};

// The range is that of a signed 16-bit number. Text that is no number, an empty value and a number
// outside the range share this message.
std::string notAWholeNumber(const std::string& line, const std::string& key, const std::string& value)
{
    return "Line " + line + ": " + key + " must be a whole number from -32768 to 32767, not \"" + value + "\".";
}

// For a whole number within 16 bits that is no phase count; the line is fixed, as Phase is the
// seventh.
std::string phaseRefused(const std::string& value, const std::string& why)
{
    return "Line 7: Phase must be 1, 2 or 3, not \"" + value + "\": " + why;
}

// Both constants have to stand above BadFiles: its reasons are built from them at start-up, and
// objects of one source file are initialised in the order of their definition.
const std::string NoPhase = "the report would hold no phase of the test.";
const std::string EndsInsideTheHeader = "the file ends inside its header.";

const BadFile BadFiles[] = {
    {"38-row table",
     [](FileLines& f) { f.lines.erase(f.lines.begin() + static_cast<std::ptrdiff_t>(f.indexOf("bka123 ") - 1)); },
     "Line 89: a table line was expected, not \"bka123 = value of bka123\"."},
    {"key of the wrong phase", [](FileLines& f) { f.lines[f.indexOf("bkb7 ")] = "bka7 = x"; },
     "Line 166: the key bkb7 was expected, not \"bka7 = x\"."},
    // The eighth line is skipped whatever it holds: here the first key.
    {"missing empty line", [](FileLines& f) { f.lines.erase(f.lines.begin() + 7); },
     "Line 9: the key bka1 was expected, not \"bka2 = value of bka2\"."},
    {"Phase 0", [](FileLines& f) { f.lines[6] = "Phase = 0"; }, phaseRefused("0", NoPhase)},
    {"Phase -1", [](FileLines& f) { f.lines[6] = "Phase = -1"; }, phaseRefused("-1", NoPhase)},
    {"Phase 4", [](FileLines& f) { f.lines[6] = "Phase = 4"; },
     phaseRefused("4", "there is no phase beyond A, B and C.")},
    {"Phase beyond 16 bits", [](FileLines& f) { f.lines[6] = "Phase = 65537"; },
     notAWholeNumber("7", "Phase", "65537")},
    {"Phase no number", [](FileLines& f) { f.lines[6] = "Phase = three"; }, notAWholeNumber("7", "Phase", "three")},
    {"Test Category no number", [](FileLines& f) { f.lines[5] = "Test Category = flicker"; },
     notAWholeNumber("6", "Test Category", "flicker")},
    {"Version.major no number", [](FileLines& f) { f.lines[0] = "Version.major = two"; },
     notAWholeNumber("1", "Version.major", "two")},
    {"Version.minor empty", [](FileLines& f) { f.lines[1] = "Version.minor = "; },
     notAWholeNumber("2", "Version.minor", "")},
    {"ends inside the header", [](FileLines& f) { f.lines.resize(6); }, "Line 7: " + EndsInsideTheHeader},
    {"ends before the skipped line", [](FileLines& f) { f.lines.resize(7); }, "Line 8: " + EndsInsideTheHeader},
    {"ends before the fourth body line", [](FileLines& f) { f.lines.resize(11); },
     "Line 12: the file ends here, before its fourth body line; the first four choose the template."},
    {"a line after the last block", [](FileLines& f) { f.lines.push_back("bkc1 = x"); },
     "Line 462: the last phase block has ended, but \"bkc1 = x\" follows."},
    {"a key line in place of a table row", [](FileLines& f) { f.lines[f.indexOf("\ta1\t")] = "bka1 = x"; },
     "Line 51: a table line was expected, not \"bka1 = x\"."},
};

void PrintTo(const BadFile& f, std::ostream* os)
{
    *os << f.what;
}

class ReportInputFileRefusalTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(ReportInputFileRefusalTest, NamesTheLineThatDoesNotFit)
{
    // A three-phase present-edition harmonics file: 8 header lines and
    // three blocks of 151 lines.
    FileLines lines = makeFile(1, 3, ReportLayout::harmonicsBlock(false, true));
    // Shows that the file is accepted before it is spoiled, so the error below comes from that one
    // change.
    ASSERT_TRUE(ReportInputFile::parse(lines.bytes()).ok());
    GetParam().spoil(lines);
    const ReportInputFile file = ReportInputFile::parse(lines.bytes());
    EXPECT_FALSE(file.ok());
    EXPECT_EQ(file.error(), GetParam().reason);
    EXPECT_TRUE(file.blocks().empty());
}

// The descriptions hold spaces and signs, which a googletest name may not, so caseName has to give
// names that are valid and still distinct.
INSTANTIATE_TEST_SUITE_P(Faults, ReportInputFileRefusalTest, ::testing::ValuesIn(BadFiles),
                         [](const auto& info) { return testing::caseName(info.param.what); });

// The header is read by position, as both builders have always read it: the
// values after " = " whatever the keys, a line without " = " from its third
// character, the line after the header skipped whatever it holds. A Phase
// of 2 gives the blocks of phases A and B, a Test Category from 2 on a
// flicker report, one below 0 a harmonics report. The versions and the
// footer are read whatever the case.
struct HeaderCase {
    const char* what;
    int category;
    int phases;
    void (*change)(FileLines&);
    const char* customerLine1;
    const char* customerLine2;
};

// With the two customer lines swapped, the empty one comes first and "Lab one" is read as the
// second. The Phase 2 and Test Category cases change nothing, as makeFile has already written
// those numbers.
const HeaderCase HeaderCases[] = {
    {"keys of other names", 1, 3,
     [](FileLines& f) {
         // Seven, because the eighth line is empty and has no key to replace.
         for (std::string& line : std::span(f.lines).first(7))
             line.replace(0, line.find(" = "), "Key");
     },
     "Lab one", ""},
    {"keys out of order", 1, 1, [](FileLines& f) { std::swap(f.lines[2], f.lines[3]); }, "", "Lab one"},
    {"lines without their separator", 2, 1,
     [](FileLines& f) {
         // The first two characters are dropped, so "C:Lab two" gives "Lab two".
         f.lines[2] = "C:Lab two";
         // Shorter than three characters, so the value is empty.
         f.lines[3] = "x";
     },
     "Lab two", ""},
    {"a line after the header that is not empty", 0, 3, [](FileLines& f) { f.lines[7] = "Body follows"; }, "Lab one",
     ""},
    {"Phase 2", 1, 2, [](FileLines&) {}, "Lab one", ""},
    {"Test Category 3", 3, 3, [](FileLines&) {}, "Lab one", ""},
    {"Test Category -1", -1, 1, [](FileLines&) {}, "Lab one", ""},
};

void PrintTo(const HeaderCase& c, std::ostream* os)
{
    *os << c.what;
}

class ReportHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ReportHeaderTest, IsReadByPosition)
{
    const HeaderCase& c = GetParam();
    const bool flicker = c.category >= 2;
    FileLines lines =
        makeFile(c.category, c.phases, flicker ? ReportLayout::flickerBlock(false) : ReportLayout::harmonicsBlock(false, true));
    c.change(lines);
    const ReportInputFile file = ReportInputFile::parse(lines.bytes());
    ASSERT_TRUE(file.ok()) << file.error();
    const ReportHeader& header = file.header();
    EXPECT_EQ(header.versionMajor, "2");
    EXPECT_EQ(header.versionMinor, "40");
    EXPECT_EQ(header.customerLine1, c.customerLine1);
    EXPECT_EQ(header.customerLine2, c.customerLine2);
    EXPECT_EQ(header.footer, "Norvale HARLOL V2.40.3");
    EXPECT_EQ(header.testCategory, c.category);
    EXPECT_EQ(header.phaseCount, c.phases);
    EXPECT_EQ(header.flicker(), flicker);
    EXPECT_TRUE(file.notes().empty());
    ASSERT_EQ(file.blocks().size(), static_cast<std::size_t>(c.phases));
    const char* letters[] = {"a", "b", "c"};
    for (std::size_t phase = 0; phase < file.blocks().size(); ++phase) {
        const ReportBlock& block = file.blocks()[phase];
        EXPECT_EQ(block.phaseLetter, c.phases == 1 ? "" : letters[phase]);
        // parse is told no shape and has to find from the body the one the file was made with.
        EXPECT_EQ(block.shape, flicker ? ReportLayout::flickerBlock(false) : ReportLayout::harmonicsBlock(false, true));
        EXPECT_EQ(block.value(20), "value of " + ReportLayout::key(block.phaseLetter, 20));
    }
}

INSTANTIATE_TEST_SUITE_P(Headers, ReportHeaderTest, ::testing::ValuesIn(HeaderCases),
                         [](const auto& info) { return testing::caseName(info.param.what); });

// A file that ends early is read as far as it goes; the notes name the
// lines of each block that the file lacks, by number and key.
TEST(ReportInputFileTest, ReadsAShortFileAsFarAsItGoes)
{
    FileLines lines = makeFile(1, 3, ReportLayout::harmonicsBlock(false, true));
    lines.lines.resize(lines.indexOf("bkb1 ") - 1); // phase A without its last line
    const ReportInputFile file = ReportInputFile::parse(lines.bytes());
    ASSERT_TRUE(file.ok()) << file.error();
    ASSERT_EQ(file.blocks().size(), 3u);
    const ReportBlock& a = file.blocks()[0];
    // A whole block has 73 key lines and 78 table rows, 151 in all; phase A lost one key line.
    EXPECT_EQ(a.keyLines.size(), 72u);
    EXPECT_EQ(a.tableRows.size(), 78u);
    EXPECT_EQ(a.value(229), "value of bka229");
    EXPECT_EQ(a.value(230), std::nullopt);
    EXPECT_EQ(a.shape, ReportLayout::harmonicsBlock(false, true));
    // All three blocks exist because the header's Phase says 3; those the file never reaches are
    // empty but keep their letter.
    EXPECT_TRUE(file.blocks()[1].keyLines.empty());
    EXPECT_EQ(file.blocks()[2].phaseLetter, "c");
    EXPECT_EQ(file.notes(),
              (std::vector<std::string>{
                  "Line 159 (bka230) is missing: the file ends before it; nothing is typed for it.",
                  "Lines 160 (bkb1) to 310 (bkb230) are missing: the file ends before them; nothing is typed for them.",
                  "Lines 311 (bkc1) to 461 (bkc230) are missing: the file ends before them; nothing is typed for them."}));
}

// A last line without its line end is read when it fits, and counts as
// missing when it is cut inside its key; either way the notes say so.
TEST(ReportInputFileTest, ALastLineCutShort)
{
    const std::string bytes = makeFile(2, 1, ReportLayout::flickerBlock(false)).bytes();
    // Takes off CR, LF and "k35", which leaves "value of b".
    const ReportInputFile insideTheValue = ReportInputFile::parse(bytes.substr(0, bytes.size() - 5));
    ASSERT_TRUE(insideTheValue.ok()) << insideTheValue.error();
    EXPECT_EQ(insideTheValue.blocks()[0].value(35), "value of b");
    EXPECT_EQ(insideTheValue.notes(),
              std::vector<std::string>{"Line 43, the last of the file, has no line end: the file is cut short."});

    // Leaves "bk3" as the last line. That is a key elsewhere in the block, but not the bk35 due
    // here, so the line counts as missing and 34 of the 35 keys are read.
    const ReportInputFile insideTheKey = ReportInputFile::parse(bytes.substr(0, bytes.find("bk35 = ") + 3));
    ASSERT_TRUE(insideTheKey.ok()) << insideTheKey.error();
    EXPECT_EQ(insideTheKey.blocks()[0].keyLines.size(), 34u);
    EXPECT_EQ(insideTheKey.notes(),
              (std::vector<std::string>{
                  "Line 43, the last of the file, has no line end: the file is cut short.",
                  "Line 43 (bk35) is missing: the file ends before it; nothing is typed for it."}));
}

TEST(ReportInputFileTest, AKeyLineEndingRightAfterItsEqualsSignIsEmpty)
{
    FileLines lines = makeFile(2, 1, ReportLayout::flickerBlock(false));
    // Without the space after the equals sign the line lacks the full " = " separator, yet it has
    // to be taken as key bk7 with an empty value.
    lines.lines[lines.indexOf("bk7 ")] = "bk7 =";
    const ReportInputFile file = ReportInputFile::parse(lines.bytes());
    ASSERT_TRUE(file.ok()) << file.error();
    EXPECT_EQ(file.blocks()[0].value(7), "");
}

// A harmonics file of a 1.x program that reports the third harmonic: read
// by position, each key as the file names it.
FileLines ih3File(int phases, bool tableKey)
{
    FileLines file = makeFile(1, phases, ReportLayout::ih3Block(tableKey));
    // The Footer is what lets the file through: with a V2 footer the same lines are refused.
    file.lines[4] = "Footer = Norvale HARLOL V1.7.2";
    for (int phase = 0; phase < phases; ++phase) {
        const std::string letter = ReportLayout::phaseLetter(phases, phase);
        file.lines[file.indexOf(ReportLayout::key(letter, 1) + " ")] =
            ReportLayout::key(letter, 1) + " = Class C per A-14 (Run time)";
        file.lines[file.indexOf(ReportLayout::key(letter, 124) + " ")] =
            ReportLayout::key(letter, 124) + " = I_h3 = 82.1 %";
        // Without the table key the 26 keys hold no key 123.
        if (!tableKey)
            file.lines[file.indexOf(ReportLayout::key(letter, 123) + " ")] = "THC_line = ";
    }
    return file;
}

TEST(ReportInputFileTest, ReadsTheThirdHarmonicFilesOfThe1xProgramsByPosition)
{
    for (const bool tableKey : {true, false}) {
        for (const int phases : {1, 3}) {
            SCOPED_TRACE(std::to_string(phases) + (tableKey ? " phases with the table key" : " phases"));
            FileLines lines = ih3File(phases, tableKey);
            // A key of the file's own, which no layout of today has.
            lines.lines[lines.indexOf(ReportLayout::key(ReportLayout::phaseLetter(phases, 0), 226) + " ")] =
                "Ih3_note = within the limit";
            const ReportInputFile file = ReportInputFile::parse(lines.bytes());
            ASSERT_TRUE(file.ok()) << file.error();
            EXPECT_TRUE(file.ih3Layout());
            EXPECT_TRUE(file.notes().empty());
            ASSERT_EQ(file.blocks().size(), static_cast<std::size_t>(phases));
            for (const ReportBlock& block : file.blocks()) {
                EXPECT_EQ(block.shape, ReportLayout::ih3Block(tableKey));
                EXPECT_EQ(block.keyLines.size(), tableKey ? 77u : 76u);
                // The 39 rows of current come first, so the voltage table starts with row 40.
                EXPECT_EQ(block.rows(LineForm::Table::CurrentHarmonics).size(), 39u);
                EXPECT_EQ(block.rows(LineForm::Table::VoltageHarmonics).front(), "\t" + block.phaseLetter + "40\tcell");
                // Read by place and not by bookmark, since the file may name its keys in its own
                // way.
                EXPECT_EQ(block.valueAt(0), "Class C per A-14 (Run time)");
            }
            // The renamed line moves up by one place where the table key before it is left out.
            EXPECT_EQ(file.blocks()[0].keyLines[tableKey ? 72 : 71],
                      (std::pair<std::string, std::string>{"Ih3_note", "within the limit"}));
        }
    }
    // Without the 1.x Footer the same file fits no layout of today.
    FileLines lines = ih3File(1, true);
    lines.lines[4] = "Footer = Norvale HARLOL V2.40.3";
    EXPECT_FALSE(ReportInputFile::parse(lines.bytes()).ok());
}

TEST(ReportInputFileTest, AShort1xThirdHarmonicFileNamesItsMissingLinesByPlace)
{
    FileLines lines = ih3File(1, true);
    // The file has 8 + 77 + 78 = 163 lines, so the last three are 161 to 163. Their keys would be
    // the file's own and cannot be known once cut off, hence "a key line" in the note.
    lines.lines.resize(lines.lines.size() - 3);
    const ReportInputFile file = ReportInputFile::parse(lines.bytes());
    ASSERT_TRUE(file.ok()) << file.error();
    EXPECT_EQ(file.notes(), std::vector<std::string>{"Lines 161 (a key line) to 163 (a key line) are missing: the "
                                                     "file ends before them; nothing is typed for them."});
}

TEST(ReportInputFileTest, AMissingFileIsAnError)
{
    const ReportInputFile file = ReportInputFile::read("/nonexistent/R-000001.rpt_runtime");
    EXPECT_FALSE(file.ok());
    EXPECT_NE(file.error().find("cannot be read"), std::string::npos);
}

} // namespace
} // namespace harlo::report
