#include "ProgramEnd.h"

#include "Clock.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace harlo {
namespace {

TEST(ProgramEnd, TheInstalledHandlerSeesTheExitCode)
{
    ProgramEnd::install(throwProgramEndRequested);
    try {
        ProgramEnd::now(ExitFailed);
        FAIL() << "the program went on";
    } catch (const ProgramEndRequested& end) {
        EXPECT_EQ(end.exitCode(), ExitFailed);
    }
    ProgramEnd::install(nullptr);
}

TEST(ProgramEndDeathTest, WithoutAHandlerTheProcessExits)
{
    ProgramEnd::install(nullptr);
    EXPECT_EXIT(ProgramEnd::now(ExitFailed), ::testing::ExitedWithCode(ExitFailed), "");
}

// The work under way and what its closing does when the program ends.
class WorkUnderWayTest : public ::testing::Test {
protected:
    void SetUp() override { ProgramEnd::install(throwProgramEndRequested); }
    void TearDown() override { ProgramEnd::install(nullptr); }

    // Ends the program with `code`; the code it ended with.
    int end(int code)
    {
        try {
            ProgramEnd::now(code);
        } catch (const ProgramEndRequested& ended) {
            return ended.exitCode();
        }
        ADD_FAILURE() << "the program went on";
        return -1;
    }

    std::vector<std::string> log;
};

TEST_F(WorkUnderWayTest, AnEndClosesTheWorkBeforeTheProgramEnds)
{
    const ProgramEnd::WorkUnderWay test([this] {
        log.push_back("closed");
        return std::string("test 5 is recorded as aborted");
    });
    EXPECT_EQ(end(143), 143);
    EXPECT_EQ(log, std::vector<std::string>{"closed"});
    EXPECT_EQ(ProgramEnd::closeWork(), "test 5 is recorded as aborted") << "a closing that tells first";
}

TEST_F(WorkUnderWayTest, AnEndThatTellsWhyTellsOnceTheWorkIsClosed)
{
    const ProgramEnd::WorkUnderWay test([this] {
        log.push_back("closed");
        return std::string("test 5 is recorded as aborted");
    });
    int code = -1;
    try {
        ProgramEnd::nowTelling(ExitFailed, [this](const std::string& closed) { log.push_back("told: " + closed); });
    } catch (const ProgramEndRequested& ended) {
        code = ended.exitCode();
    }
    EXPECT_EQ(code, ExitFailed);
    EXPECT_EQ(log, (std::vector<std::string>{"closed", "told: test 5 is recorded as aborted"}));
}

TEST_F(WorkUnderWayTest, NothingUnderWayClosesNothing)
{
    EXPECT_EQ(ProgramEnd::closeWork(), "");
    EXPECT_EQ(end(ExitFailed), ExitFailed);
}

// A closing that meets a fatal error of its own (the card has gone and its
// stop fails too, a message that nobody answers) is cut short where it
// stands: the closing records what it can without what failed, the later
// end's cause is told where nobody has to answer it, and the first end goes
// on to tell its own cause and end with its own code. Nothing is closed a
// second time.
TEST_F(WorkUnderWayTest, AnEndAskedForWhileClosingCutsTheClosingAndTheFirstEndGoesOn)
{
    int closings = 0;
    std::vector<bool> quietWhenTold;
    const ProgramEnd::WorkUnderWay test([&] {
        ++closings;
        try {
            ProgramEnd::nowTelling(ExitFailed, [&](const std::string&) {
                quietWhenTold.push_back(ProgramEnd::tellingQuietly());
                log.push_back("second told");
            });
        } catch (const ProgramEnd::ClosingCut&) {
            log.push_back("recorded without the card");
        }
        return std::string("test 5 is recorded as aborted");
    });
    int code = -1;
    try {
        ProgramEnd::nowTelling(129, [&](const std::string& closed) {
            quietWhenTold.push_back(ProgramEnd::tellingQuietly());
            log.push_back("first told: " + closed);
        });
    } catch (const ProgramEndRequested& ended) {
        code = ended.exitCode();
    }
    EXPECT_EQ(code, 129);
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"second told", "recorded without the card",
                                             "first told: test 5 is recorded as aborted"}));
    EXPECT_EQ(quietWhenTold, (std::vector<bool>{true, false}));
}

