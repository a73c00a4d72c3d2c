// A run that measures the fixed reference values is no test: the results
// tables Harmonics, Harmonics_summary and Rms_summary keep the latest test's
// results, which its Test_summary record still names, however the run ends,
// and its output.dat line holds what the run itself measured. On the
// simulated card in virtual time.

#include "LiveRunFixture.h"
#include "SplitText.h"

#include <csignal>
#include <sstream>
#include <string>
#include <vector>

namespace harlo::testing {
namespace {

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

    // Three command groups, the first two run: the values measured and
    // accepted, then test 1 on them.
    void measureThenRunTest1()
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
    measureThenRunTest1();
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
// frequency and RMS current of its newest window, none before its first,
// and no harmonic current, since a measuring run judges no window; then
// "Aborted". Test 1's line stays as it was.
struct StoppedRunCase {
    const char* name;
    bool afterAWindow;
    double hertz, amps; // what the run measured
};

void PrintTo(const StoppedRunCase& c, std::ostream* out) { *out << c.name; }

// The load's RMS current: sqrt(2^2 + 0.135^2) = 2.0046 A.
const StoppedRunCase StoppedRunCases[] = {
    {"BeforeItsFirstWindow", false, 0.0, 0.0},
    {"AfterAWindow", true, 50.0, 2.0046},
};

class StoppedMeasuringRunTest : public MeasuringRunTablesTest,
                                public ::testing::WithParamInterface<StoppedRunCase> {};

TEST_P(StoppedMeasuringRunTest, ItsOutputLineHoldsWhatTheRunMeasured)
{
    const StoppedRunCase& c = GetParam();
    measureThenRunTest1();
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

    const auto after = fieldsOfLines(outputDat());
    ASSERT_EQ(after.size(), 3u) << outputDat();
    EXPECT_EQ(after[1], test1);
    const std::vector<std::string>& stopped = after[2];
    ASSERT_EQ(stopped.size(), 42u) << outputDat();
    std::istringstream head(stopped[0]);
    int counter = 0;
    double hertz = -1, amps = -1;
    head >> counter >> hertz >> amps;
    EXPECT_EQ(counter, 3);
    EXPECT_NEAR(hertz, c.hertz, 0.01);
    EXPECT_NEAR(amps, c.amps, 0.002);
    for (int order = 1; order <= 40; ++order)
        EXPECT_EQ(stopped[std::size_t(order)], "0.000") << "order " << order;
    EXPECT_EQ(stopped[41], "Aborted");
}

INSTANTIATE_TEST_SUITE_P(Moments, StoppedMeasuringRunTest, ::testing::ValuesIn(StoppedRunCases),
                         [](const ::testing::TestParamInfo<StoppedRunCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace harlo::testing
