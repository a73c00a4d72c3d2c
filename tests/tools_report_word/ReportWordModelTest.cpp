/*
 * Drives ReportWordModel without a window and checks what it leaves on disk, in its label, in the
 * scripted prompt and in the settings. With a path, start does the whole job and returns an exit
 * code; with an empty path it returns nothing, and fileSelected, generateClicked and tick carry
 * the work on in that order. A wrong file type given to start also returns nothing, as the window
 * then waits to be closed. The fixture makes a new program folder for each test, so a test may
 * spoil templates, pictures or settings. Answers are queued in the prompt before the call that
 * asks for them.
 */
#include "Docx.h"
#include "DocxReadBack.h"
#include "ReportWordFixture.h"
#include "ReportTemplates.h"
#include "ReportWordModel.h"
#include "Settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace harlo {
namespace {

namespace fs = std::filesystem;
using docx::DocxReadBack;
using testing::Waiting;
using testing::solidPng;

const std::string WrongType = ReportWordModel::WrongType;

// The model with hooks that note what it asked for: the labels shown, the
// pumps, the end of the program.
class ReportWordModelTest : public testing::ReportWordFixture {
protected:
    // The hooks capture this and use members declared below the model, so they must not run before
    // the fixture is fully constructed.
    ReportWordModel model{ReportWordModel::Hooks{[this] { labels.push_back(model.label()); }, [this] { ++pumps; },
                                                 [this] { ++finishes; }}};
    std::vector<std::string> labels;
    int pumps = 0;
    int finishes = 0;

    // True when either button is enabled, so a false result proves both disabled, while a true one
    // does not tell which is on.
    bool buttonsEnabled() const { return model.command1Enabled() || model.command2Enabled(); }
    // Reads the stored status back; "unset" is the fallback given to the store, so that result
    // means no status was written.
    static std::string reportStatus()
    {
        return Settings::get("Norvale", "HARLOZARNL Settings", "Report Status", "unset").toStdString();
    }
};

// --- From the command line ------------------------------------------------

struct PageCase {
    // Ends up in the test's name, so letters, digits and underscores only.
    const char* what;
    const char* defaults;
    bool voltagePage;
};

void PrintTo(const PageCase& c, std::ostream* out) { *out << c.what; }

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class CommandLine : public ReportWordModelTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(CommandLine, MakesTheDocumentInBoldWithTheVoltagePageAsTheDefaultsAsk)
{
    writeDefaults(GetParam().defaults);
    // Stands at the target path, so the checks of the document's content below hold only if the
    // run replaced it.
    writeFile(document(), "old document");
    const fs::path input = putReport("harmonics_class_a_rule200.rpt");

    EXPECT_EQ(model.start(input.string()), 0);

    EXPECT_TRUE(prompt().records().empty());
    EXPECT_EQ(labels.front(), Waiting);
    EXPECT_GE(pumps, 1); // the label is shown before the work
    EXPECT_FALSE(buttonsEnabled());
    EXPECT_EQ(finishes, 0); // the caller ends the program with the exit code
    EXPECT_FALSE(model.countdownRunning());
    const std::optional<DocxReadBack> made = DocxReadBack::fromFile(document());
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->faults(), std::vector<std::string>{});
    // These two values must each be a single bold run without underline; bk2 below is the
    // counter-check that bold is not simply applied everywhere.
    for (const char* key : {"bk15", "bk16"}) {
        const std::vector<DocxReadBack::Run> runs = made->runsAfter(key);
        ASSERT_EQ(runs.size(), 1u) << key;
        EXPECT_TRUE(runs[0].bold) << key;
        EXPECT_FALSE(runs[0].underline) << key;
    }
    EXPECT_FALSE(made->runsAfter("bk2").at(0).bold);
    const std::string text = *made->storyText(docx::Story::Main);
    // Compared with the flag in both directions: the heading and the bookmarks bk201 and bk222
    // must be there when the page is asked for and gone when it is not. The no_key case shows that
    // a defaults file without the key means no page.
    EXPECT_EQ(text.find("Harmonics V-rms") != std::string::npos, GetParam().voltagePage);
    EXPECT_EQ(made->hasBookmark("bk201"), GetParam().voltagePage);
    EXPECT_EQ(made->hasBookmark("bk222"), GetParam().voltagePage);
    EXPECT_TRUE(made->hasBookmark("bk229")); // the frequency stays on the first page
    EXPECT_EQ(reportStatus(), "0");
}

