/*
 * Reads the defaults file line by line, splits each line into key and value, and lets apply put
 * the value either into this instance or into the published variables. Once all lines are read,
 * the serial pause is published and the flicker flag file is brought into line with its setting.
 * getDef, and CreateFlagFile with useDefault, work from the values of the last load, so
 * LoadDefaults has to run before them.
 */
#include "clsDiskIO.h"

#include "KeyValueLine.h"
#include "NumberText.h"
#include "Paths.h"
#include "SystemFile.h"
#include "Text.h"
#include "WholeFile.h"

#include <optional>
#include <sstream>

namespace harlo {
namespace {

// Writes the target only when the conversion gave a value, so a bad line leaves the earlier
// setting in place.
template <typename T>
bool store(std::optional<T> converted, T& target)
{
    if (!converted)
        return false;
    target = *converted;
    return true;
}

} // namespace

float clsDiskIO::getDef(std::string_view name) const
{
    if (name == "current")
        return currentLimit_;
    if (name == "FixedType")
        return fixedValueType_;
    return 0;
}

// False means a known key whose value did not convert. Keys are compared exactly, including case
// and the closing " =", so they must have the form that splitKeyValueLine delivers.
bool clsDiskIO::apply(std::string_view key, std::string_view value, DefaultsVariables& published)
{
    if (key == "Current limit =")
        return store(toSingle(value), currentLimit_);
    if (key == "RS232 delay =")
        return store(toInt16(value), serialPause_);
    if (key == "Fixed value type =")
        return store(toInt16(value), fixedValueType_);
    if (key == "A/D card DC removal method =") {
        // The member is an int32_t, but store needs the same type on both sides, hence the detour
        // through an int16_t.
        int16_t method = 0;
        if (!store(toInt16(value), method))
            return false;
        dcRemovalMethod_ = method;
        return true;
    }
    if (key == "Enable Flicker intermediate output =")
        return store(toInt16(value), flickerIntermediateOutput_);
    if (key == "HelpFile =") {
        published.HelpFileName = cp1252ToUtf8(value);
        return true;
    }
    if (key == "LTTWFLAG =") {
        int16_t flag = 0;
        if (!store(toInt16(value), flag))
            return false;
        // Any number but 0 switches the flag on, so 2 counts as true.
        published.LttwFlag = flag != 0;
        return true;
    }
    if (key == "24dmaxDelay =")
        return store(toInt16(value), published.Dmax24Delay);
    if (key == "over16A =")
        return store(toInt16(value), published.Over16A);
    if (key == "overrideHCC =")
        return store(toInt16(value), published.OverrideHcc);
    if (key == "SHOWOEMINFO =")
        return store(toBoolean(value), published.ShowOemInfo);
    if (key == "GETRAWDATA =")
        return store(toBoolean(value), published.GetRawData);
    if (key == "VOLTAGEPAGE =")
        return store(toInt16(value), published.VoltagePage);
    if (key == "IGNOREBELOW5W =") {
        const std::optional<float> watts = toSingle(value);
        // Either step can fail, the reading as a number or the rounding to 16 bits; both report
        // the line as a problem.
        return watts && store(roundToInt16(*watts), published.IgnoreBelow5W);
    }
    return true; // not one of ours: ignored
}

std::vector<clsDiskIO::Problem> clsDiskIO::LoadDefaults(DefaultsVariables& published)
{
    // A repeated load starts again from these values, so a key since removed from the file does
    // not linger. The published variables are not reset here.
    currentLimit_ = 0;
    serialPause_ = 20;
    fixedValueType_ = 0;
    dcRemovalMethod_ = -1;
    flickerIntermediateOutput_ = 0;

    std::vector<Problem> problems;
    std::istringstream file(readFileIfThere(Paths::inProgram(Paths::DefaultsFile), whyNotRead_));
    std::string line;
    // Counts every line, blank and unknown ones too, so that a reported number matches the place
    // in the file.
    for (int number = 1; file && std::getline(file, line); ++number) {
        // getline removes only the line feed; with CRLF line ends the carriage return would
        // otherwise become part of the value.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::optional<KeyValueLine> setting = splitKeyValueLine(line);
        if (setting && !apply(setting->key, setting->value, published))
            problems.push_back({number, line});
    }

    // Written on every load: without its key, 20 replaces whatever was published before.
    published.RS232Delay = serialPause_;
    int16_t flickerOutput = flickerIntermediateOutput_;
    CreateFlagFile(flickerOutput, Paths::inSystem(Paths::FlickerDumpFlag), false);
    return problems;
}

void clsDiskIO::CreateFlagFile(int16_t& flag, const std::filesystem::path& path, bool useDefault) const
{
    // The caller sees the replacement, since flag is a reference: flag 0 with method 1 comes back
    // as 1 and the file is created. Method -1, the start value, leaves the flag alone.
    if (useDefault && (dcRemovalMethod_ == 0 || dcRemovalMethod_ == 1))
        flag = static_cast<int16_t>(dcRemovalMethod_);
    if (flag == 0)
        removeSystemFile(path);
    else if (flag == 1)
        openSystemFileForWrite(path, CreateMode::Append);
}

} // namespace harlo
