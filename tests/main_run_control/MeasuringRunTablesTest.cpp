// A run that measures the fixed reference values is no test: the results
// tables Harmonics, Harmonics_summary and Rms_summary keep the latest test's
// results, which its Test_summary record still names, however the run ends.
// On the simulated card in virtual time.

#include "LiveRunFixture.h"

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
    takeOverClassD();
    if (HasFatalFailure())
        return;
    openCommandGroups(3);
    prompt->answer(PromptAnswer::Yes);
    runCommandGroup();
    ASSERT_EQ(app.TestStatus, 3) << host.statusText(1);
    runCommandGroup();
    ASSERT_EQ(app.TestStatus, 6) << host.statusText(1);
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

} // namespace
} // namespace harlo::testing
