// commands.lst of an unattended run, read group by group as the main program
// reads it until the run ends. A group that is sent holds as many lines as
// its header counts, none with a control character.

#include "CommandFile.h"
#include "FuzzSupport.h"

#include <algorithm>
#include <string>
#include <variant>

namespace {

using harlo::CommandFile;
using harlo::fuzz::fail;

bool hasControlCharacter(const std::string& line)
{
    return std::any_of(line.begin(), line.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

void check(const CommandFile::Group& group)
{
    if (group.count < 1 || group.lines.size() != static_cast<std::size_t>(group.count))
        fail("a group of " + std::to_string(group.lines.size()) + " lines for the count " +
             std::to_string(group.count));
    if (std::any_of(group.lines.begin(), group.lines.end(), hasControlCharacter))
        fail("a command line with a control character is to be sent");
}

void check(const CommandFile::Error& error)
{
    if (error.lineNumber < 1 || error.message.empty())
        fail("a refused group without its line or message");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace harlo::fuzz;
    const auto path = homeFolder() / "commands.lst";
    writeFile(path, bytesOf(data, size));
    CommandFile file;
    if (!file.open(path))
        fail("commands.lst cannot be opened");
    // Every step reads at least one line, so the file ends the loop.
    while (true) {
        const CommandFile::Step step = file.nextGroup();
        if (const auto* group = std::get_if<CommandFile::Group>(&step))
            check(*group);
        else if (const auto* error = std::get_if<CommandFile::Error>(&step))
            check(*error);
        else
            break;
    }
    if (file.isOpen())
        fail("the end of the run leaves commands.lst open");
    return 0;
}
