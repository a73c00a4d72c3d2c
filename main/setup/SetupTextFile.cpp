#include "SetupTextFile.h"

#include "NumberText.h"
#include "Paths.h"
#include "WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

namespace fs = std::filesystem;

namespace harlo::SetupTextFile {
namespace {

using SetupFileLines::Bounds;
using SetupFileLines::Field;
using SetupFileLines::keyOf;
using SetupFileLines::Line;
using SetupFileLines::lines;
using SetupFileLines::MajorKey;
using SetupFileLines::MinorKey;

// Lines of files of major version 1 that older versions did not write. In
// their place the old line order had the line after the one named here,
// whose value the field took; nullptr: the field keeps its value.
struct OptionalLine {
    std::string_view key;
    std::string_view takesValueAfter;
};
constexpr OptionalLine OlderFilesMayLack[] = {
    {"Class D rated value", "Harmonics class"},
    {"Class D VSD fixed", "Class D fixed"},
    {"Class C < 25Watt", {}},
    {"Interharmonics", {}},
    {"Japaneese limits include impedence", "Other cycle"},
    {"Class A Air_Conditier_600W", {}},
};

// ---- Save

std::string fileText(const SetupFileContent& content)
{
    SetupFileContent copy = content; // the accessors hand out pointers into it
    std::string text;
    for (const Line& line : lines()) {
        text += line.prefix;
        if (keyOf(line.prefix) == MajorKey)
            text += std::to_string(HARLO_PROGRAM_MAJOR);
        else if (keyOf(line.prefix) == MinorKey)
            text += std::to_string((HARLO_PROGRAM_MINOR + 1) * 100 + HARLO_PROGRAM_REVISION);
        else
            text += SetupFileLines::valueText(line.saved(copy));
        text += "\r\n";
    }
    return text;
}

// ---- Load

struct FileLines {
    using KeyAndValue = std::pair<std::string, std::string>;
    std::vector<KeyAndValue> items; // in file order
    std::map<std::string, std::size_t, std::less<>> lastIndex;

