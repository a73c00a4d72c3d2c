#include "SimCardConfig.h"

#include "Daqmx.h"
#include "Exacq.h"
#include "NumberText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <sstream>

namespace harlo {
namespace {

std::string lower(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

std::string_view trim(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string> words(std::string_view value)
{
    std::string spaced(value);
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    std::istringstream in(spaced);
    std::vector<std::string> result;
    for (std::string word; in >> word;)
        result.push_back(word);
    return result;
}

// What a value can be: a real card of its family, and a real lab supply
// and load at its inputs, have no other. A value outside makes a card that
// no lab has, whose tests pass on 1e308 V or which the programs can only
// tell as a card that does not work, while the cause is a line of the file.
struct ValueRange {
    double lowest;
    double highest;
    std::string_view unit;
    bool whole = false;
    bool lowestExcluded = false;
};

constexpr bool Whole = true;
constexpr bool AboveLowest = true;
constexpr double Int32Lowest = std::numeric_limits<int32_t>::min();
constexpr double Int32Highest = std::numeric_limits<int32_t>::max();

// The ranges of every numeric value of simcard.ini, each written once.
// The NI-DAQ driver hands the device type over as a 16-bit number, of
// which the programs know a few (CardTable.h); another type is a card they
// do not know, which a simulation may want.
constexpr ValueRange DeviceTypes {0.0, 32767.0, "", Whole};
// Cards sample at up to some thousands to millions of samples a second.
constexpr ValueRange SampleRates {1000.0, 10000000.0, "samples a second", Whole};
constexpr ValueRange Serials {0.0, Int32Highest, "", Whole};
// Board 0 is one that never initialises.
constexpr ValueRange Boards {0.0, HighestExacqBoard, "", Whole};
constexpr ValueRange BaseClocks {1e6, 1e8, "Hz"};
// A crystal's deviation; the frequency tuning takes up to 1 % off.
constexpr ValueRange ClockDeviations {-10000.0, 10000.0, "ppm"};
// The mains frequency divides the signal's time: only one above zero makes
// a signal. A modulation's rate is a frequency of the signal too.
constexpr ValueRange Frequencies {0.0, 1000.0, "Hz", !Whole, AboveLowest};
constexpr ValueRange Volts {0.0, 1000.0, "V"};
constexpr ValueRange Amps {0.0, 100.0, "A"};
constexpr ValueRange Degrees {-360.0, 360.0, "degrees"};
// The analysis reads 50 orders; a real signal holds more.
constexpr ValueRange HarmonicOrders {1.0, 100.0, "", Whole};
// A modulation's change, peak to peak. A supply's voltage cannot swing
// further than between half and one and a half times its set value; a
// load's current swings between nothing and twice its set value when it is
// switched fully off and on.
constexpr ValueRange SupplyChangePercents {0.0, 100.0, "%"};
constexpr ValueRange LoadChangePercents {0.0, 200.0, "%"};
// A converter's noise is a few points; a thousand drowns a small signal.
constexpr ValueRange NoisePoints {0.0, 1000.0, "points"};
constexpr ValueRange Statuses {Int32Lowest, Int32Highest, "", Whole};
// A DATAQ buffer's size is a 16-bit count of samples.
constexpr ValueRange BufferSizes {0.0, 65535.0, "samples", Whole};
// A time after the start of sampling, as the card's clock counts it: a
// negative one would wrap round to a wait of 49 days.
constexpr ValueRange Milliseconds {0.0, Int32Highest, "ms", Whole};

std::string rangeText(const ValueRange& range)
{
    const std::string lowest = formatGeneral(range.lowest);
    const std::string highest = formatGeneral(range.highest);
    const std::string span = range.lowestExcluded ? "above " + lowest + " up to " + highest : lowest + " to " + highest;
    return range.unit.empty() ? span : span + " " + std::string(range.unit);
}

// Why `text` is no value of `range` ("too high"), or nothing when it is one.
std::optional<std::string> outOfRange(const std::string& text, const ValueRange& range)
{
    const std::optional<double> value = parseNumber(text);
    if (!value)
        return range.whole ? "not a whole number" : "not a number";
    if (range.whole && *value != std::floor(*value))
        return "not a whole number";
    if (*value < range.lowest || (range.lowestExcluded && *value == range.lowest))
        return "too low";
    if (*value > range.highest)
        return "too high";
    return std::nullopt;
}

// The refusals below read after the key and its value.

// The value of a key that holds one number.
double within(const std::string& value, const ValueRange& range)
{
    if (const std::optional<std::string> why = outOfRange(value, range))
        throw SimCardConfigError("is " + *why + "; the range is " + rangeText(range));
    return *parseNumber(value);
}

// One number of a key that holds several: `what` names it ("the current").
double itemWithin(const std::string& item, const std::string& what, const ValueRange& range)
{
    if (const std::optional<std::string> why = outOfRange(item, range))
        throw SimCardConfigError("has " + what + " \"" + item + "\", " + *why + "; the range is " + rangeText(range));
    return *parseNumber(item);
}

// The fields of `text` between its separators, empty ones too.
std::vector<std::string> fields(const std::string& text, char separator)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string field; std::getline(in, field, separator);)
        result.push_back(field);
    if (!text.empty() && text.back() == separator)
        result.emplace_back();
    return result;
}

SimFamily familyNamed(const std::string& name)
{
    const std::string key = lower(name);
    if (key == "dataq")
        return SimFamily::Dataq;
    if (key == "ni-daq" || key == "nidaq" || key == "ni")
        return SimFamily::NiDaq;
    if (key == "exacq")
        return SimFamily::Exacq;
    if (key == "daqmx" || key == "ni-daqmx")
        return SimFamily::Daqmx;
    throw SimCardConfigError("is no card family: DATAQ, NI-DAQ, Exacq or DAQmx");
}

int32_t defaultDeviceType(SimFamily family)
{
    switch (family) {
    case SimFamily::NiDaq: return 39;
    case SimFamily::Exacq: return 4;
    default: return 0;
    }
}

// "order:RMS:degrees" items separated by blanks or commas; the RMS of a
// voltage or of a current, as `rmsRange` says.
std::vector<sim::Harmonic> harmonics(const std::string& value, const ValueRange& rmsRange)
{
    std::vector<sim::Harmonic> result;
    for (const std::string& item : words(value)) {
        const std::vector<std::string> parts = fields(item, ':');
        if (parts.size() != 3)
            throw SimCardConfigError("is not a list of order:RMS:degrees");
        const std::string of = " of order " + parts[0];
        sim::Harmonic harmonic;
        harmonic.order = static_cast<int>(itemWithin(parts[0], "the order", HarmonicOrders));
        harmonic.rms = itemWithin(parts[1], "the RMS" + of, rmsRange);
        harmonic.phaseDegrees = itemWithin(parts[2], "the angle" + of, Degrees);
        result.push_back(harmonic);
    }
    return result;
}

sim::ModulationShape modulationShape(const std::string& name)
{
    const std::string key = lower(name);
    if (key == "none")
        return sim::ModulationShape::None;
    if (key == "sinusoidal")
        return sim::ModulationShape::Sinusoidal;
    if (key == "rectangular")
        return sim::ModulationShape::Rectangular;
    throw SimCardConfigError("is no modulation: none, sinusoidal or rectangular");
}

using Setter = std::function<void(SimCardConfig&, const std::string&)>;

constexpr std::string_view FamilyKey = "card.family";

// The current of each of a phase's three range channels.
std::array<double, 3> calibrationLoad(const std::string& value)
{
    const std::vector<std::string> items = words(value);
    if (items.size() != 3)
        throw SimCardConfigError("is not three currents");
    std::array<double, 3> amps {};
    for (std::size_t i = 0; i < amps.size(); ++i)
        amps[i] = itemWithin(items[i], "the current", Amps);
    return amps;
}

// A whole number of a range that the type T holds.
template <typename T>
T wholeWithin(const std::string& value, const ValueRange& range)
{
    return static_cast<T>(within(value, range));
}

// A DAQmx card's maximum sample clock is how the programs know its family,
// of which they know two: any other rate makes a card that they can only
// tell as not working. The other families ignore the rate.
double maxRateOf(SimFamily family, const std::string& value)
{
    if (family != SimFamily::Daqmx)
        return within(value, SampleRates);
    const std::optional<double> rate = parseNumber(value);
    if (rate != Daqmx::Family6MaxRate && rate != Daqmx::Family7MaxRate)
        throw SimCardConfigError("is no rate of a DAQmx card; it takes " + formatGeneral(Daqmx::Family6MaxRate) +
                                 " or " + formatGeneral(Daqmx::Family7MaxRate) + " " + std::string(SampleRates.unit));
    return *rate;
}

bool flag(const std::string& value)
{
    if (value != "0" && value != "1")
        throw SimCardConfigError("is neither 0 nor 1");
    return value == "1";
}

// The three keys of a modulation: its shape, its frequency and its change.
void addModulationKeys(std::map<std::string, Setter>& table, const std::string& key,
                       sim::Modulation SimSignalSettings::*modulation, const ValueRange& changes)
{
    table[key] = [=](SimCardConfig& c, const std::string& v) { (c.signal.*modulation).shape = modulationShape(v); };
    table[key + "_frequency"] = [=](SimCardConfig& c, const std::string& v) {
        (c.signal.*modulation).frequencyHz = within(v, Frequencies);
    };
    table[key + "_percent"] = [=](SimCardConfig& c, const std::string& v) {
        (c.signal.*modulation).changePercent = within(v, changes);
    };
}

std::map<std::string, Setter> makeSetters()
{
    std::map<std::string, Setter> table = {
        {std::string(FamilyKey), [](SimCardConfig& c, const std::string& v) { c.family = familyNamed(v); }},
        {"card.device_type",
         [](SimCardConfig& c, const std::string& v) { c.deviceType = wholeWithin<int32_t>(v, DeviceTypes); }},
        {"card.max_rate", [](SimCardConfig& c, const std::string& v) { c.maxRate = maxRateOf(c.family, v); }},
        {"card.serial", [](SimCardConfig& c, const std::string& v) { c.serial = wholeWithin<int32_t>(v, Serials); }},
        {"card.serial_text", [](SimCardConfig& c, const std::string& v) { c.serialText = v; }},
        {"card.board",
         [](SimCardConfig& c, const std::string& v) { c.board = wholeWithin<int16_t>(v, Boards); }},
        {"card.devices", [](SimCardConfig& c, const std::string& v) { c.devices = words(v); }},
        {"card.product", [](SimCardConfig& c, const std::string& v) { c.product = v; }},
        {"card.base_clock", [](SimCardConfig& c, const std::string& v) { c.baseClock = within(v, BaseClocks); }},
        {"card.clock_ppm", [](SimCardConfig& c, const std::string& v) { c.clockPpm = within(v, ClockDeviations); }},
        {"card.sample_and_hold", [](SimCardConfig& c, const std::string& v) { c.sampleAndHold = flag(v); }},
        {"card.call_log", [](SimCardConfig& c, const std::string& v) { c.callLog = v; }},
        {"card.coding", [](SimCardConfig& c, const std::string& v) { c.coding = v; }},
        {"signal.frequency",
         [](SimCardConfig& c, const std::string& v) { c.signal.frequency = within(v, Frequencies); }},
        {"signal.voltage", [](SimCardConfig& c, const std::string& v) { c.signal.voltage = within(v, Volts); }},
        {"signal.current", [](SimCardConfig& c, const std::string& v) { c.signal.current = within(v, Amps); }},
        {"signal.current_angle",
         [](SimCardConfig& c, const std::string& v) { c.signal.currentAngle = within(v, Degrees); }},
        {"signal.voltage_harmonics",
         [](SimCardConfig& c, const std::string& v) { c.signal.voltageHarmonics = harmonics(v, Volts); }},
        {"signal.current_harmonics",
         [](SimCardConfig& c, const std::string& v) { c.signal.currentHarmonics = harmonics(v, Amps); }},
        {"signal.calibration_load",
         [](SimCardConfig& c, const std::string& v) { c.signal.calibrationLoad = calibrationLoad(v); }},
        {"signal.converter_noise",
         [](SimCardConfig& c, const std::string& v) { c.signal.converterNoise = within(v, NoisePoints); }},
        {"faults.fail_call", [](SimCardConfig& c, const std::string& v) { c.failCall = v; }},
        {"faults.fail_status",
         [](SimCardConfig& c, const std::string& v) { c.failStatus = wholeWithin<int32_t>(v, Statuses); }},
        {"faults.alloc_fail",
         [](SimCardConfig& c, const std::string& v) {
             c.allocFailSizes.clear();
             for (const std::string& size : words(v))
                 c.allocFailSizes.push_back(static_cast<int32_t>(itemWithin(size, "the size", BufferSizes)));
         }},
        {"faults.poll_status",
         [](SimCardConfig& c, const std::string& v) { c.pollStatus = wholeWithin<int32_t>(v, Statuses); }},
        {"faults.poll_after_ms",
         [](SimCardConfig& c, const std::string& v) { c.pollAfterMs = wholeWithin<uint32_t>(v, Milliseconds); }},
        {"faults.gone_after_ms",
         [](SimCardConfig& c, const std::string& v) { c.goneAfterMs = wholeWithin<uint32_t>(v, Milliseconds); }},
    };
    addModulationKeys(table, "signal.modulation", &SimSignalSettings::modulation, SupplyChangePercents);
    addModulationKeys(table, "signal.current_modulation", &SimSignalSettings::currentModulation, LoadChangePercents);
    return table;
}

const std::map<std::string, Setter>& setters()
{
    static const std::map<std::string, Setter> table = makeSetters();
    return table;
}

// A line of the file that sets a key.
struct Setting {
    std::string where; // "simcard.ini line 4: "
    std::string key;   // "card.max_rate"
    std::string value;
};

// The file's settings in its order; a line that is neither a section, a
// setting nor blank is refused.
std::vector<Setting> settingsOf(std::string_view text)
{
    std::vector<Setting> settings;
    std::string section;
    std::istringstream in {std::string(text)};
    int lineNumber = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++lineNumber;
        std::string_view line = trim(raw);
        if (const std::size_t comment = line.find_first_of(";#"); comment != std::string_view::npos)
            line = trim(line.substr(0, comment));
        if (line.empty())
            continue;
        const std::string where = "simcard.ini line " + std::to_string(lineNumber) + ": ";
        if (line.front() == '[') {
            if (line.back() != ']')
                throw SimCardConfigError(where + "a section name must end with ]");
            section = lower(trim(line.substr(1, line.size() - 2)));
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            throw SimCardConfigError(where + "expected key = value");
        settings.push_back({where, section + "." + lower(trim(line.substr(0, equals))),
                            std::string(trim(line.substr(equals + 1)))});
    }
    return settings;
}

// A refusal names the setting's line, its key and its value.
void apply(SimCardConfig& config, const Setting& setting)
{
    const auto setter = setters().find(setting.key);
    if (setter == setters().end())
        throw SimCardConfigError(setting.where + "unknown key \"" + setting.key + "\"");
    try {
        setter->second(config, setting.value);
    } catch (const SimCardConfigError& why) {
        throw SimCardConfigError(setting.where + setting.key + " = \"" + setting.value + "\" " + why.what());
    }
}

bool sets(const std::vector<Setting>& settings, std::string_view key)
{
    return std::any_of(settings.begin(), settings.end(), [&](const Setting& s) { return s.key == key; });
}

} // namespace

SimCardConfig SimCardConfig::parse(std::string_view text)
{
    const std::vector<Setting> settings = settingsOf(text);
    SimCardConfig config;
    // What a key takes may hang on the card's family, wherever the file
    // names it.
    for (const Setting& setting : settings)
        if (setting.key == FamilyKey)
            apply(config, setting);
    for (const Setting& setting : settings)
        if (setting.key != FamilyKey)
            apply(config, setting);
    if (!sets(settings, FamilyKey))
        throw SimCardConfigError("simcard.ini does not name the card family");
    if (!sets(settings, "card.device_type"))
        config.deviceType = defaultDeviceType(config.family);
    if (config.serialText.empty())
        config.serialText = std::to_string(config.serial);
    if (config.product.empty())
        config.product = "Simulated card";
    return config;
}

} // namespace harlo
