// A run that measures the fixed reference values is no test: the results
// tables Harmonics, Harmonics_summary and Rms_summary keep the latest test's
// results, which its Test_summary record still names, however the run ends,
// and Report in the test window makes the latest test's report, or none;
// a measuring run's output.dat line holds what the run itself measured.
// On the simulated card in virtual time.

#include "LiveRunFixture.h"

#include "ChartModel.h"
#include "DocxReadBack.h"
#include "FakeProcessLauncher.h"
#include "MenuModel.h"
#include "RecordFields.h"
#include "ReportInputFile.h"
#include "ReportTestWindow.h"
#include "ReportWindowModel.h"
#include "SplitText.h"
#include "TestInHand.h"
#include "WholeFile.h"
#include "WordReportSteps.h"

#include <csignal>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace harlo::testing {
namespace {

// The harmonics window as a report has it draw its charts: from the run's
// records as they stand when a phase is chosen, the current waveform above
// and the highest current of every order below.
class RecordsChartWindow final : public ReportTestWindow {
public:
    explicit RecordsChartWindow(const TestRun& run) : run_(run)
    {
        top.setSubsets(1);
        bottom.setSubsets(1);
        bottom.PlottingMethod = chart::BarsMethod;
    }
    void selectPhase(int phase) override
    {
        const AnalysisRecords& records = run_.records();
        const int wavePoints = int(std::size(records.waves.current_wave));
        top.setPoints(wavePoints);
        for (int p = 0; p < wavePoints; ++p)
            top.setYData(0, p, records.waves.current_wave[p]);
        bottom.setPoints(Orders);
        for (int k = 1; k <= Orders; ++k)
            bottom.setYData(0, k - 1, report_fields::harmonicRecord(records.stats, phase, k).i_max);
        top.redraw();
        bottom.redraw();
    }
    void selectBottomChart(int) override {}
    chart::ChartModel& topChart() override { return top; }
    chart::ChartModel& bottomChart() override { return bottom; }
    void enableReportAndStart() override {}

    static constexpr int Orders = 39; // orders 2 to 40
    chart::ChartModel top;
    chart::ChartModel bottom;

private:
    const TestRun& run_;
};

// A Class D load in the Class D range: 2 A in phase with the card's 230 V
// (460 W) with 0.135 A of the 13th order, 99.1 % of its limit on 460 W.
class MeasuringRunTablesTest : public LiveRunTest {
protected:
    void writeSimCard() override
    {
        std::ofstream(Paths::inProgram(Paths::SimCardFile))
            << "[card]\nfamily = DAQmx\nmax_rate = 250000\nserial = 48879\ndevices = Dev1\n"
               "[signal]\nfrequency = 50\nvoltage = 230\ncurrent = 2\ncurrent_angle = 0\n"
               "current_harmonics = 13:0.135:0\n";
    }

    // Class D measured first, before every test.
    void takeOverClassD()
    {
        host.checkedMenus.insert(RunMenu::NewReference);
        // Ticking "Rated Power" explains the option in a box of its own.
        prompt->answer(PromptAnswer::Ok);
        takeOverSetupFile({{"Harmonics class", "3"}, {"Class D fixed", "1"}, {"Class D rated value", "500"},
                           {"Fixed dura", "2"}});
    }

    // Of three command groups, the first two answered Yes: the values
    // measured, then test 1.
    void measureThenTest()
    {
        takeOverClassD();
        if (HasFatalFailure())
            return;
        openCommandGroups(3);
        prompt->answer(PromptAnswer::Yes);
        runCommandGroup();
        ASSERT_EQ(app.TestStatus, 3) << host.statusText(1);
        runCommandGroup();
        ASSERT_EQ(app.TestStatus, 6) << host.statusText(1);
    }

    using Tables = std::vector<std::vector<std::vector<std::string>>>;
    Tables resultsTables()
    {
        return {rows(db::Source::Harmonics), rows(db::Source::HarmonicsSummary), rows(db::Source::RmsSummary)};
    }

    // The next command group, run to its end.
    void runCommandGroup()
    {
        ASSERT_EQ(run->start_click(), TestRun::CommandStep::Started);
        ticksToTheEnd();
    }


