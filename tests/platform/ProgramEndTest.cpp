#include "ProgramEnd.h"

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

// A closing that meets a fatal error of its own (a card error as the card is
// stopped, a message that nobody answers) ends the program with the code of
// the end that is closing it, and is not closed a second time.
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

} // namespace
} // namespace harlo
