#include "ProgramEnd.h"

#include <gtest/gtest.h>

namespace harlo {
namespace {

TEST(ProgramEnd, TheInstalledHandlerSeesTheExitCode)
{
    ProgramEnd::install(throwProgramEndRequested);
    try {
        ProgramEnd::now(7);
        FAIL() << "the program went on";
    } catch (const ProgramEndRequested& end) {
        EXPECT_EQ(end.exitCode(), 7);
    }
    ProgramEnd::install(nullptr);
}

TEST(ProgramEndDeathTest, WithoutAHandlerTheProcessExits)
{
    ProgramEnd::install(nullptr);
    EXPECT_EXIT(ProgramEnd::now(3), testing::ExitedWithCode(3), "");
}

} // namespace
} // namespace harlo