    std::vector<std::string> lastTestSummary()
    {
        const auto tests = rows(db::Source::TestSummary);
        if (tests.empty())
            return {};
        db::Recordset summary(*database, db::Source::TestSummary);
        summary.moveLast();
        return {summary.value("test_num").toString().toStdString(),
                summary.value("Test_Completion").toString().toStdString(),
                summary.value("pass_fail").toString().toStdString()};
    }

    // Report in the test window: the report window with the program's own
    // steps.
    void makeReport()
    {
        RecordsChartWindow window(*run);
        WordReportSteps steps(app, run->runState(), database.get());
        ReportWindowModel report(app, menus, steps, launcher, app.CurrentTestNum, window);
        report.GeneratReport();
    }
    bool reportOffered() const { return run->window().cmdGraphics[ReportButton].Enabled; }
    fs::path reportFile(const char* ending) const
    {
        return Paths::inProgram(Paths::ReportFolder) / Paths::reportFileName(app.CurrentTestNum, ending);
    }
    // The input file and the chart pictures of the current test's report,
    // by file name.
    std::map<std::string, std::optional<std::string>> reportBytes() const
    {
        std::map<std::string, std::optional<std::string>> files;
        for (const char* ending : {".rpt_runtime", ".wmf_top", ".wmf_bot"})
            files[reportFile(ending).filename().string()] = readWholeFile(reportFile(ending));
        return files;
    }
    // The files that differ from the ones given, by name.
    std::vector<std::string> reportFilesChanged(const std::map<std::string, std::optional<std::string>>& before) const
    {
        std::vector<std::string> changed;
        for (const auto& [name, bytes] : reportBytes())
            if (before.at(name) != bytes)
                changed.push_back(name);
        return changed;
    }

    MenuModel menus = MenuModel::standard();
    FakeProcessLauncher launcher;

