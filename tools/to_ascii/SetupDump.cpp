/*
 * Renders the setup of a data file as text by walking the line table of SetupFileLines, so the
 * order of the dump is the order of that table. The records are first copied into a
 * SetupFileContent, the form the table's lines read their values from. Each line is then left out,
 * filled from the version, replaced by the heading or written with its value, and write puts the
 * whole text into one file.
 */
#include "SetupDump.h"

#include "SetupFileLines.h"

#include <algorithm>
#include <utility>

namespace harlo::SetupDump {
namespace {

using SetupFileLines::keyOf;

// The dump's names for four fields of the setup text file.
constexpr std::pair<std::string_view, std::string_view> OwnKeys[] = {
    {"Class D rated value", "I-Ref. Fund. Curr. value = "},
    {"Class C fixed", "Rated I-Ref. is selected = "},
    {"Class D fixed", "Compare I-ref to measurement = "},
    {"Class C < 25Watt", "Test Class Rsce Selection = "},
};
constexpr std::string_view LeftOut[] = {"Class D VSD fixed", "Japaneese limits include impedence",
                                        "Class A Air_Conditier_600W"};
constexpr std::string_view Heading = "Calibration information -- for review only in HARLOZARNH";

// A line whose key is "Class D fixed" comes out beginning with "Compare I-ref to measurement = ";
// a key not in the table keeps its own prefix. The replacements carry their own " = ", because the
// value is added straight after them.
std::string_view prefixOf(const SetupFileLines::Line& line)
{
    const std::string_view key = keyOf(line.prefix);
    for (const auto& [fileKey, dumpKey] : OwnKeys)
        if (key == fileKey)
            return dumpKey;
    return line.prefix;
}

} // namespace

std::string text(const ConverterRecords& records)
{
    SetupFileContent content;
    content.setup = records.setup;
    std::copy(std::begin(records.ini.fixed_value1), std::end(records.ini.fixed_value1), content.fixedValue1.begin());
    std::copy(std::begin(records.ini.fixed_value2), std::end(records.ini.fixed_value2), content.fixedValue2.begin());

    std::string dump;
    for (const SetupFileLines::Line& line : SetupFileLines::lines()) {
        const std::string_view key = keyOf(line.prefix);
        if (std::find(std::begin(LeftOut), std::end(LeftOut), key) != std::end(LeftOut))
            continue;
        // The version numbers come from the records, since the content copied above is given only
        // the setup and the fixed values.
        if (key == SetupFileLines::MajorKey)
            dump += std::string(line.prefix) + std::to_string(records.version.major);
        else if (key == SetupFileLines::MinorKey)
            dump += std::string(line.prefix) + std::to_string(records.version.minor);
        else if (line.prefix.find(" = ") == std::string_view::npos)
            dump += Heading;
        else
            dump += std::string(prefixOf(line)) + SetupFileLines::valueText(line.saved(content));
        dump += "\r\n";
    }
    return dump;
}

void write(TextOutputFiles& files, const std::filesystem::path& path, const ConverterRecords& records)
{
    TextOutputFile& file = files.create(path);
    file.write(text(records));
    file.close();
}

} // namespace harlo::SetupDump
