#include "SetupTextFile.h"

#include "NumberText.h"
#include "Paths.h"
#include "WholeFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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

// One field of a line: a number, a fixed-width text, or a row of numbers.
using Field = std::variant<std::monostate, int16_t*, int32_t*, float*, std::span<char>, std::span<float>,
                           std::span<imp_pair>>;
using FieldOf = Field (*)(SetupFileContent&);

struct Line {
    std::string_view prefix; // the key as written, " = " included
    FieldOf saved;           // what the save writes
    FieldOf loaded;          // what the load fills; nullptr: not read
};

#define FIELD(expr) []([[maybe_unused]] SetupFileContent& c) -> Field { return expr; }
#define SAME(prefix, expr) Line{prefix, FIELD(expr), FIELD(expr)}
#define SHOWN(prefix, expr) Line{prefix, FIELD(expr), nullptr}

constexpr std::string_view MajorKey = "HARLO major version";
constexpr std::string_view MinorKey = "HARLO minor version";

// The lines in the order written. The keys keep their historic spellings:
// other programs find the values by them.
const std::vector<Line>& lines()
{
    static const std::vector<Line> table{
        Line{"HARLO major version = ", nullptr, nullptr},
        Line{"HARLO minor version = ", nullptr, nullptr},
        SAME("Test catagory = ", &c.setup.test_cat),
        SAME("Harmonics class = ", &c.setup.test_class),
        SAME("Class D rated value = ", &c.setup.rated_value),
        SAME("Class C fixed = ", &c.setup.C_Fixed),
        SAME("Class D fixed = ", &c.setup.D_Fixed),
        SAME("Class D VSD fixed = ", &c.D_VSD_Fixed),
        SAME("Class C < 25Watt = ", &c.setup.CD_Fixed),
        SAME("Interharmonics = ", &c.setup.InterH),
        SAME("Cycle per buff = ", &c.setup.cycle_per_buff),
        SAME("Other cycle = ", &c.setup.other_cycle),
        SAME("Japaneese limits include impedence = ", &c.setup.JPNLT2535W),
        // Written from the companion, read into the record's own field.
        Line{"Class A Air_Conditier_600W = ", FIELD(&c.Air_Conditioner), FIELD(&c.setup.air_cond)},
        SAME("Freq = ", &c.setup.freq),
        SAME("Voltage = ", &c.setup.voltage),
        SAME("Other voltage = ", &c.setup.other_voltage),
        SAME("Limit Type = ", &c.setup.Limit_Type),
        SAME("Load type = ", &c.setup.load_type),
        SAME("Wait Time = ", &c.setup.Wait_Time),
        SAME("Interface method = ", &c.setup.Interface_method),
        SAME("FrontCntrl = ", &c.setup.FrontCntrl),
        SAME("Save code = ", &c.setup.save_code),
        SAME("Limit table = ", &c.setup.limit_table),
        SAME("Fix option = ", &c.setup.Fix_option),
        SAME("Fixed dura = ", &c.setup.fixed_dura),
        SAME("Filter time = ", &c.setup.filter_time),
        SAME("Current chan = ", &c.setup.cur_chan),
        SAME("Ph correct = ", &c.setup.ph_correct),
        SAME("Voltage limit = ", &c.setup.limits[0]),
        SAME("Steady state limit = ", &c.setup.limits[1]),
        SAME("Transitory limit = ", &c.setup.limits[2]),
        SAME("Waveshape limit = ", &c.setup.limits[3]),
        SAME("Test Params = ", &c.setup.Test_Params),
        SAME("Default EUT = ", std::span<char>(c.setup.default_input.EUT)),
        SAME("Default testby = ", std::span<char>(c.setup.default_input.testby)),
        SAME("Default comment = ", std::span<char>(c.setup.default_input.comment)),
        SAME("Default customer = ", std::span<char>(c.setup.default_input.customer)),
        SAME("Default margin = ", &c.setup.default_input.margin),
        SAME("Default duration = ", &c.setup.default_input.duration),
        SAME("fixed value1(0)  = ", &c.fixedValue1[0]),
        SAME("fixed value1(1)  = ", &c.fixedValue1[1]),
        SAME("fixed value1(2)  = ", &c.fixedValue1[2]),
        SAME("fixed value2(0)  = ", &c.fixedValue2[0]),
        SAME("fixed value2(1)  = ", &c.fixedValue2[1]),
        SAME("fixed value2(2)  = ", &c.fixedValue2[2]),
        // The calibration copy, for the reader's eyes only.
        SHOWN("Calibration information -- for review only in HARLO 2.0", Field{}),
        SHOWN("Calibration number = ", &c.setup.cal.calibration_num),
        SHOWN("PC card Serial Number = ", &c.setup.cal.Pc_card),
        SHOWN("Calibration date = ", std::span<char>(c.setup.cal.Date)),
        SHOWN("Calibration time = ", std::span<char>(c.setup.cal.Time)),
        SHOWN("chan scales = ", std::span<float>(c.setup.cal.Chan_scale)),
        SHOWN("chan offsets = ", std::span<float>(c.setup.cal.Chan_offset)),
        SHOWN("chan coefs = ", std::span<float>(c.setup.cal.Chan_coef)),
        SHOWN("max ranges = ", std::span<float>(c.setup.cal.Max_range)),
        SHOWN("base frequency = ", &c.setup.cal.BaseFreq),
        SHOWN("system code = ", &c.setup.cal.System_code),
        SHOWN("impedance pairs = ", std::span<imp_pair>(c.setup.cal.Imp_pair)),
        SHOWN("external CT = ", &c.setup.cal.ExternalCT),
        SHOWN("VARROW serial number = ", std::span<char>(c.setup.cal.Varrow_serial)),
        SHOWN("Source serial number = ", std::span<char>(c.setup.cal.Source_serial)),
        SHOWN("calibrated by = ", std::span<char>(c.setup.cal.Cal_by)),
        SHOWN("updated by = ", std::span<char>(c.setup.cal.Update_by)),
        SHOWN("updated date = ", std::span<char>(c.setup.cal.Update_date)),
        SHOWN("updated time = ", std::span<char>(c.setup.cal.Update_time)),
    };
    return table;
}

