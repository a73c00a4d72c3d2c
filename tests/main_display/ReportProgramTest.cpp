// Reports of real tests: the program as main.cpp puts it together runs a
// test on the demonstration's simulated card to its end, and the test
// window's Report button makes the report's input file, its chart pictures
// and its document.

#include "ProgramSession.h"

#include "DocumentPages.h"
#include "DocxReadBack.h"
#include "SimCardConfig.h"
#include "TestRun.h"
#include "WholeFile.h"
#include "frmReport.h"

#include <QPushButton>

namespace harlo::testing {
namespace {

using docx::DocxReadBack;

fs::path reportFile(int32_t testNumber, std::string_view ending)
{
    return Paths::inProgram(Paths::ReportFolder) / Paths::reportFileName(testNumber, ending);
}

// The current harmonics of the simulated load, by order, as its card's
// settings give them.
std::map<int, double> simulatedCurrentHarmonics()
{
    const SimCardConfig card = SimCardConfig::parse(readWholeFile(fs::path(HARLO_DEMO_DIR) / "simcard.ini").value());
    std::map<int, double> byOrder;
    for (const sim::Harmonic& harmonic : card.signal.currentHarmonics)
        byOrder[harmonic.order] = harmonic.rms;
    return byOrder;
}

// The cells of the table row of harmonic `order` in the text after a
// bookmark: "\t3\tavg\tlimit\t..." as the document holds it.
std::vector<std::string> tableRow(const std::string& text, int order)
{
    const std::string start = "\t" + std::to_string(order) + "\t";
    const std::size_t at = text.find(start);
    if (at == std::string::npos)
        return {};
    const std::size_t end = text.find('\r', at);
    const std::string line = text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    std::vector<std::string> cells;
    std::size_t from = 0;
    for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
        cells.push_back(line.substr(from, tab - from));
    cells.push_back(line.substr(from));
    return cells;
}

struct HarmonicsCase {
    const char* name;
    int loadType;
    std::vector<std::string> phases; // the bookmarks' phase letters
};

class HarmonicsReport : public ::testing::TestWithParam<HarmonicsCase> {};

// The rows of the load's harmonics in each phase's current table of the
// document, phase by phase.
std::vector<std::vector<std::string>> currentRows(const DocxReadBack& document, const HarmonicsCase& c)
{
    std::vector<std::vector<std::string>> rows;
    for (const std::string& phase : c.phases) {
        const std::optional<std::string> table = document.textAfter("bk" + phase + "122");
        if (!table)
            return {};
        for (const auto& order : simulatedCurrentHarmonics())
            rows.push_back(tableRow(*table, order.first));
    }
    return rows;
}

// The live test and then its replay: each report's current table holds the
// 3rd, 5th and 7th harmonic currents of the load on every phase, the
// replay's the same values as the live test's.
TEST_P(HarmonicsReport, ReportOnTheTestWindowMakesTheDocumentOfTheTest)
{
    const HarmonicsCase& c = GetParam();
    ProgramSession program(c.loadType);
    program.answerTestNumber();
    program.runToTheEnd();
    const int32_t test = program.state.CurrentTestNum;
    frmGraphics& window = *program.testWindow();

    window.cmdGraphics(ReportButton)->click();

    ASSERT_NE(program.reportWindow().window(), nullptr) << "a good report keeps its window open";
    EXPECT_TRUE(program.reportWindow().window()->cmdViewMS()->isEnabled());
    EXPECT_EQ(program.state.LastReportTestNum, test);
    EXPECT_FALSE(window.cmdGraphics(ReportButton)->isEnabled());
    EXPECT_FALSE(window.cmdGraphics(StartButton)->isEnabled());
    EXPECT_FALSE(program.window().menus().enabled("mnuFileClose"));
    EXPECT_TRUE(fs::exists(reportFile(test, ".rpt_runtime")));
    for (const std::string& phase : c.phases) {
        const std::string suffix = phase.empty() ? "" : "_" + phase;
        EXPECT_TRUE(fs::exists(reportFile(test, ".wmf_top" + suffix))) << suffix;
        EXPECT_TRUE(fs::exists(reportFile(test, ".wmf_bot" + suffix))) << suffix;
    }
    const std::optional<DocxReadBack> document = DocxReadBack::fromFile(reportFile(test, ".docx"));
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->faults(), std::vector<std::string>{});
    EXPECT_EQ(document->pictures().size(), 2 * c.phases.size());
    keepPages(reportFile(test, ".docx"), std::string("report_") + c.name);

    // Each phase's current table: the average current of each harmonic of
    // the load within 2 % of its configured RMS value.
    for (const std::string& phase : c.phases) {
        const std::optional<std::string> table = document->textAfter("bk" + phase + "122");
        ASSERT_TRUE(table.has_value()) << phase;
        for (const auto& [order, rms] : simulatedCurrentHarmonics()) {
            const std::vector<std::string> row = tableRow(*table, order);
            ASSERT_GE(row.size(), 3u) << phase << " H" << order << "\n" << *table;
            EXPECT_NEAR(std::stod(row[1]), rms, 0.02 * rms) << phase << " H" << order;
        }
    }

    // Closing the report window gives Report, Start and File > Close back.
    program.reportWindow().window()->close();
    EXPECT_TRUE(window.cmdGraphics(ReportButton)->isEnabled());
    EXPECT_TRUE(window.cmdGraphics(StartButton)->isEnabled());
    EXPECT_TRUE(program.window().menus().enabled("mnuFileClose"));

    // A replay of the test: its report's input file is the replay's, its
    // current table the live test's.
    const std::vector<std::vector<std::string>> liveRows = currentRows(*document, c);
    program.testFrame()->close();
    program.chooseReplayOfLastTest();
    program.runToTheEnd();
    program.testWindow()->cmdGraphics(ReportButton)->click();
    const int32_t replayed = program.state.CurrentTestNum;
    EXPECT_TRUE(fs::exists(reportFile(replayed, ".rpt_replay")));
    const std::optional<DocxReadBack> replayDocument = DocxReadBack::fromFile(reportFile(replayed, ".docx"));
    ASSERT_TRUE(replayDocument.has_value());
    EXPECT_EQ(currentRows(*replayDocument, c), liveRows);
    ASSERT_NE(program.reportWindow().window(), nullptr);
    program.reportWindow().window()->close();
}

INSTANTIATE_TEST_SUITE_P(Loads, HarmonicsReport,
                         ::testing::Values(HarmonicsCase{"SinglePhase", 0, {""}},
                                           HarmonicsCase{"ThreePhase", 2, {"a", "b", "c"}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace harlo::testing