INSTANTIATE_TEST_SUITE_P(Pages, CommandLine,
                         ::testing::Values(PageCase{"voltage_page_on", "VOLTAGEPAGE = 1\r\n", true},
                                           PageCase{"voltage_page_off", "VOLTAGEPAGE = 0\r\n", false},
                                           PageCase{"no_key", "Current limit = 16\r\n", false}),
                         [](const auto& info) { return std::string(info.param.what); });

// The document of a wrong type is never made, and nothing is deleted; the
// window shows why and waits to be closed, which ends the program with 1.
TEST_F(ReportWordModelTest, AWrongTypeFromTheCommandLineDeletesNothingAndWaits)
{
    fs::create_directories(reports() / "old.rpt_runs");
    // The first name differs from an accepted ending only in its capitals, so the ending is
    // matched by case. The third lies in a folder whose own name resembles an accepted ending,
    // which must not make up for the .txt of the file.
    const std::string inputs[] = {"R-000123.RPT_RUNTIME", "R-000123.txt", "old.rpt_runs/R-000123.txt"};
    for (const std::string& name : inputs) {
        SCOPED_TRACE(name);
        writeFile(document(), "old document");
        const fs::path input = putReport("harmonics_steady_state.rpt", name);
        // Listed after the input and its pictures are written, so any difference afterwards comes
        // from start. The list holds names only, hence the separate check of the old document's
        // content.
        const std::vector<std::string> before = reportFiles();

        EXPECT_EQ(model.start(input.string()), std::nullopt);

        EXPECT_EQ(model.label(), WrongType);
        EXPECT_FALSE(buttonsEnabled());
        EXPECT_EQ(reportFiles(), before);
        EXPECT_EQ(readWholeFile(document()), "old document");
        EXPECT_EQ(model.exitCode(), 1);
    }
    EXPECT_TRUE(prompt().records().empty());
    EXPECT_EQ(reportStatus(), "unset");
}

TEST_F(ReportWordModelTest, AFailedBuildFromTheCommandLineIsToldOnceAndGivesOne)
{
    const fs::path input = putReport("harmonics_steady_state.rpt");
    // putReport writes the full set of pictures, so the one to be missed has to be removed after
    // it.
    fs::remove(reports() / "R-000123.wmf_bot");
    writeFile(document(), "old document");
    // One answer is queued and one record expected: the failure is told a single time, and start
    // returns 1 itself instead of leaving the window to wait.
    prompt().answer(PromptAnswer::Ok);

    EXPECT_EQ(model.start(input.string()), 1);

    ASSERT_EQ(prompt().records().size(), 1u);
    EXPECT_EQ(prompt().records()[0].title, "Fail to Activate Document");
    EXPECT_TRUE(prompt().records()[0].text.contains("R-000123.wmf_bot"));
    EXPECT_EQ(readWholeFile(document()), "old document");
    EXPECT_EQ(reportStatus(), "unset");
}

// A report status that cannot be written: "Fail to copy file", and the
// program ends as after a failed report, from the command line and from the
// window; the document itself stands.
TEST_F(ReportWordModelTest, AReportStatusThatCannotBeWrittenIsToldAndGivesOne)
{
    // A folder where the settings file belongs.
    fs::create_directories(Settings::filePath("Norvale").toStdString());
    prompt().answer(PromptAnswer::Ok);
    EXPECT_EQ(model.start(putReport("harmonics_steady_state.rpt").string()), 1);
    ASSERT_EQ(prompt().records().size(), 1u);
    EXPECT_EQ(prompt().records()[0].text, "Fail to copy file");
    EXPECT_TRUE(fs::exists(document()));

    // A second model for the way through the window, with its first two hooks left empty. It
    // shares the prompt and the finishes counter with the first run: the records therefore grow
    // from 1 to 2, while finishes reaches 1 through this model alone, since start reports its end
    // by return value.
    ReportWordModel manual{ReportWordModel::Hooks{{}, {}, [this] { ++finishes; }}};
    manual.start("");
    manual.fileSelected(putReport("harmonics_steady_state.rpt").string());
    prompt().answer(PromptAnswer::Ok);
    manual.generateClicked();
    ASSERT_EQ(prompt().records().size(), 2u);
    EXPECT_EQ(prompt().records()[1].text, "Fail to copy file");
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(manual.countdownRunning());
    EXPECT_EQ(manual.exitCode(), 1);
}

// --- What a report lacks ---------------------------------------------------