#undef SHOWN
#undef SAME
#undef FIELD

// The key of a prefix or of a line: the text before " = ", without the
// blanks that some keys carry before it.
std::string_view keyOf(std::string_view text)
{
    const std::size_t equals = text.find(" = ");
    std::string_view key = text.substr(0, equals);
    while (!key.empty() && key.back() == ' ')
        key.remove_suffix(1);
    return key;
}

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

// Plain decimal with up to 7 significant digits, never an exponent.
std::string plainDecimal(float value)
{
    std::string text = formatGeneral(value);
    if (text.find('E') == std::string::npos)
        return text;
    const double rounded = std::stod(text);
    const int exponent = int(std::floor(std::log10(std::fabs(rounded))));
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, std::max(0, 6 - exponent));
    text.assign(buffer, result.ptr);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

// A text at its full width. Line ends and zero bytes would break the line
// apart, so they are written as blanks.
std::string fixedText(std::span<const char> field)
{
    std::string text(field.begin(), field.end());
    for (char& c : text)
        if (c == '\0' || c == '\r' || c == '\n')
            c = ' ';
    return text;
}

struct ValueWriter {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(int16_t* value) const { return std::to_string(*value); }
    std::string operator()(int32_t* value) const { return std::to_string(*value); }
    std::string operator()(float* value) const { return plainDecimal(*value); }
    std::string operator()(std::span<char> text) const { return fixedText(text); }
    std::string operator()(std::span<float> values) const
    {
        std::string row;
        for (float value : values)
            row += ' ' + plainDecimal(value);
        return row;
    }
    std::string operator()(std::span<imp_pair> pairs) const
    {
        std::string row;
        for (const imp_pair& pair : pairs)
            row += ' ' + plainDecimal(pair.R) + ' ' + plainDecimal(pair.L);
        return row;
    }
};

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
            text += std::visit(ValueWriter{}, line.saved(copy));
        text += "\r\n";
    }
    return text;
}

// ---- Load

struct FileLines {
    std::vector<std::pair<std::string, std::string>> items; // key, value in file order
    std::map<std::string, std::size_t, std::less<>> lastIndex;

    const std::string* value(std::string_view key) const
    {
        const auto found = lastIndex.find(key);
        return found == lastIndex.end() ? nullptr : &items[found->second].second;
    }
    // The value of the first line after the last line with the key.
    const std::string* valueAfter(std::string_view key) const
    {
        const auto found = lastIndex.find(key);
        if (found == lastIndex.end() || found->second + 1 >= items.size())
            return nullptr;
        return &items[found->second + 1].second;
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

double numberIn(const std::string& value, std::string_view key)
{
    const std::optional<double> number = parseNumber(value);
    if (!number)
        throw LoadError("The line " + inQuotes(std::string(key) + " = " + value) + " does not hold a number.");
    return *number;
}

void storeValue(const Field& field, const std::string& value, std::string_view key)
{
    if (const auto text = std::get_if<std::span<char>>(&field)) {
        std::fill(text->begin(), text->end(), ' ');
        std::copy_n(value.begin(), std::min(value.size(), text->size()), text->begin());
    } else if (const auto integer = std::get_if<int16_t*>(&field)) {
        const std::optional<int16_t> rounded = roundToInt16(numberIn(value, key));
        if (!rounded)
            throw LoadError("The value of the line " + inQuotes(key) + " is out of range.");
        **integer = *rounded;
    } else if (const auto single = std::get_if<float*>(&field)) {
        const std::optional<float> number = toSingle(value);
        if (!number)
            throw LoadError("The line " + inQuotes(std::string(key) + " = " + value) + " does not hold a number.");
        **single = *number;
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

void readFields(const FileLines& file, bool olderFile, SetupFileContent& content)
{
    for (const Line& line : lines()) {
        if (!line.loaded)
            continue;
        const std::string_view key = keyOf(line.prefix);
        const std::string* value = file.value(key);
        const OptionalLine* optional = olderFile ? optionalInOlderFiles(key) : nullptr;
        if (!value && optional && !optional->takesValueAfter.empty())
            value = file.valueAfter(optional->takesValueAfter);
        if (value)
            storeValue(line.loaded(content), *value, key);
        else if (!optional)
            throw LoadError("The line " + inQuotes(std::string(key) + " = ") + " is missing.");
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
    const fs::path partial = fs::path(path) += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << fileText(content);
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(partial, ignored);
            result.error = "The setup file " + path.string() + " cannot be written.";
            return result;
        }
    }
    std::error_code error;
    fs::rename(partial, path, error);
    if (error) {
        fs::remove(partial, error);
        result.error = "The setup file " + path.string() + " cannot be written.";
        return result;
    }
    result.ok = true;
    return result;
}

SetupFileResult load(const fs::path& path, SetupFileContent& content)
{
    SetupFileResult result{false, path, {}};
    const std::optional<std::string> bytes = readWholeFile(path);
    if (!bytes) {
        result.error = "The setup file " + path.string() + " cannot be opened.";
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
