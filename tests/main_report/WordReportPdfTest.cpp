/*
 * Builds Word reports from golden input files, converts them to PDF with LibreOffice and checks
 * what the rendered pages show. A test takes a golden text, lets the fixture build and convert the
 * document, and then reads the page count, text and images back through command-line PDF tools.
 * The expected page count comes from the page breaks of the shipped template, so a value that
 * pushes text onto a further page shows up as a difference. SetUp has to empty the output folder
 * before a document is rendered, and a test that renders twice has to move the first result away.
 */
#include "Docx.h"
#include "DocxPackage.h"
#include "ReportTemplates.h"
#include "WordReportFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// posix_spawnp takes the child's environment as an argument, and POSIX leaves it to the program to
// declare this variable.
extern char** environ;

namespace harlo {
namespace {

namespace fs = std::filesystem;
using testing::golden;
using testing::ReportFolder;
using testing::twoPhases;

// Looks for an executable file of this name in each folder of PATH, in order. An unset PATH is
// read as an empty list, and empty entries are skipped, so the current folder is not searched.
bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((fs::path(folder) / program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Runs a program without a shell; its standard output, or nothing when it
// fails.
std::optional<std::string> run(const std::vector<std::string>& arguments)
{
    // Index 0 is the end this process reads, index 1 the end the child writes.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child the write end takes the place of standard output, and the read end is closed
    // there because only the parent reads.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    // The pointers lead into the strings of `arguments`, which live until the function returns.
    // The cast only satisfies the signature, which asks for char* without const.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // The argument list has no length of its own; the null pointer marks its end.
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its write end before it reads. As long as one write end stays
    // open, read() waits for more instead of reporting the end of the output.
    close(pipeEnds[1]);
    std::string output;
    char buffer[4096];
    // The output is drained before waitpid. In the other order a child that writes more than the
    // pipe holds would block, and the parent would wait for it without end.
    for (ssize_t n; spawned == 0 && (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    // The spawn result is tested first, since without a child there is no process to wait for.
    // Death by a signal and a non-zero exit code both give nothing, even if output was read.
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
std::size_t count(const std::string& text, const std::string& word)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++found;
    return found;
}

// A document rendered headless to PDF with a private LibreOffice profile;
// the PDF and its page pictures stay in the build tree.
class RenderedReport : public ::testing::Test {
protected:
    // GTEST_SKIP returns from SetUp at the first tool that is not found, so the output folder is
    // left as it was and the test body does not run.
    void SetUp() override
    {
        for (const char* program : {"soffice", "pdfinfo", "pdftotext", "pdfimages", "pdftoppm", "timeout"})
            if (!onPath(program))
                GTEST_SKIP() << program << " is not installed";
        // One folder per test name keeps the results apart. It is emptied first because copy_file
        // in renderText fails when the document of an earlier run is still there.
        output_ = fs::path(HARLO_REPORT_PDF_DIR) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(output_);
        fs::create_directories(output_ / "profile");
    }

    // The PDF of the golden file's document.
    fs::path render(const std::string& goldenFile) { return renderText(golden(goldenFile)); }

    // The PDF of the document of an input file's text, made from the folder
    // as `spoil` leaves it.
    fs::path renderText(const std::string& inputText, const std::function<void(const ReportFolder&)>& spoil = {})
    {
        // The report is built in a temporary folder; the copy made below is what remains for a
        // look after the test.
        const ReportFolder folder(inputText);
        if (spoil)
            spoil(folder);
        const report::ReportOutcome outcome = folder.build();
        EXPECT_TRUE(outcome.ok) << outcome.text;
        fs::copy_file(folder.document(), output_ / "R-000123.docx");
        // `timeout` ends a hanging conversion after 120 seconds with a non-zero code, which run()
        // turns into nothing. The profile folder of its own keeps this LibreOffice apart from one
        // the user has open.
        const std::optional<std::string> converted =
            run({"timeout", "120", "soffice", "--headless", "--norestore",
                 "-env:UserInstallation=file://" + (output_ / "profile").string(), "--convert-to", "pdf", "--outdir",
                 output_.string(), (output_ / "R-000123.docx").string()});
        // EXPECT is used because ASSERT cannot return from a function that has a result. After a
        // failed conversion the path is returned all the same.
        EXPECT_TRUE(converted.has_value());
        const fs::path pdf = output_ / "R-000123.pdf";
        EXPECT_TRUE(run({"pdftoppm", "-png", "-r", "60", pdf.string(), (output_ / "page").string()}).has_value());
        return pdf;
    }

    // Reads the number after "Pages:" in the output of pdfinfo. The 6 is the length of that label,
    // and atoi skips the blanks behind it. Without the label the result is -1.
    static int pages(const fs::path& pdf)
    {
        const std::string info = run({"pdfinfo", pdf.string()}).value_or("");
        const std::size_t at = info.find("Pages:");
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
    }

    // The pages of the template: its page breaks and one.
    static int templatePages(const std::string& id)
    {
        // Each step needs the one before it: the file's bytes, the package in them, the main
        // document part in that. If one is not there the result is -1. Two page breaks would give
        // 3 pages.
        const std::optional<std::string> bytes =
            readWholeFile(fs::path(HARLO_REPORT_TEMPLATES_DIR) / report::ReportTemplates::fileName(false, id));
        const std::optional<docx::DocxPackage> package = bytes ? docx::DocxPackage::read(*bytes) : std::nullopt;
        const std::string* main = package ? package->part("word/document.xml") : nullptr;
        return main ? static_cast<int>(count(*main, "w:type=\"page\"")) + 1 : -1;
    }

    static std::size_t images(const fs::path& pdf)
    {
        // Two lines of column heads, then one line per image drawn.
        const std::string list = run({"pdfimages", "-list", pdf.string()}).value_or("");
        // Eight line ends mean two heading lines and six images. Fewer than two lines give 0,
        // which keeps the unsigned subtraction from wrapping.
        const std::size_t lines = count(list, "\n");
        return lines < 2 ? 0 : lines - 2;
    }

    // Holds the document, its PDF, the page pictures and the LibreOffice profile of the running
    // test.
    fs::path output_;
};

TEST_F(RenderedReport, AThreePhaseHarmonicsReport)
{
    const fs::path pdf = render("harmonics_class_d_below_range.rpt");
    EXPECT_EQ(pages(pdf), templatePages("H3000000"));
    const std::string text = run({"pdftotext", pdf.string(), "-"}).value_or("");
    for (const char* expected :
         {"HARLOZARNL Harmonics Test Report", "Norvale Test Lab", "Bench 2", "Norvale HARLOL V2.40.3", "Page 1 of",
          "Class D Transitory (Phase A-Replay)", "Harms", "SS Limit", "TR Limit", "Harmonics V-rms", "N/L",
          "Equipment under test:", "Lamp driver 12 W"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    // Two charts for each of the three phases.
    EXPECT_EQ(images(pdf), 6u);
}

TEST_F(RenderedReport, AThreePhase24TimesDmaxReport)
{
    const fs::path pdf = render("flicker_dmax24.rpt");
    EXPECT_EQ(pages(pdf), templatePages("F3300000"));
    const std::string text = run({"pdftotext", pdf.string(), "-"}).value_or("");
    for (const char* expected :
         {"HARLOZARNL Flicker Test Report", "Norvale Test Lab", "Norvale HARLOL V2.40.3", "Page 1 of", "Test Number",
          "Dmax", "Average of 22 Dmax", "Lowest dmax (Disregarded)", "3.139", "3.900", "24 x dmax Test"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    EXPECT_EQ(images(pdf), 0u);
}

// A header of Phase 2: the three-phase template with phases A and B filled
// and their four charts; phase C's pages stay as the template has them.
TEST_F(RenderedReport, ATwoPhaseHarmonicsReport)
{
    const fs::path pdf = renderText(twoPhases(golden("harmonics_class_d_below_range.rpt")));
    EXPECT_EQ(pages(pdf), templatePages("H3000000"));
    const std::string text = run({"pdftotext", pdf.string(), "-"}).value_or("");
    for (const char* expected : {"Class D Transitory (Phase A-Replay)", "Class D Transitory (Phase B-Replay)"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    // The title of phase C comes from the input file, so it must not appear when the file has no
    // block for that phase.
    EXPECT_EQ(text.find("Phase C-Replay"), std::string::npos);
    EXPECT_EQ(count(text, "Lamp driver 12 W"), 6u) << "the equipment on the three pages of A and of B";
    EXPECT_EQ(images(pdf), 4u);
}

// The third-harmonic report of a 1.x program in the present-edition
// template: H3 and H5 under "Harms(%)", the waveform lines.
TEST_F(RenderedReport, A1xThirdHarmonicReport)
{
    const fs::path pdf = render("harmonics_1x_third_harmonic.rpt");
    EXPECT_EQ(pages(pdf), templatePages("HA140000"));
    const std::string text = run({"pdftotext", pdf.string(), "-"}).value_or("");
    for (const char* expected :
         {"HARLOZARNL Harmonics Test Report", "Norvale HARLOL V1.7.2", "Class C ( <= 25W ) per A-14(Run time)",
          "Harms(%)", "82.100", "55.200", "I_h3 = 82.1 % of the fundamental", "Waveform meets phase angle requirement :",
          "Peak current max. phase angle = 72 degree", "Harmonics V-rms"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    EXPECT_EQ(images(pdf), 2u);
}

// A lab's template without one bookmark: the report all the same, without
// that value.
TEST_F(RenderedReport, ATemplateWithoutABookmark)
{
    const std::string input = golden("harmonics_class_a_rule200.rpt");
    // The change is made in the folder's own copy of the templates, after it was copied and before
    // the build, so the shipped template stays as it is.
    const fs::path pdf = renderText(input, [](const ReportFolder& folder) {
        const fs::path file = folder.templates() / report::ReportTemplates::fileName(false, "HA140000");
        docx::Docx document = *docx::Docx::fromBytes(*readWholeFile(file));
        ASSERT_TRUE(document.removeBetweenBookmarks("bk3", "bk3"));
        testing::writeFile(file, document.bytes());
    });
    EXPECT_EQ(pages(pdf), templatePages("HA140000"));
    const std::string text = run({"pdftotext", pdf.string(), "-"}).value_or("");
    EXPECT_EQ(count(text, "J. Smith"), 2u) << "the tester's name on the current and voltage pages only";
    EXPECT_NE(text.find("Lamp driver 12 W"), std::string::npos);
    EXPECT_EQ(images(pdf), 2u);
}

// The flicker report of a test too short for a Pst and of a ten-minute
// test: every verdict labelled, no empty page, the charts after the
// verdicts where the test has them.
TEST_F(RenderedReport, FlickerReportsOfAShortAndATenMinuteTest)
{
    std::string shortTest = golden("flicker_all_parameters.rpt");
    // Replaces the first occurrence only. The text has to be there, since std::string::replace
    // throws when it gets the npos of a failed search.
    const auto replace = [&shortTest](const std::string& from, const std::string& to) {
        shortTest.replace(shortTest.find(from), from.size(), to);
    };
    // A count of 0 selects the caption about the time being too short and leaves out both charts,
    // which the checks below look for.
    replace("bk16 = 2", "bk16 = 0");
    replace("0.456\r\n", "not evaluated\r\n");
    replace("0.321\r\n", "not evaluated\r\n");
    replace("bk31 = Pass", "bk31 = not evaluated");
    replace("bk32 = Fail", "bk32 = not evaluated");
    const fs::path shortPdf = renderText(shortTest);
    EXPECT_EQ(pages(shortPdf), 1);
    EXPECT_EQ(images(shortPdf), 0u);
    const std::string shortText = run({"pdftotext", "-layout", shortPdf.string(), "-"}).value_or("");
    for (const char* expected : {"Time is too short for Pst and Plt plots", "not evaluated", "Verdicts", "dt:", "dc:",
                                 "dmax:", "Pst:", "Plt:", "Tmax:"})
        EXPECT_NE(shortText.find(expected), std::string::npos) << expected;
    // The short test's pages stay beside the ten-minute test's.
    fs::remove_all(output_.string() + "_short");
    // Renaming takes the whole folder away, profile included, so the next render needs a new one.
    // Without the move its copy_file would meet the first document.
    fs::rename(output_, output_.string() + "_short");
    fs::create_directories(output_ / "profile");

    const fs::path tenMinutes = render("flicker_all_parameters.rpt");
    EXPECT_EQ(images(tenMinutes), 2u);
    const std::string text = run({"pdftotext", "-layout", tenMinutes.string(), "-"}).value_or("");
    EXPECT_NE(text.find("0.456"), std::string::npos);
    // Shows that the words found in the short test came from its input and do not stand in the
    // template.
    EXPECT_EQ(text.find("not evaluated"), std::string::npos);
}

} // namespace
} // namespace harlo
