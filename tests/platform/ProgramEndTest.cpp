#include "ProgramEnd.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace harlo
