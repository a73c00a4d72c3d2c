// The program's launcher on real processes of the system.

#include "DesktopProcessLauncher.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace harlo {
namespace {

using namespace std::chrono_literals;

TEST(DesktopProcessLauncherTest, FindsProgramsOnTheSearchPathOnly)
{
    DesktopProcessLauncher launcher;
    EXPECT_EQ(launcher.find("sh").filename(), "sh");
    EXPECT_TRUE(launcher.find("sh").is_absolute());
    // A program that is not found gives an empty path, not an error.
    EXPECT_EQ(launcher.find("harlo-no-such-program"), std::filesystem::path());
}

TEST(DesktopProcessLauncherTest, RunIsTrueOnlyForExitCodeZeroWithinTheLimit)
{
    DesktopProcessLauncher launcher;
    EXPECT_TRUE(launcher.run("/bin/sh", {"-c", "exit 0"}, 10s));
    EXPECT_FALSE(launcher.run("/bin/sh", {"-c", "exit 3"}, 10s));
    // The program would take 30 s, so the false result comes from the 1 s limit and not from an
    // exit code.
    EXPECT_FALSE(launcher.run("/bin/sh", {"-c", "sleep 30"}, 1s)) << "stopped at the limit";
    // A program that cannot be started gives the same false as one that fails, so callers cannot
    // tell the two apart.
    EXPECT_FALSE(launcher.run("/harlo/no/such/program", {}, 10s));
}

TEST(DesktopProcessLauncherTest, ArgumentsReachTheProgramAsGivenWithoutAShell)
{
    harlo::testing::TempFolder folder;
    const std::filesystem::path out = folder.path() / "out.txt";
    DesktopProcessLauncher launcher;
    // With -c, sh takes the first argument after the script as $0, here the output file, and the
    // rest as "$@". The printf repeats its format for each of them and so marks where one ends.
    // Had another shell come between, "a b" would have split and $HOME been expanded.
    ASSERT_TRUE(launcher.run("/bin/sh", {"-c", "printf '%s|' \"$@\" > \"$0\"", out.string(), "a b", "$HOME;x"}, 10s));
    std::ifstream in(out);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a b|$HOME;x|");
}

TEST(DesktopProcessLauncherTest, StartDetachedStartsTheProgramOnItsOwn)
{
    harlo::testing::TempFolder folder;
    const std::filesystem::path mark = folder.path() / "started";
    DesktopProcessLauncher launcher;
    EXPECT_FALSE(launcher.startDetached("/harlo/no/such/program", {}));
    ASSERT_TRUE(launcher.startDetached("/bin/sh", {"-c", "touch \"$0\"", mark.string()}));
    // The detached start does not wait for the program, so its mark is looked for up to 100 times,
    // 50 ms apart, about 5 s in all.
    for (int i = 0; i < 100 && !std::filesystem::exists(mark); ++i)
        std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(std::filesystem::exists(mark));
}

// A path whose folder's name is not UTF-8 reaches the program as its bytes,
// and names the file it names here.
TEST(DesktopProcessLauncherTest, StartDetachedHandsOverTheBytesOfEachArgument)
{
    harlo::testing::TempFolder folder;
    // The byte 0xFF occurs in no valid UTF-8 text, so a conversion on the way would change the
    // name.
    const std::filesystem::path odd = folder.path() / "d\xff";
    std::filesystem::create_directory(odd);
    const std::filesystem::path mark = odd / "started";
    DesktopProcessLauncher launcher;
    ASSERT_TRUE(launcher.startDetached("sh", {"-c", "touch \"$0\"", mark.string()})) << "sought on the search path";
    for (int i = 0; i < 100 && !std::filesystem::exists(mark); ++i)
        std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(std::filesystem::exists(mark));
    // The one entry allowed is the odd folder itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()), 1)
        << "nothing was made under another name";
}

} // namespace
} // namespace harlo
