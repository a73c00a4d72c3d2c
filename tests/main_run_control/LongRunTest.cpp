// A long unattended run, test after test on the simulated card of the
// demonstration in virtual time: what the program holds after its second
// test it holds, no more, after its last.

#include "LiveRunFixture.h"
#include "SimDaqmx.h"
#include "WholeFile.h"

#include <algorithm>

namespace harlo::testing {
namespace {

struct LongRunCase {
    const char* name;
    int16_t testCategory;
};

void PrintTo(const LongRunCase& c, std::ostream* out) { *out << c.name; }

// The card writes every call it gets to its call log file, as a lab's
// whole-program tests have it write them.
class LongRunTest : public LiveRunTest, public ::testing::WithParamInterface<LongRunCase> {
protected:
    static constexpr int Tests = 4;
    static constexpr const char* CallLogFile = "card calls.log";

    void writeSimCard() override
    {
        const std::optional<std::string> demo = readWholeFile(fs::path(HARLO_DEMO_DIR) / Paths::SimCardFile);
        ASSERT_TRUE(demo.has_value());
        std::string ini = *demo;
        const std::string section = "[card]\n";
        const std::size_t card = ini.find(section);
        ASSERT_NE(card, std::string::npos);
        ini.insert(card + section.size(), "call_log = " + std::string(CallLogFile) + "\n");
        std::ofstream(Paths::inProgram(Paths::SimCardFile)) << ini;
    }

    // The calls the card has written to its file so far.
    static std::size_t loggedCalls()
    {
        const std::optional<std::string> log = readWholeFile(Paths::inProgram(CallLogFile));
        return log ? std::size_t(std::count(log->begin(), log->end(), '\n')) : 0;
    }

    // Runs the tests of the command file one after the other, as the main
    // window's timer starts them, calling `afterTest` after each.
    void runTests(const std::function<void()>& afterTest)
    {
        acceptSetup(GetParam().testCategory, 0.05f);
        openCommandGroups(Tests);
        for (int test = 1; test <= Tests; ++test) {
            ASSERT_EQ(run->start_click(), TestRun::CommandStep::Started) << "test " << test;
            ticksToTheEnd();
            ASSERT_NE(app.TestStatus, AppState::TestAborted) << "test " << test << ": " << host.statusText(1);
            afterTest();
        }
        EXPECT_EQ(run->start_click(), TestRun::CommandStep::Ended);
        EXPECT_EQ(rows(db::Source::TestSummary).size(), std::size_t(Tests));
    }
};

// The program's card keeps none of its calls in memory: nobody in the
// program reads them, and a run would hold every poll of every test for as
// long as it runs. Every call still goes to the card's call log file.
TEST_P(LongRunTest, TheCardHoldsNoMoreOfItsCallsWithEveryTest)
{
    const auto* daqmx = dynamic_cast<const SimDaqmx*>(acquisition->drivers().daqmx.get());
    ASSERT_NE(daqmx, nullptr);
    std::vector<std::size_t> held;
    std::vector<std::size_t> logged;
    runTests([&] {
        held.push_back(daqmx->calls().entries().size());
        logged.push_back(loggedCalls());
    });
    ASSERT_EQ(held.size(), std::size_t(Tests));
    EXPECT_EQ(held.back(), held[1]) << "calls held after the second test and after the last";
    for (int test = 1; test < Tests; ++test)
        EXPECT_GT(logged[test], logged[test - 1]) << "the card was not asked in test " << test + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LongRunTest, ::testing::Values(LongRunCase{"Harmonics", 1}, LongRunCase{"Flicker", 2}),
    [](const ::testing::TestParamInfo<LongRunCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace harlo::testing