// A closing that does not take the cut is ended where it stands; the first
// end still ends with its own code.
TEST_F(WorkUnderWayTest, AnEndAskedForWhileClosingKeepsTheFirstCode)
{
    int closings = 0;
    const ProgramEnd::WorkUnderWay test([&] {
        ++closings;
        ProgramEnd::now(ExitFailed);
        return std::string();
    });
    EXPECT_EQ(end(129), 129);
    EXPECT_EQ(closings, 1);
}

// From its first moment to its last an end is under way, and nothing new
// starts; an end that a test observed is over, and the program it ended is
// not ending any more.
TEST_F(WorkUnderWayTest, AnEndIsUnderWayWhileItClosesAndTells)
{
    std::vector<bool> begun;
    const ProgramEnd::WorkUnderWay test([&] {
        begun.push_back(ProgramEnd::begun());
        return std::string();
    });
    EXPECT_FALSE(ProgramEnd::begun());
    try {
        ProgramEnd::nowTelling(ExitFailed, [&](const std::string&) { begun.push_back(ProgramEnd::begun()); });
    } catch (const ProgramEndRequested&) {
    }
    EXPECT_EQ(begun, (std::vector<bool>{true, true}));
    EXPECT_FALSE(ProgramEnd::begun());
}

TEST_F(WorkUnderWayTest, AClosingThatFailsDoesNotKeepTheProgramFromEnding)
{
    const ProgramEnd::WorkUnderWay test([]() -> std::string { throw std::runtime_error("the database is locked"); });
    EXPECT_EQ(ProgramEnd::closeWork(), "");
    EXPECT_EQ(end(130), 130);
}

TEST_F(WorkUnderWayTest, TheWorkBeforeIsUnderWayAgainWhenTheLaterGoes)
{
    const ProgramEnd::WorkUnderWay first([] { return std::string("first"); });
    {
        const ProgramEnd::WorkUnderWay second([] { return std::string("second"); });
        EXPECT_EQ(ProgramEnd::closeWork(), "second");
    }
    EXPECT_EQ(ProgramEnd::closeWork(), "first");
}

// The closing waits on the source at most as long as the end allows: a
// signal's end bounds the waits from its start, a second signal cuts them
// at once (from its handler, where only the flag is set). An observed end
// leaves the waits of the program after it whole.
TEST_F(WorkUnderWayTest, AnEndBoundsTheWaitsOnTheOutsideAndASecondSignalCutsThem)
{
    VirtualClock clock(UINT32_MAX - 500);
    Clock::install(&clock);
    std::vector<bool> over;
    const ProgramEnd::WorkUnderWay test([&] {
        over.push_back(ProgramEnd::outsideWaitsOver());
        ProgramEnd::boundOutsideWaits(2000);
        clock.advance(1999);
        over.push_back(ProgramEnd::outsideWaitsOver());
        clock.advance(1);
        over.push_back(ProgramEnd::outsideWaitsOver());
        return std::string();
    });
    EXPECT_EQ(end(143), 143);
    EXPECT_EQ(over, (std::vector<bool>{false, false, true})) << "the tick wraps within the bound";
    EXPECT_FALSE(ProgramEnd::outsideWaitsOver());

    const ProgramEnd::WorkUnderWay cut([&] {
        ProgramEnd::cutOutsideWaits();
        over.push_back(ProgramEnd::outsideWaitsOver());
        return std::string();
    });
    EXPECT_EQ(end(130), 130);
    EXPECT_TRUE(over.back());
    EXPECT_FALSE(ProgramEnd::outsideWaitsOver());
    Clock::install(nullptr);
}

} // namespace
} // namespace harlo
