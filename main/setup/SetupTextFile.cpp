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

// The values a number line may hold: the choices the setup forms offer, and
// entries a test can run with.
struct Bounds {
    double low = 0;
    double high = 0;
};

struct Line {
    std::string_view prefix; // the key as written, " = " included
    FieldOf saved;           // what the save writes
    FieldOf loaded;          // what the load fills; nullptr: not read
    std::optional<Bounds> bounds; // numbers only
};

#define FIELD(expr) []([[maybe_unused]] SetupFileContent& c) -> Field { return expr; }
#define NUMBER(prefix, expr, low, high) Line{prefix, FIELD(expr), FIELD(expr), Bounds{low, high}}
#define TEXT(prefix, expr) Line{prefix, FIELD(expr), FIELD(expr), std::nullopt}
#define SHOWN(prefix, expr) Line{prefix, FIELD(expr), nullptr, std::nullopt}

constexpr std::string_view MajorKey = "HARLO major version";
constexpr std::string_view MinorKey = "HARLO minor version";

// Counts and durations that the forms take as whole numbers: never below
// zero, up to the largest 16-bit number.
constexpr double LargestCount = 32767;
// Rated powers in watts, and the flicker threshold current in amperes that
// shares the field: far above what a supply of 16 A or 75 A per phase can
// deliver.
constexpr double LargestRatedValue = 100000;
// The test record keeps a test's start and end as times of day.
constexpr double LongestTestMinutes = 24 * 60;
// The analysis counts the time filter in windows in a 16-bit number; this
// filter fits even the shortest window, one cycle at 400 Hz.
constexpr double LongestFilterSeconds = 60;
// A phase voltage far above that of any public supply.
constexpr double HighestOtherVoltage = 1000;

// The lines in the order written. The keys keep their historic spellings:
// other programs find the values by them.
const std::vector<Line>& lines()
{
    static const std::vector<Line> table{
        Line{"HARLO major version = ", nullptr, nullptr, std::nullopt},
        Line{"HARLO minor version = ", nullptr, nullptr, std::nullopt},
        NUMBER("Test catagory = ", &c.setup.test_cat, 0, 2),
        NUMBER("Harmonics class = ", &c.setup.test_class, 0, 3),
        NUMBER("Class D rated value = ", &c.setup.rated_value, 0, LargestRatedValue),
        NUMBER("Class C fixed = ", &c.setup.C_Fixed, 0, 1),
        NUMBER("Class D fixed = ", &c.setup.D_Fixed, 0, 1),
        NUMBER("Class D VSD fixed = ", &c.D_VSD_Fixed, 0, 1),
        NUMBER("Class C < 25Watt = ", &c.setup.CD_Fixed, 0, 1),
        NUMBER("Interharmonics = ", &c.setup.InterH, 0, 1),
        NUMBER("Cycle per buff = ", &c.setup.cycle_per_buff, 0, 2),
        NUMBER("Other cycle = ", &c.setup.other_cycle, 0, LargestCount),
        NUMBER("Japaneese limits include impedence = ", &c.setup.JPNLT2535W, 0, 1),
        // Written from the companion, read into the record's own field.
        Line{"Class A Air_Conditier_600W = ", FIELD(&c.Air_Conditioner), FIELD(&c.setup.air_cond), Bounds{0, 1}},
        NUMBER("Freq = ", &c.setup.freq, 0, 2),
        NUMBER("Voltage = ", &c.setup.voltage, 0, 2),
        NUMBER("Other voltage = ", &c.setup.other_voltage, 0, HighestOtherVoltage),
        NUMBER("Limit Type = ", &c.setup.Limit_Type, 0, 3),
        NUMBER("Load type = ", &c.setup.load_type, 0, 2),
        NUMBER("Wait Time = ", &c.setup.Wait_Time, 0, LargestCount),
        NUMBER("Interface method = ", &c.setup.Interface_method, 0, 5),
        // Stored records may hold -1 for a locked front panel.
        NUMBER("FrontCntrl = ", &c.setup.FrontCntrl, -1, 1),
        NUMBER("Save code = ", &c.setup.save_code, 0, 4),
        NUMBER("Limit table = ", &c.setup.limit_table, 0, 2),
        NUMBER("Fix option = ", &c.setup.Fix_option, 0, 1),
        NUMBER("Fixed dura = ", &c.setup.fixed_dura, 0, LargestCount),
        NUMBER("Filter time = ", &c.setup.filter_time, 0, LongestFilterSeconds),
        NUMBER("Current chan = ", &c.setup.cur_chan, 0, 3),
        NUMBER("Ph correct = ", &c.setup.ph_correct, 0, 1),
        // The rows of the limits table that the limit evaluation can name.
        NUMBER("Voltage limit = ", &c.setup.limits[0], 0, 50),
        NUMBER("Steady state limit = ", &c.setup.limits[1], 0, 5),
        NUMBER("Transitory limit = ", &c.setup.limits[2], 0, 9),
        NUMBER("Waveshape limit = ", &c.setup.limits[3], 0, 10),
        NUMBER("Test Params = ", &c.setup.Test_Params, 0, 4),
        TEXT("Default EUT = ", std::span<char>(c.setup.default_input.EUT)),
        TEXT("Default testby = ", std::span<char>(c.setup.default_input.testby)),
        TEXT("Default comment = ", std::span<char>(c.setup.default_input.comment)),
        TEXT("Default customer = ", std::span<char>(c.setup.default_input.customer)),
        NUMBER("Default margin = ", &c.setup.default_input.margin, 0, LargestCount),
        NUMBER("Default duration = ", &c.setup.default_input.duration, 0, LongestTestMinutes),
        // Rated power or fundamental current, then the rated power factor.
        NUMBER("fixed value1(0)  = ", &c.fixedValue1[0], 0, LargestRatedValue),
        NUMBER("fixed value1(1)  = ", &c.fixedValue1[1], 0, LargestRatedValue),
        NUMBER("fixed value1(2)  = ", &c.fixedValue1[2], 0, LargestRatedValue),
        NUMBER("fixed value2(0)  = ", &c.fixedValue2[0], 0, 1),
        NUMBER("fixed value2(1)  = ", &c.fixedValue2[1], 0, 1),
        NUMBER("fixed value2(2)  = ", &c.fixedValue2[2], 0, 1),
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
#undef TEXT
#undef NUMBER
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
