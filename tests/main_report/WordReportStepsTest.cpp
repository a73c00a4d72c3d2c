/*
 * Runs the program's own report steps after a live harmonics test on the simulated card and reads
 * the resulting document back. The fixture's helper has to run first, because the report files are
 * named after the current test number and the steps take their data from the finished run. Two
 * tests go through the report window, which calls the steps itself; one calls prepare and build
 * separately so that it can disturb the files between them.
 */
#include "Docx.h"
#include "DocxReadBack.h"
#include "FakeProcessLauncher.h"
#include "FakeReportTestWindow.h"
#include "LiveRunFixture.h"
#include "MenuModel.h"
#include "ReportInputFile.h"
#include "ReportWindowModel.h"
#include "WholeFile.h"
#include "WordReportSteps.h"


namespace harlo::testing {
namespace {

using docx::DocxReadBack;

// The report window with the program's own steps, after a live test on
// the simulated card.
class WordReportStepsTest : public LiveRunTest {
protected:
    // The status check sits in a helper, so a failure there ends the helper and is reported, while
    // the calling test still continues.
    void runHarmonicsTest()
    {
        acceptSetup(1, 0.05f, 0);
        runLiveTest();
        ASSERT_EQ(app.TestStatus, 6);
    }
    // The test number is read at the moment of the call, so the path is that of the test in hand
    // only after the run has set it. The ending includes its dot.
    fs::path reportFile(const char* ending) const
    {
        return Paths::inProgram(Paths::ReportFolder) / Paths::reportFileName(app.CurrentTestNum, ending);
    }

    MenuModel menus = MenuModel::standard();
    FakeProcessLauncher launcher;
    FakeReportTestWindow window;
};

TEST_F(WordReportStepsTest, TheReportWindowMakesTheDocumentOfTheTestInHand)
{
    runHarmonicsTest();
    WordReportSteps steps(app, run->runState(), database.get());
    ReportWindowModel report(app, menus, steps, launcher, app.CurrentTestNum, window);

    report.GeneratReport();

    EXPECT_EQ(app.LastReportTestNum, app.CurrentTestNum);
    EXPECT_TRUE(report.viewMSEnabled());
    const report::ReportInputFile input = report::ReportInputFile::read(reportFile(".rpt_runtime"));
    ASSERT_TRUE(input.ok()) << input.error();
    const std::optional<DocxReadBack> document = DocxReadBack::fromFile(reportFile(".docx"));
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->faults(), std::vector<std::string>{});
    // The current table holds the rows of the input file, the pictures are
    // the charts of the window.
    const report::ReportBlock& block = input.blocks().front();
    std::string rows;
    // The first 39 table rows of a block belong to the current table; the rows are joined with the
    // line ends the read-back text uses.
    for (std::size_t row = 0; row < 39; ++row)
        rows += block.tableRows[row] + "\r\n";
    const std::optional<std::string> table = document->textAfter("bk122");
    ASSERT_TRUE(table.has_value());
    // A search is used and not a comparison of the start, because the value of the key and the
    // table heading stand before the rows.
    EXPECT_NE(table->find(rows), std::string::npos) << *table;
    const std::vector<DocxReadBack::Picture> pictures = document->pictures();
    ASSERT_EQ(pictures.size(), 2u);
    // The pictures must equal the chart files byte for byte, the top chart first.
    EXPECT_EQ(pictures[0].bytes, readWholeFile(reportFile(".wmf_top")));
    EXPECT_EQ(pictures[1].bytes, readWholeFile(reportFile(".wmf_bot")));
}

TEST_F(WordReportStepsTest, ABuilderFailureNamesItsCause)
{
    runHarmonicsTest();
    WordReportSteps steps(app, run->runState(), database.get());
    // Called without the window, so that a chart picture can be removed after prepare has made it
    // and before build needs it.
    const ReportResult prepared = steps.prepare(app.CurrentTestNum, window);
    ASSERT_TRUE(prepared.ok) << prepared.error;
    fs::remove(reportFile(".wmf_bot"));

    const BuildOutcome built = steps.build(prepared.file);

    EXPECT_FALSE(built.ok);
    // The description starts with the stage that failed, and the cause after it names the missing
    // picture with its full path.
    EXPECT_TRUE(built.description.starts_with("Fail to Activate Document: ")) << built.description;
    EXPECT_NE(built.description.find(reportFile(".wmf_bot").string()), std::string::npos) << built.description;
    EXPECT_FALSE(fs::exists(reportFile(".docx")));
}

// A lab's template without a bookmark: the report is made, the value left
// out is named on the program's debug output and in no message.
TEST_F(WordReportStepsTest, ATemplateWithoutABookmarkStillGivesTheReport)
{
    runHarmonicsTest();
    const fs::path file = Paths::inProgram(Paths::ReportTemplatesFolder) / "HARLOZARNL_HA140000.docx";
    std::optional<docx::Docx> lab = docx::Docx::fromFile(file);
    ASSERT_TRUE(lab.has_value());
    ASSERT_TRUE(lab->removeBetweenBookmarks("bk11", "bk11"));
    // save() reports its error as text, so an empty string means the template was written.
    ASSERT_EQ(lab->save(file), "");
    WordReportSteps steps(app, run->runState(), database.get());
    ReportWindowModel report(app, menus, steps, launcher, app.CurrentTestNum, window);

    ::testing::internal::CaptureStderr();
    report.GeneratReport();
    // Standard error is captured around the report alone, so the text searched below holds only
    // what making this report wrote there.
    const std::string debug = ::testing::internal::GetCapturedStderr();

    EXPECT_TRUE(report.viewMSEnabled());
    EXPECT_EQ(app.LastReportTestNum, app.CurrentTestNum);
    EXPECT_TRUE(fs::exists(reportFile(".docx")));
    EXPECT_NE(debug.find(reportFile(".docx").filename().string() +
                         ": The template HARLOZARNL_HA140000.docx has no bookmark bk11: its value \"Simulated steady-state harmonics test\""),
              std::string::npos)
        << debug;
}

} // namespace
} // namespace harlo::testing