// A copy of the program's template without a bookmark, as a lab's own
// template may be.
void removeBookmark(const std::string& templateId, const std::string& name)
{
    // This is the template in the test's own program folder, which the fixture's constructor has
    // prepared, so spoiling it does not reach other tests.
    const fs::path file =
        Paths::inProgram(Paths::ReportTemplatesFolder) / report::ReportTemplates::fileName(false, templateId);
    // The whole template is in memory before the stream below opens the same file and truncates
    // it. Giving one name as both ends takes out that bookmark itself.
    docx::Docx document = *docx::Docx::fromBytes(*readWholeFile(file));
    // ASSERT_TRUE needs a void function and returns from this helper only; the calling test goes
    // on, with the template unchanged.
    ASSERT_TRUE(document.removeBetweenBookmarks(name, name)) << name;
    std::ofstream(file, std::ios::binary) << document.bytes();
}

// Keeps what stands before the first occurrence of line: "a\nbk20 = 3\n" cut at "bk20 = " leaves
// "a\n".
std::string cutBefore(std::string text, const std::string& line)
{
    // The line must occur in the text. Otherwise find gives npos and resize throws
    // std::length_error, which fails the test instead of passing an uncut file on.
    text.resize(text.find(line));
    return text;
}

// One way to spoil a report: input edits the golden text, spoilTemplate edits the template, and
// the one not wanted does nothing. The exit code also picks the set of checks, 1 for a refused
// harmonics report and 0 for a flicker report made in part.
struct GapCase {
    const char* what;
    const char* golden;
    std::function<std::string(std::string)> input;
    std::function<void()> spoilTemplate;
    int exitCode;
    // Compared as the start of the message, but searched for anywhere in the standard error text.
    std::string said; // in the message, or without one on standard error
    // The flicker pictures of the document: by the chart count the body
    // read before it ended, none when it ended before the count.
    std::vector<std::string> pictures = {};
};

void PrintTo(const GapCase& c, std::ostream* out) { *out << c.what; }

// Has to stand above the table, whose entries are built from it: objects at namespace scope in one
// file are initialised in the order of their definitions.
const std::string FlickerRest = "R-000123.docx: The rest of the flicker body is left out after ";

// The 8 in the replacements is the length of "bk16 = 2". A count of 7 is a whole number, and both
// pictures are still placed before the body ends; 1.5 is none, and no picture is placed. In the
// file cut before bk20 the count of 2 has already been read, so both pictures are there, and the
// lines named as missing are 28 to 43, sixteen in all for bk20 to bk35.
const GapCase GapCases[] = {
    // A harmonics report that lacks anything is no report: the message
    // names the gap, and the old document stays.
    {"harmonics_template_without_a_bookmark", "harmonics_steady_state.rpt", [](std::string text) { return text; },
     [] { removeBookmark("H1000000", "bk11"); }, 1,
     "The template HARLOZARNL_H1000000.docx has no bookmark bk11 for the value \"Routine check\"."},
    {"harmonics_file_cut_short", "harmonics_steady_state.rpt",
     [](std::string text) { return cutBefore(std::move(text), "bk226 = "); }, [] {}, 1,
     "The report input file is cut short. Line 159 (bk226) is missing: the file ends before it."},
    {"harmonics_file_cut_in_its_first_table", "harmonics_steady_state.rpt",
     [](std::string text) { return cutBefore(std::move(text), "\t9\t"); }, [] {}, 1,
     "The report input file is cut short. Lines 58 (a table row) to 159 (bk230) are missing: the file ends "
     "before them."},
    // A flicker body ends at its first gap, without a message; the document
    // is made, and the debug output says what was left out.
    {"flicker_template_without_a_bookmark", "flicker_all_parameters.rpt", [](std::string text) { return text; },
     [] { removeBookmark("F1000000", "bk7"); }, 0, FlickerRest + "the missing bookmark bk7."},
    {"flicker_template_without_the_chart_count", "flicker_all_parameters.rpt", [](std::string text) { return text; },
     [] { removeBookmark("F1000000", "bk16"); }, 0, FlickerRest + "the missing bookmark bk16."},
    {"flicker_chart_count_of_7", "flicker_all_parameters.rpt",
     [](std::string text) { return text.replace(text.find("bk16 = 2"), 8, "bk16 = 7"); }, [] {}, 0,
     FlickerRest + "the chart count \"7\" of bk16, which is not 0, 1 or 2.", {"wmf_pst", "wmf_plt"}},
    {"flicker_chart_count_of_1_5", "flicker_all_parameters.rpt",
     [](std::string text) { return text.replace(text.find("bk16 = 2"), 8, "bk16 = 1.5"); }, [] {}, 0,
     FlickerRest + "the chart count \"1.5\" of bk16, which is no whole number."},
    {"flicker_file_cut_short", "flicker_all_parameters.rpt",
     [](std::string text) { return cutBefore(std::move(text), "bk20 = "); }, [] {}, 0,
     "R-000123.docx: Lines 28 (bk20) to 43 (bk35) are missing: the file ends before them; nothing is typed for "
     "them.",
     {"wmf_pst", "wmf_plt"}},
};

