/*
 * Reads an unattended run's command file group by group and checks each group before handing it
 * out. After open, each call of nextGroup goes on where the last one stopped, through readLine,
 * which counts the lines for the error texts. A group is returned only when its header and all its
 * lines have passed, so a caller never gets part of one.
 */
#include "CommandFile.h"

#include "InputFile.h"
#include "NumberText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace harlo {
namespace {

bool hasControlCharacter(const std::string& line)
{
    // Without the cast, a signed char from 0x80 up would compare as negative and be taken for a
    // control character.
    return std::any_of(line.begin(), line.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

bool isBlankLine(const std::string& line)
{
    return line.find_first_not_of(" \t") == std::string::npos;
}

// The header's items, separated by commas and blanks.
std::vector<std::string> headerItems(const std::string& line)
{
    std::vector<std::string> items;
    std::string item;
    // The added blank flushes the last item: "2, 100" gives "2" and "100", and the empty item
    // between comma and blank is dropped.
    for (char c : line + ' ') {
        if (c == ',' || c == ' ' || c == '\t') {
            if (!item.empty())
                items.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    return items;
}

} // namespace

bool CommandFile::open(const std::filesystem::path& path)
{
    close();
    InputFile input(path);
    file_ = input.stream();
    problem_ = input.reason();
    name_ = path.filename().string();
    lineNumber_ = 0;
    return isOpen();
}

void CommandFile::close() { file_.reset(); }

bool CommandFile::readLine(std::string& line)
{
    if (!file_)
        return false;
    line.clear();
    int c = 0;
    while ((c = std::getc(file_.get())) != EOF && c != '\n')
        line += static_cast<char>(c);
    // A last line without a newline still counts; only an end of file with nothing read before it
    // means there are no more lines.
    if (c == EOF && line.empty())
        return false;
    ++lineNumber_;
    // With CR LF line ends the CR would otherwise fail the control character check in nextGroup.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

CommandFile::Error CommandFile::error(const std::string& what) const
{
    return {lineNumber_, "Line " + std::to_string(lineNumber_) + " of " + name_ + " " + what +
                             "; the command group is not sent."};
}

CommandFile::Step CommandFile::nextGroup()
{
    std::string header;
    do {
        if (!readLine(header)) {
            close();
            return End{};
        }
    } while (isBlankLine(header));

    const std::vector<std::string> items = headerItems(header);
    // A header of only commas and blanks has no items at all.
    const std::optional<int16_t> count = items.empty() ? std::nullopt : toInt16(items.front());
    if (!count)
        return error("does not start with a count of command lines");
    // This comes before the pause is checked, so a lone "0" ends the run without an error.
    if (*count < 1) {
        close();
        return End{};
    }
    const std::optional<int32_t> pause = items.size() == 2 ? toInt32(items[1]) : std::nullopt;
    if (!pause)
        return error("needs a count and a pause value, as in \"2, 100\"");

    Group group{*count, *pause, {}};
    std::string line;
    for (int16_t i = 0; i < *count; ++i) {
        if (!readLine(line))
            return error("ends the file, but the group needs " + std::to_string(*count) + " command lines");
        if (hasControlCharacter(line))
            return error("holds a control character");
        group.lines.push_back(line);
    }
    return group;
}

} // namespace harlo
