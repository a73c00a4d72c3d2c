#include "SetupFileLines.h"

#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace harlo::SetupFileLines {
namespace {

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

} // namespace

#define FIELD(expr) []([[maybe_unused]] SetupFileContent& c) -> Field { return expr; }
#define NUMBER(prefix, expr, low, high) Line{prefix, FIELD(expr), FIELD(expr), Bounds{low, high}}
#define TEXT(prefix, expr) Line{prefix, FIELD(expr), FIELD(expr), std::nullopt}
#define SHOWN(prefix, expr) Line{prefix, FIELD(expr), nullptr, std::nullopt}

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

std::string_view keyOf(std::string_view text)
{
    const std::size_t equals = text.find(" = ");
    std::string_view key = text.substr(0, equals);
    while (!key.empty() && key.back() == ' ')
        key.remove_suffix(1);
    return key;
}

std::string valueText(const Field& field) { return std::visit(ValueWriter{}, field); }

} // namespace harlo::SetupFileLines