class AReportThatLacks : public ReportWordModelTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(AReportThatLacks, SomethingFailsInHarmonicsAndEndsTheFlickerBody)
{
    const GapCase& c = GetParam();
    const fs::path input = putReport(c.golden);
    // Overwrites the golden input that putReport has just written, and leaves the pictures beside
    // it in place.
    writeFile(input, c.input(golden(c.golden)));
    c.spoilTemplate();
    writeFile(document(), "old document");
    // Used by the harmonics cases only; the flicker cases must leave it unasked, which the empty
    // records below confirm.
    prompt().answer(PromptAnswer::Ok);

    ::testing::internal::CaptureStderr();
    // Standard error is captured around this call alone, so the text searched below comes from the
    // run and not from the preparation.
    const std::optional<int> exitCode = model.start(input.string());
    const std::string debug = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(exitCode, c.exitCode);
    // A refused report must leave no trace: the old document and the unset status both stay. The
    // rest of the test reads the new document, so this branch returns.
    if (c.exitCode != 0) {
        ASSERT_EQ(prompt().records().size(), 1u);
        EXPECT_EQ(prompt().records()[0].title, "Fail to Activate Document");
        EXPECT_TRUE(prompt().records()[0].text.toStdString().starts_with(c.said)) << prompt().records()[0].text.toStdString();
        EXPECT_EQ(readWholeFile(document()), "old document");
        EXPECT_EQ(reportStatus(), "unset");
        return;
    }
    EXPECT_TRUE(prompt().records().empty());
    EXPECT_NE(debug.find(c.said), std::string::npos) << debug;
    const std::optional<DocxReadBack> made = DocxReadBack::fromFile(document());
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->faults(), std::vector<std::string>{});
    // bk6 comes just before bk7, the earliest gap in the table, so its value must be present in
    // each flicker case.
    EXPECT_TRUE(made->textAfter("bk6")->starts_with("2026-12-14")) << "the body up to the gap";
    const std::vector<DocxReadBack::Picture> pictures = made->pictures();
    // An ASSERT, because the loop below indexes c.pictures by the number of pictures found and
    // would run past its end if the counts differed.
    ASSERT_EQ(pictures.size(), c.pictures.size());
    // putReport makes each picture from its word, so equal bytes show which one was placed and in
    // what order. The variants _a, _b and _c have the same bytes as the plain file and are not
    // told apart here.
    for (std::size_t i = 0; i < pictures.size(); ++i)
        EXPECT_EQ(pictures[i].bytes, solidPng(c.pictures[i])) << i;
    EXPECT_EQ(reportStatus(), "0");
}

INSTANTIATE_TEST_SUITE_P(Gaps, AReportThatLacks, ::testing::ValuesIn(GapCases),
                         [](const auto& info) { return std::string(info.param.what); });

// A path with blanks and quotes is taken as it stands.
TEST_F(ReportWordModelTest, TheCommandLineIsThePathAsItStands)
{
    const fs::path folder = reports() / "bench 2";
    const fs::path input = putReport("harmonics_steady_state.rpt", "R-000123.rpt_runtime", folder);
    EXPECT_EQ(model.start(input.string()), 0);
    EXPECT_TRUE(fs::exists(folder / "R-000123.docx"));

    // The quotes become part of the file name, so a path that worked above without them now fails
    // with a message and exit code 1.
    ReportWordModel quoted{{}};
    prompt().answer(PromptAnswer::Ok);
    EXPECT_EQ(quoted.start("\"" + input.string() + "\""), 1);
    ASSERT_EQ(prompt().records().size(), 1u);
    EXPECT_TRUE(prompt().records()[0].text.contains("cannot be read")); // the quoted name is no file
}

// --- From the window ------------------------------------------------------