    // The order's row of the Harmonics table: its current and limit.
    std::vector<double> harmonicsRow(const Tables& tables, int order)
    {
        for (const std::vector<std::string>& row : tables[0])
            if (row.size() > 9 && std::stoi(row[1]) == order)
                return {std::stod(row[6]), std::stod(row[7])};
        ADD_FAILURE() << "no row of order " << order;
        return {};
    }
};

// Three command groups answered Yes, then No: the values measured, test 1,
// then a measuring run whose values are refused.
TEST_F(MeasuringRunTablesTest, ARefusedMeasuringRunAfterATestLeavesTheTestsResults)
{
    measureThenTest();
    if (HasFatalFailure())
        return;
    const Tables afterTest = resultsTables();
    ASSERT_EQ(afterTest[0].size(), 39u);
    ASSERT_EQ(afterTest[2].size(), 9u);
    // The 13th order: 0.135 A against 3.85 / 13 mA/W x 460 W = 0.13623 A.
    const std::vector<double> order13 = harmonicsRow(afterTest, 13);
    ASSERT_EQ(order13.size(), 2u);
    EXPECT_NEAR(order13[0], 0.135, 0.002);
    EXPECT_NEAR(order13[1], 0.13623, 0.001);
    const std::vector<std::string> test1 = lastTestSummary();
    ASSERT_EQ(test1, (std::vector<std::string>{"1", "Completed", "Pass"}));

    prompt->answer(PromptAnswer::No);
    runCommandGroup();
    ASSERT_EQ(app.TestStatus, 2) << "the values were refused";
    EXPECT_EQ(resultsTables(), afterTest);
    EXPECT_EQ(lastTestSummary(), test1);
    EXPECT_EQ(rows(db::Source::TestSummary).size(), 1u);
}

// Stopped by the operator before any test, as a signal to end stops it: no
// test is recorded, and no table gets rows of a run that is no test.
TEST_F(MeasuringRunTablesTest, AMeasuringRunStoppedBeforeAnyTestWritesNoResults)
{
    takeOverClassD();
    if (HasFatalFailure())
        return;
    run->Start();
    ASSERT_EQ(app.TestStatus, 2) << host.statusText(1);
    stopAfterThreeTicks();
    EXPECT_EQ(app.TestStatus, AppState::TestAborted);
    EXPECT_EQ(resultsTables(), (Tables{{}, {}, {}}));
    EXPECT_TRUE(rows(db::Source::TestSummary).empty());
}

// Test 1, then the measuring run before the next test stopped before its
// first window: the run ended aborted, but the test whose report Report
// offers is test 1, completed with its results, which is what File > Open
// report and Print report judge by.
TEST_F(MeasuringRunTablesTest, AMeasuringRunStoppedAfterATestLeavesTheTestToReport)
{
    measureThenTest();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(run->start_click(), TestRun::CommandStep::Started);
    ASSERT_EQ(app.TestStatus, 2) << "measuring again";
    stopAfterThreeTicks();
    ASSERT_EQ(app.TestStatus, AppState::TestAborted);
    ASSERT_EQ(run->records().output.window_no, 0) << "stopped before its first window";

    EXPECT_TRUE(reportOffered());
    const std::optional<ReportedTest> reported = TestInHand::reported(app, run->runState(), false);
    ASSERT_TRUE(reported.has_value());
    EXPECT_EQ(reported->status, 6) << "test 1 completed";
    EXPECT_TRUE(reported->hasResults);
    EXPECT_EQ(lastTestSummary(), (std::vector<std::string>{"1", "Completed", "Pass"}));
}

struct FurtherMeasuringRun {
    const char* name;
    PromptAnswer answer; // to "Do you want to accept the determined value(s)?"
    int32_t status;      // 2 measuring again at the next Start, 3 ready for the test
};

class ReportAfterMeasuringRunTest : public MeasuringRunTablesTest,
                                    public ::testing::WithParamInterface<FurtherMeasuringRun> {};

// Class D measured first and accepted, test 1 and its report, then a further
// measuring run: Report makes test 1's report again, the same input file and
// pictures, with test 1's verdict, data file, date and times as its
// Test_summary record holds them, and every order's currents as test 1's
// records hold them.
TEST_P(ReportAfterMeasuringRunTest, ReportIsStillTheTestsReport)
{
    measureThenTest();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(lastTestSummary(), (std::vector<std::string>{"1", "Completed", "Pass"}));
    const std::string dataFile = app.DataFileName;
    const auto stats = std::make_unique<harlo_stats>(run->records().stats);
    const auto harmonicVar = std::make_unique<harlo_harmonic_var>(app.harmonicVar);
    ASSERT_TRUE(reportOffered());
    makeReport();
    const auto testReport = reportBytes();
    for (const auto& [name, bytes] : testReport)
        ASSERT_TRUE(bytes.has_value()) << name;

    prompt->answer(GetParam().answer);
    runCommandGroup();
    ASSERT_EQ(app.TestStatus, GetParam().status) << host.statusText(1);
    ASSERT_EQ(app.CurrentTestNum, 1);
    EXPECT_TRUE(reportOffered());
    for (const char* ending : {".rpt_runtime", ".wmf_top", ".wmf_bot", ".docx"})
        fs::remove(reportFile(ending));
    makeReport();

    EXPECT_EQ(reportFilesChanged(testReport), std::vector<std::string>{});
    const report::ReportInputFile file = report::ReportInputFile::read(reportFile(".rpt_runtime"));
    ASSERT_TRUE(file.ok()) << file.error();
    ASSERT_EQ(file.blocks().size(), 1u);
    const report::ReportBlock& block = file.blocks()[0];
    db::Recordset summary(*database, db::Source::TestSummary);
    summary.moveLast();
    EXPECT_EQ(block.value(13), summary.value("pass_fail").toString().toStdString());
    EXPECT_EQ(block.value(10), "HARLOL_H-000001.harlo_data");
    EXPECT_EQ(block.value(10), fs::path(dataFile).filename().string());
    EXPECT_TRUE(fs::is_regular_file(dataFile)) << dataFile;
    EXPECT_EQ(block.value(6), summary.value("Test_Date").toDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString());
    EXPECT_EQ(block.value(7), summary.value("Test_start").toTime().toString(QStringLiteral("HH:mm:ss")).toStdString());
    EXPECT_EQ(block.value(8), summary.value("Test_end").toTime().toString(QStringLiteral("HH:mm:ss")).toStdString());

    // The current table: order, average, limit, % of it, highest, 150 %
    // limit, % of it, status.
    ASSERT_GE(block.tableRows.size(), std::size_t(RecordsChartWindow::Orders));
    for (int k = 1; k <= RecordsChartWindow::Orders; ++k) {
        const std::vector<std::string> cells = split(block.tableRows[std::size_t(k - 1)], '\t');
        ASSERT_EQ(cells.size(), 9u) << block.tableRows[std::size_t(k - 1)];
        const harlo_order_row& order = report_fields::harmonicRecord(*stats, 0, k);
        EXPECT_EQ(cells[1], std::to_string(k + 1));
        EXPECT_NEAR(std::stod(cells[2]), report_fields::harmonicAverage(*harmonicVar, 0, k), 0.0005) << "order " << k + 1;
        EXPECT_NEAR(std::stod(cells[3]), order.i_limit, 0.0005) << "order " << k + 1;
        EXPECT_NEAR(std::stod(cells[5]), order.i_max, 0.0005) << "order " << k + 1;
    }
    // The load's 13th order: 0.135 A.
    EXPECT_NEAR(std::stod(split(block.tableRows[11], '\t')[2]), 0.135, 0.002);

    // The document says the same.
    const std::optional<docx::DocxReadBack> document = docx::DocxReadBack::fromFile(reportFile(".docx"));
    ASSERT_TRUE(document.has_value());
    for (const int bookmark : {13, 10, 6, 7, 8}) {
        const std::optional<std::string> text = document->textAfter("bk" + std::to_string(bookmark));
        ASSERT_TRUE(text.has_value()) << bookmark;
        EXPECT_EQ(split(*text, "\r\n")[0], block.value(bookmark)) << bookmark;
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ReportAfterMeasuringRunTest,
                         ::testing::Values(FurtherMeasuringRun{"Refused", PromptAnswer::No, 2},
                                           FurtherMeasuringRun{"Accepted", PromptAnswer::Yes, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Test 1 and its report on the demonstration's setup; then a Class D setup
// taken over and measured first, its values accepted. No test was made on
// it: Report is greyed, and the report path refuses with its reason, test
// 1's report left as it was.
TEST_F(MeasuringRunTablesTest, NoTestOnTheSetupMeasuredGivesNoReport)
{
    acceptSetup(1, 0.05f);
    runLiveTest();
    ASSERT_EQ(app.TestStatus, 6);
    makeReport();
    const auto testReport = reportBytes();
    for (const auto& [name, bytes] : testReport)
        ASSERT_TRUE(bytes.has_value()) << name;

    takeOverClassD();
    if (HasFatalFailure())
        return;
    prompt->answer(PromptAnswer::Yes);
    runLiveTest();
    ASSERT_EQ(app.TestStatus, 3) << host.statusText(1);
    ASSERT_EQ(app.CurrentTestNum, 1);

    EXPECT_FALSE(reportOffered());
    prompt->answer(PromptAnswer::Ok);
    makeReport();
    const ScriptedPrompt::Record& shown = prompt->records().back();
    EXPECT_EQ(shown.title.toStdString(), ReportWindowModel::ErrorTitle);
    EXPECT_EQ(shown.text.toStdString(), "The report cannot be made: the last run only measured the fixed reference "
                                        "values, and no test since the setup was taken over has results to report.");
    EXPECT_EQ(reportFilesChanged(testReport), std::vector<std::string>{});
}

// The lines of output.dat, each without its CR LF, split at its tabs: the
// run counter, frequency and RMS current, then the 40 harmonic places, then
// what follows the last tab ("Aborted", or nothing).
std::vector<std::vector<std::string>> fieldsOfLines(const std::string& text)
{
    std::vector<std::vector<std::string>> lines;
    for (const std::string& line : split(text, "\r\n"))
        if (!line.empty())
            lines.push_back(split(line, '\t'));
    return lines;
}

// A signal stops the measuring run that follows test 1, before the run's
// first window or once it has analysed one. Its output.dat line holds what
// the run measured, as the line of a measuring run that ends does: the
// frequency and RMS current of its newest window and no harmonic current,
// since a measuring run judges no window; before its first window no value
// at all, "N/A" in each place; then "Aborted". Test 1's line stays as it
// was.
struct StoppedRunCase {
    const char* name;
    bool afterAWindow;
    double hertz, amps; // what the run measured
};

void PrintTo(const StoppedRunCase& c, std::ostream* out) { *out << c.name; }

// The load's RMS current: sqrt(2^2 + 0.135^2) = 2.0046 A.
const StoppedRunCase StoppedRunCases[] = {
    {"BeforeItsFirstWindow", false, 0.0, 0.0}, // none
    {"AfterAWindow", true, 50.0, 2.0046},
};

class StoppedMeasuringRunTest : public MeasuringRunTablesTest,
                                public ::testing::WithParamInterface<StoppedRunCase> {};

TEST_P(StoppedMeasuringRunTest, ItsOutputLineHoldsWhatTheRunMeasured)
{
    const StoppedRunCase& c = GetParam();
    measureThenTest();
    if (HasFatalFailure())
        return;
    const auto before = fieldsOfLines(outputDat());
    ASSERT_EQ(before.size(), 2u) << "the first measuring run's line and test 1's";
    const std::vector<std::string>& test1 = before[1];
    ASSERT_EQ(test1.size(), 42u);
    EXPECT_NEAR(std::stod(test1[13]), 0.135, 0.002) << "test 1's 13th order";

    std::string told;
    int code = -1;
    events.onPump = [&](int) {
        if (told.empty() && host.statusText(1).starts_with("Getting fixed values--Current window #")) {
            told = endBySignal(SIGTERM, code);
            throw ProgramEndRequested(code);
        }
    };
    ASSERT_EQ(run->start_click(), TestRun::CommandStep::Started);
    ASSERT_EQ(app.TestStatus, 2) << "measuring again";
    if (c.afterAWindow) {
        EXPECT_THROW(ticksToTheEnd(), ProgramEndRequested);
    } else {
        for (int tick = 0; tick < 3; ++tick) {
            clock.advance(250);
            run->AD_timer_tick();
        }
        ASSERT_NE(host.statusText(1).find("seconds before start"), std::string::npos) << host.statusText(1);
        told = endBySignal(SIGTERM, code);
    }
    EXPECT_EQ(code, 128 + SIGTERM);
    EXPECT_NE(told.find("ended by SIGTERM; the run measuring the fixed values was stopped."), std::string::npos)
        << told;
    EXPECT_EQ(rows(db::Source::TestSummary).size(), 1u) << "the measuring run records no test";
    EXPECT_EQ(lastTestSummary(), (std::vector<std::string>{"1", "Completed", "Pass"}));

    const auto after = fieldsOfLines(outputDat());
    ASSERT_EQ(after.size(), 3u) << outputDat();
    EXPECT_EQ(after[1], test1);
    const std::vector<std::string>& stopped = after[2];
    ASSERT_EQ(stopped.size(), 42u) << outputDat();
    if (c.afterAWindow) {
        std::istringstream head(stopped[0]);
        int counter = 0;
        double hertz = -1, amps = -1;
        head >> counter >> hertz >> amps;
        EXPECT_EQ(counter, 3);
        EXPECT_NEAR(hertz, c.hertz, 0.01);
        EXPECT_NEAR(amps, c.amps, 0.002);
    } else {
        EXPECT_EQ(stopped[0], " 3            N/A           N/A");
    }
    for (int order = 1; order <= 40; ++order)
        EXPECT_EQ(stopped[std::size_t(order)], c.afterAWindow ? "0.000" : "N/A") << "order " << order;
    EXPECT_EQ(stopped[41], "Aborted");
}

INSTANTIATE_TEST_SUITE_P(Moments, StoppedMeasuringRunTest, ::testing::ValuesIn(StoppedRunCases),
                         [](const ::testing::TestParamInfo<StoppedRunCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace harlo::testing