    // The last line with the key.
    const KeyAndValue* item(std::string_view key) const
    {
        const auto found = lastIndex.find(key);
        return found == lastIndex.end() ? nullptr : &items[found->second];
    }
    const std::string* value(std::string_view key) const
    {
        const KeyAndValue* found = item(key);
        return found ? &found->second : nullptr;
    }
    // The first line after the last line with the key.
    const KeyAndValue* itemAfter(std::string_view key) const
    {
        const auto found = lastIndex.find(key);
        if (found == lastIndex.end() || found->second + 1 >= items.size())
            return nullptr;
        return &items[found->second + 1];
    }
};

FileLines splitLines(const std::string& bytes)
{
    FileLines file;
    std::istringstream stream(bytes);
    std::string line;
    while (std::getline(stream, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t equals = line.find(" = ");
        if (equals == std::string::npos)
            continue; // the calibration heading, or a blank line
        file.lastIndex[std::string(keyOf(line))] = file.items.size();
        file.items.emplace_back(std::string(keyOf(line)), line.substr(equals + 3));
    }
    return file;
}

class LoadError {
public:
    explicit LoadError(std::string text) : text(std::move(text)) {}
    std::string text;
};

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string lineText(std::string_view key, const std::string& value)
{
    return inQuotes(std::string(key) + " = " + value);
}

double numberIn(const std::string& value, std::string_view key)
{
    const std::optional<double> number = parseNumber(value);
    if (!number)
        throw LoadError("The line " + lineText(key, value) + " does not hold a number.");
    return *number;
}

// A borrowed value stands for a line the older file lacks; the message then
// names that line too, since the line it came from allows more.
void requireWithin(double number, const Bounds& bounds, const std::string& value, std::string_view key,
                   std::string_view standsFor)
{
    if (number >= bounds.low && number <= bounds.high)
        return;
    std::string text = "The line " + lineText(key, value) + " holds a value outside " + formatGeneral(bounds.low) +
                       " to " + formatGeneral(bounds.high);
    if (!standsFor.empty())
        text += ", the values of the line " + inQuotes(standsFor) + " it stands for in an older file";
    throw LoadError(text + ".");
}

// Integer fields take the value rounded, halves to even; the bounds hold
// for what the field takes.
void storeValue(const Field& field, const FileLines::KeyAndValue& line, const Bounds& bounds,
                std::string_view standsFor = {})
{
    const auto& [key, value] = line;
    if (const auto text = std::get_if<std::span<char>>(&field)) {
        std::fill(text->begin(), text->end(), ' ');
        std::copy_n(value.begin(), std::min(value.size(), text->size()), text->begin());
    } else if (const auto integer = std::get_if<int16_t*>(&field)) {
        const double number = numberIn(value, key);
        const std::optional<int16_t> rounded = roundToInt16(number);
        requireWithin(rounded ? double(*rounded) : number, bounds, value, key, standsFor);
        **integer = rounded.value(); // every integer line's bounds lie within 16 bits
    } else if (const auto single = std::get_if<float*>(&field)) {
        const double number = numberIn(value, key);
        requireWithin(number, bounds, value, key, standsFor);
        **single = static_cast<float>(number);
    }
}

bool versionAccepted(double major, double minor)
{
    return (major == 1 && minor >= 4) || (major == HARLO_PROGRAM_MAJOR && minor >= 100);
}

const OptionalLine* optionalInOlderFiles(std::string_view key)
{
    for (const OptionalLine& line : OlderFilesMayLack)
        if (line.key == key)
            return &line;
    return nullptr;
}

// The line of the table with the key; nullptr for a key it does not have.
const Line* lineWithKey(std::string_view key)
{
    for (const Line& line : lines())
        if (keyOf(line.prefix) == key)
            return &line;
    return nullptr;
}

// A value that an older file's line lends to a missing line is checked as a
// value of the line that holds it and of the line it stands for: the field
// must hold what its own line can save and load again.
Bounds borrowedBounds(std::string_view fileKey, const Line& field)
{
    const Line* holder = lineWithKey(fileKey);
    Bounds bounds = field.bounds.value_or(Bounds{});
    if (holder && holder->bounds) {
        bounds.low = std::max(bounds.low, holder->bounds->low);
        bounds.high = std::min(bounds.high, holder->bounds->high);
    }
    return bounds;
}

void readFields(const FileLines& file, bool olderFile, SetupFileContent& content)
{
    for (const Line& line : lines()) {
        if (!line.loaded)
            continue;
        const std::string_view key = keyOf(line.prefix);
        const FileLines::KeyAndValue* found = file.item(key);
        const OptionalLine* optional = olderFile ? optionalInOlderFiles(key) : nullptr;
        if (found)
            storeValue(line.loaded(content), *found, line.bounds.value_or(Bounds{}));
        else if (optional && !optional->takesValueAfter.empty()) {
            if (const FileLines::KeyAndValue* borrowed = file.itemAfter(optional->takesValueAfter))
                storeValue(line.loaded(content), *borrowed, borrowedBounds(borrowed->first, line), key);
        } else if (!optional)
            throw LoadError("The line " + lineText(key, "") + " is missing.");
    }
    // The supply voltage is taken in whole volts.
    const std::optional<int32_t> volts = roundToInt32(content.setup.other_voltage);
    content.setup.other_voltage = volts ? float(*volts) : content.setup.other_voltage;
}

void readInto(const std::string& bytes, SetupFileContent& content)
{
    const FileLines file = splitLines(bytes);
    const std::string* major = file.value(MajorKey);
    const std::string* minor = file.value(MinorKey);
    if (!major || !minor)
        throw LoadError("It is not a setup file: its version lines are missing.");
    const double majorVersion = numberIn(*major, MajorKey);
    const double minorVersion = numberIn(*minor, MinorKey);
    if (!versionAccepted(majorVersion, minorVersion))
        throw LoadError("Its version " + formatGeneral(majorVersion) + "." + formatGeneral(minorVersion) +
                        " cannot be loaded by this program.");
    readFields(file, majorVersion == 1, content);
}

} // namespace

fs::path fileNameFor(const setup_struct& setup)
{
    static constexpr std::string_view Kinds[] = {"Steady_", "Trans_", "Flicker"};
    static constexpr std::string_view Letters[] = {"A", "B", "C", "D"};
    std::string name(Kinds[std::clamp<int>(setup.test_cat, 0, 2)]);
    if (setup.test_cat < 2 && setup.test_class >= 0 && setup.test_class < 4)
        name += Letters[setup.test_class];
    return Paths::inProgram(Paths::AsciiSetupsFolder) / (name + std::string(Paths::SetupFileExtension));
}

SetupFileResult save(const SetupFileContent& content)
{
    const fs::path path = fileNameFor(content.setup);
    // A setups folder that was removed since start-up is made again; one
    // that cannot be made fails the write, which says so.
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    return save(content, path);
}

SetupFileResult save(const SetupFileContent& content, const fs::path& path)
{
    SetupFileResult result{false, path, {}};
    const auto failure = [&path](const std::string& reason) {
        return "The setup file " + path.string() + " cannot be written: " + reason + ".";
    };
    const fs::path partial = fs::path(path) += ".partial";
    {
        errno = 0;
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << fileText(content);
        out.close();
        if (!out) {
            // The stream keeps no reason; the system's is that of its failed call.
            const int errorNumber = errno;
            std::error_code ignored;
            fs::remove(partial, ignored);
            result.error = failure(errorNumber != 0 ? std::strerror(errorNumber) : "the write stopped short");
            return result;
        }
    }
    std::error_code error;
    fs::rename(partial, path, error);
    if (error) {
        result.error = failure(error.message());
        fs::remove(partial, error);
        return result;
    }
    result.ok = true;
    return result;
}

SetupFileResult load(const fs::path& path, SetupFileContent& content)
{
    SetupFileResult result{false, path, {}};
    std::string whyNot;
    const std::optional<std::string> bytes = readWholeFile(path, &whyNot);
    if (!bytes) {
        result.error = "The setup file " + path.string() + " cannot be opened: " + whyNot + ".";
        return result;
    }
    SetupFileContent loaded = content;
    try {
        readInto(*bytes, loaded);
    } catch (const LoadError& failure) {
        result.error = "The setup file " + path.string() + " was not loaded. " + failure.text;
        return result;
    }
    content = loaded;
    result.ok = true;
    return result;
}

} // namespace harlo::SetupTextFile