TEST_F(ReportWordModelTest, WithoutAPathTheOperatorChoosesAFile)
{
    EXPECT_EQ(model.start(""), std::nullopt);
    EXPECT_FALSE(model.command1Enabled());
    EXPECT_TRUE(model.command2Enabled());
    EXPECT_EQ(model.label(), "");

    // Neither call may change anything: generating is refused while Command1 is disabled, and an
    // empty path is not taken as a choice.
    model.generateClicked(); // not yet enabled
    model.fileSelected("");  // a cancelled dialog
    EXPECT_FALSE(model.command1Enabled());
    EXPECT_FALSE(fs::exists(document()));

    const fs::path wrong = putReport("harmonics_steady_state.rpt", "R-000123.rpt.txt");
    // Choosing a file enables Command1 whatever its type; the type is checked when the report is
    // generated. Unlike a wrong type on the command line, this leaves both buttons usable.
    model.fileSelected(wrong.string());
    EXPECT_TRUE(model.command1Enabled());
    model.generateClicked();
    EXPECT_EQ(model.label(), WrongType);
    EXPECT_TRUE(model.command1Enabled()); // another file may be chosen
    EXPECT_TRUE(model.command2Enabled());

    const fs::path input = putReport("harmonics_steady_state.rpt");
    // A second choice on the same model replaces the first, and the earlier wrong type must not
    // hinder the report.
    model.fileSelected(input.string());
    EXPECT_EQ(model.reportPath(), input.string());
    model.generateClicked();
    EXPECT_TRUE(fs::exists(document()));
    EXPECT_TRUE(model.countdownRunning());
    EXPECT_FALSE(buttonsEnabled());
    EXPECT_EQ(model.exitCode(), 0);
    // After a success the model is still counting down; the finish hook is called when the
    // countdown ends.
    EXPECT_EQ(finishes, 0);
    EXPECT_EQ(reportStatus(), "0");
    EXPECT_TRUE(prompt().records().empty());
}

TEST_F(ReportWordModelTest, TheCountdownNamesTheDocumentAndEndsAtTheEleventhTick)
{
    model.start("");
    model.fileSelected(putReport("flicker_all_parameters.rpt", "R-000123.rpt_replay").string());
    model.generateClicked();
    ASSERT_TRUE(model.countdownRunning());

    // The nth tick shows 11 - n seconds: the first shows 10 and the tenth shows 1. The eleventh
    // shows no 0 but stops the countdown and calls the finish hook.
    const auto countdown = [](int seconds) {
        return "Report completed.  You may open R-000123.docx to view/print the report.\r\n"
               "This program will exit in " +
               std::to_string(seconds) + " seconds.";
    };
    model.tick();
    EXPECT_EQ(model.label(), countdown(10));
    for (int tick = 2; tick <= 10; ++tick)
        model.tick();
    EXPECT_EQ(model.label(), countdown(1));
    EXPECT_EQ(finishes, 0);
    model.tick();
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(model.countdownRunning());
    EXPECT_EQ(model.exitCode(), 0);
}

TEST_F(ReportWordModelTest, AFailedBuildFromTheWindowIsToldAndEndsTheProgram)
{
    model.start("");
    std::string text = golden("harmonics_steady_state.rpt");
    // 14 is the length of "Norvale HARLOL", so the whole text is swapped for the shorter one. The
    // input is written directly, without pictures, and the title expected below is not the one a
    // missing picture gives.
    text.replace(text.find("Norvale HARLOL"), 14, "Norvale");
    writeFile(reports() / "R-000123.rpt_runtime", text);
    model.fileSelected((reports() / "R-000123.rpt_runtime").string());
    prompt().answer(PromptAnswer::Ok);

    model.generateClicked();

    ASSERT_EQ(prompt().records().size(), 1u);
    EXPECT_EQ(prompt().records()[0].title, "Report Generation Failure");
    // From the window there is no return value to carry the failure, so the finish hook is called
    // at once, without a countdown, and exitCode holds the 1.
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(model.countdownRunning());
    EXPECT_EQ(model.exitCode(), 1);
    EXPECT_FALSE(fs::exists(document()));
}

// The settings store is an INI file under the configuration folder the
// environment names.
TEST_F(ReportWordModelTest, TheReportStatusLandsInTheSettingsFile)
{
    ASSERT_EQ(model.start(putReport("harmonics_steady_state.rpt").string()), 0);
    const fs::path file = Settings::filePath("Norvale").toStdString();
    // rfind with position 0 can match only at the very start, so this tests that the path begins
    // with the configuration folder.
    EXPECT_EQ(file.string().rfind((root() / "config").string(), 0), 0u) << file;
    const std::string text = readWholeFile(file).value_or("");
    // Blanks in the group and key names are stored as %20, so the raw text is searched for the
    // encoded form, while reportStatus asks for the plain names.
    EXPECT_NE(text.find("[HARLOZARNL%20Settings]"), std::string::npos) << text;
    EXPECT_NE(text.find("Report%20Status=0"), std::string::npos) << text;
}

} // namespace
} // namespace harlo
