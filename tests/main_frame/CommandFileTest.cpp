/*
 * Tests how CommandFile opens a file and splits it into groups, each a header with a count and a
 * pause value followed by that many command lines. Each call of nextGroup moves on through the
 * open file and returns a variant holding a Group, an Error or End.
 */
#include "CommandFile.h"
#include "FrameFixture.h"
#include "PlantedFifo.h"

namespace harlo {
namespace {

using testing::FrameFixture;

class CommandFileRead : public FrameFixture {
protected:
    void openWith(const std::string& content)
    {
        writeFile(path("commands.lst"), content);
        ASSERT_TRUE(file.open(path("commands.lst")));
    }
    // An Error is recorded as a test failure, but End quietly yields an empty group, which the
    // caller's own checks must catch.
    CommandFile::Group group()
    {
        CommandFile::Step step = file.nextGroup();
        if (const auto* error = std::get_if<CommandFile::Error>(&step))
            ADD_FAILURE() << error->message;
        const auto* g = std::get_if<CommandFile::Group>(&step);
        return g ? *g : CommandFile::Group{};
    }
    CommandFile file;
};

TEST_F(CommandFileRead, GroupsRunUntilACountBelowOne)
{
    // Header values may be parted by a comma or a blank, and an empty line before a header is
    // skipped. The count of 0 ends the run, so the text after it is never returned.
    openWith("2, 100\r\nvolt 230\r\nfreq 50\r\n"
             "1 0\r\n  outp on ; *opc?\r\n"
             "\r\n"
             "0\r\nnever read\r\n");
    const CommandFile::Group first = group();
    EXPECT_EQ(first.count, 2);
    EXPECT_EQ(first.pause, 100);
    EXPECT_EQ(first.lines, (std::vector<std::string>{"volt 230", "freq 50"}));
    const CommandFile::Group second = group();
    EXPECT_EQ(second.pause, 0);
    EXPECT_EQ(second.lines, (std::vector<std::string>{"  outp on ; *opc?"})) << "lines go out unchanged";
    EXPECT_TRUE(std::holds_alternative<CommandFile::End>(file.nextGroup()));
    EXPECT_FALSE(file.isOpen());
}

TEST_F(CommandFileRead, TheEndOfTheFileEndsTheRun)
{
    // End comes in three ways here: no text after a complete group, a negative count, and an empty
    // file.
    openWith("1,5\nvolt 120\n");
    EXPECT_EQ(group().lines.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<CommandFile::End>(file.nextGroup()));
    openWith("-3, 10\n");
    EXPECT_TRUE(std::holds_alternative<CommandFile::End>(file.nextGroup()));
    openWith("");
    EXPECT_TRUE(std::holds_alternative<CommandFile::End>(file.nextGroup()));
}

TEST_F(CommandFileRead, BadGroupsAreRefusedWhole)
{
    struct Case {
        const char* content;
        int line;
        const char* says;
    } cases[] = {
        {"two, 10\nvolt 230\n", 1, "does not start with a count"},
        {",\r\nVOLT 230\r\n0\r\n", 1, "does not start with a count"},
        {"\r\n , ,\t,\nvolt 230\n", 2, "does not start with a count"},
        {"2\nvolt 230\nfreq 50\n", 1, "needs a count and a pause value"},
        {"1, x\nvolt 230\n", 1, "needs a count and a pause value"},
        {"1, 10, 5\nvolt 230\n", 1, "needs a count and a pause value"},
        {"2, 10\nvolt 230\n", 2, "ends the file, but the group needs 2 command lines"},
        {"2, 10\nvolt 230\nfreq\x1b[2J 50\n", 3, "holds a control character"},
        {"1, 10\nvolt\t230\n", 2, "holds a control character"},
    };
    for (const Case& c : cases) {
        openWith(c.content);
        const CommandFile::Step step = file.nextGroup();
        const auto* error = std::get_if<CommandFile::Error>(&step);
        ASSERT_NE(error, nullptr) << c.content;
        EXPECT_EQ(error->lineNumber, c.line) << c.content;
        EXPECT_NE(error->message.find(c.says), std::string::npos) << error->message;
        EXPECT_NE(error->message.find("commands.lst"), std::string::npos) << error->message;
    }
}

// A command file that cannot be read is refused with the reason: the
// system's, or that the name holds no regular file. A folder would read as
// an empty file (a run that ends at once as if it had done its work), and a
// FIFO would hold the program until some other process wrote to it. A
// regular file opens.
TEST_F(CommandFileRead, OnlyARegularFileOpens)
{
    std::filesystem::create_directory(path("folder.lst"));
    ASSERT_TRUE(testing::plantFifo(path("fifo.lst")));
    const struct {
        const char* name;
        const char* problem;
    } cases[] = {
        {"absent.lst", "No such file or directory"},
        {"folder.lst", "it is a folder, not a regular file"},
        {"fifo.lst", "it is a FIFO, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set up before the open, because opening a FIFO for reading normally blocks until a
        // writer appears.
        testing::FifoWatch watch(path("fifo.lst"));
        EXPECT_FALSE(file.open(path(c.name)));
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(file.problem(), c.problem);
        // An unopened file yields End and not an Error, so a caller has to check the result of
        // open to tell a refusal from a finished run.
        EXPECT_TRUE(std::holds_alternative<CommandFile::End>(file.nextGroup()));
        EXPECT_FALSE(watch.readerWaited()) << "the command file waited for a writer";
    }
    // The same object must recover from the refusals above, with the old problem text cleared.
    writeFile(path("commands.lst"), "0\r\n");
    EXPECT_TRUE(file.open(path("commands.lst")));
    EXPECT_TRUE(file.isOpen());
    EXPECT_EQ(file.problem(), "");
}

} // namespace
} // namespace harlo
