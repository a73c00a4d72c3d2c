#include "OldCalibrationFile.h"

#include "CalibrationTextFile.h"

#include <charconv>
#include <vector>

namespace harlo {
namespace {

constexpr std::size_t PersonPrefix = 11;
constexpr std::size_t DateLength = 12;
constexpr std::size_t TimeLength = 8;

std::vector<std::string_view> linesOf(std::string_view content)
{
    std::vector<std::string_view> lines;
    while (!content.empty()) {
        const std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    }
    return lines;
}

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

float number(std::string_view item)
{
    item = trimmed(item);
    float value = 0.0f;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
    if (item.empty() || error != std::errc() || end != item.data() + item.size())
        throw CalibrationFileError("the old calibration file holds \"" + std::string(item) + "\" for a number");
    return value;
}

} // namespace

OldCalibrationFile OldCalibrationFile::parse(std::string_view content)
{
    OldCalibrationFile file;
    const std::vector<std::string_view> lines = linesOf(content);
    std::size_t line = 0;
    int count = 0;
    for (; line < lines.size() && count < ItemCount; ++line) {
        if (trimmed(lines[line]).empty())
            continue;
        std::string_view rest = lines[line];
        while (count < ItemCount) {
            const std::size_t comma = rest.find(',');
            file.items[count++] = number(rest.substr(0, comma));
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
    }
    if (count < ItemCount)
        throw CalibrationFileError("the old calibration file holds fewer than 23 numbers");
    if (lines.size() < line + 4)
        throw CalibrationFileError("the old calibration file lacks its four text lines");
    const std::string_view personLine = lines[line];
    if (personLine.size() < PersonPrefix)
        throw CalibrationFileError("the old calibration file names no person");
    file.person = std::string(personLine.substr(PersonPrefix));
    const std::string_view when = lines[line + 1];
    file.dateText = std::string(trimmed(when.substr(0, DateLength)));
    file.timeText = std::string(trimmed(when.size() > TimeLength ? when.substr(when.size() - TimeLength) : when));
    file.header1 = std::string(lines[line + 2]);
    file.header2 = std::string(lines[line + 3]);
    return file;
}

float OldCalibrationFile::systemCode() const
{
    if (items[1] == 2.0f)
        return 1.0f;
    if (items[1] == 1.0f)
        return 2.0f;
    return items[1];
}

bool OldCalibrationFile::singlePhase() const
{
    float sum = 0.0f;
    for (int item = 15; item <= 22; ++item)
        sum += items[item];
    return sum == 8.0f;
}

} // namespace harlo
