#include "SimCardConfig.h"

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
    throw SimCardConfigError("unknown card family \"" + name + "\"");
}

int32_t defaultDeviceType(SimFamily family)
{
    switch (family) {
    case SimFamily::NiDaq: return 39;
    case SimFamily::Exacq: return 4;
    default: return 0;
    }
}

// "order:rms:degrees" items separated by blanks or commas.
std::vector<sim::Harmonic> harmonics(const std::string& value)
{
    std::vector<sim::Harmonic> result;
    std::string spaced = value;
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    std::istringstream in(spaced);
    for (std::string item; in >> item;) {
        std::replace(item.begin(), item.end(), ':', ' ');
        std::istringstream parts(item);
        sim::Harmonic harmonic;
        std::string extra;
        if (!(parts >> harmonic.order >> harmonic.rms >> harmonic.phaseDegrees) || (parts >> extra)
            || harmonic.order < 1)
            throw SimCardConfigError("\"" + value + "\" is not a list of order:RMS:degrees");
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
    throw SimCardConfigError("unknown modulation \"" + name + "\"");
}

using Setter = std::function<void(SimCardConfig&, const std::string&)>;

double number(const std::string& value)
{
    const std::optional<double> parsed = parseNumber(value);
    if (!parsed)
        throw SimCardConfigError("\"" + value + "\" is not a number");
    return *parsed;
}

// The mains frequency divides the signal's time: only a frequency above
// zero makes a signal.
double frequency(const std::string& value)
{
    const double parsed = number(value);
    if (!(parsed > 0.0))
        throw SimCardConfigError("the frequency \"" + value + "\" is not above zero");
    return parsed;
}

// Three currents of at least 0 A.
std::array<double, 3> calibrationLoad(const std::string& value)
{
    const std::vector<std::string> items = words(value);
    if (items.size() != 3)
        throw SimCardConfigError("\"" + value + "\" is not three currents");
    std::array<double, 3> amps {};
    for (std::size_t i = 0; i < amps.size(); ++i) {
        amps[i] = number(items[i]);
        if (!(amps[i] >= 0.0))
            throw SimCardConfigError("the current \"" + items[i] + "\" is below zero");
    }
    return amps;
}

bool wholeNumber(const std::string& value)
{
    const std::optional<double> parsed = parseNumber(value);
    return parsed && *parsed == std::floor(*parsed);
}

int32_t integer(const std::string& value)
{
    const std::optional<int32_t> parsed = toInt32(value);
    if (parsed)
        return *parsed;
    if (wholeNumber(value))
        throw SimCardConfigError("\"" + value + "\" is out of the range " +
                                 std::to_string(std::numeric_limits<int32_t>::min()) + " to " +
                                 std::to_string(std::numeric_limits<int32_t>::max()));
    throw SimCardConfigError("\"" + value + "\" is not a whole number");
}

// A time after the start of sampling, as the card's clock counts it: a
// negative one would wrap round to a wait of 49 days.
uint32_t milliseconds(const std::string& value)
{
    constexpr int32_t longest = std::numeric_limits<int32_t>::max();
    if (wholeNumber(value) && *parseNumber(value) > longest)
        throw SimCardConfigError("the time \"" + value + "\" is more than " + std::to_string(longest) + " ms");
    const int32_t parsed = integer(value);
    if (parsed < 0)
        throw SimCardConfigError("the time \"" + value + "\" is below zero");
    return static_cast<uint32_t>(parsed);
}

bool flag(const std::string& value)
{
    if (value != "0" && value != "1")
        throw SimCardConfigError("\"" + value + "\" is neither 0 nor 1");
    return value == "1";
}

// The three keys of a modulation: its shape, its frequency and its change.
void addModulationKeys(std::map<std::string, Setter>& table, const std::string& key,
                       sim::Modulation SimSignalSettings::*modulation)
{
    table[key] = [=](SimCardConfig& c, const std::string& v) { (c.signal.*modulation).shape = modulationShape(v); };
    table[key + "_frequency"] = [=](SimCardConfig& c, const std::string& v) {
        (c.signal.*modulation).frequencyHz = number(v);
    };
    table[key + "_percent"] = [=](SimCardConfig& c, const std::string& v) {
        (c.signal.*modulation).changePercent = number(v);
    };
}

std::map<std::string, Setter> makeSetters()
{
    std::map<std::string, Setter> table = {
        {"card.family", [](SimCardConfig& c, const std::string& v) { c.family = familyNamed(v); }},
        {"card.device_type", [](SimCardConfig& c, const std::string& v) { c.deviceType = integer(v); }},
        {"card.max_rate", [](SimCardConfig& c, const std::string& v) { c.maxRate = number(v); }},
        {"card.serial", [](SimCardConfig& c, const std::string& v) { c.serial = integer(v); }},
        {"card.serial_text", [](SimCardConfig& c, const std::string& v) { c.serialText = v; }},
        {"card.board", [](SimCardConfig& c, const std::string& v) { c.board = static_cast<int16_t>(integer(v)); }},
        {"card.devices", [](SimCardConfig& c, const std::string& v) { c.devices = words(v); }},
        {"card.product", [](SimCardConfig& c, const std::string& v) { c.product = v; }},
        {"card.base_clock", [](SimCardConfig& c, const std::string& v) { c.baseClock = number(v); }},
        {"card.clock_ppm", [](SimCardConfig& c, const std::string& v) { c.clockPpm = number(v); }},
        {"card.sample_and_hold", [](SimCardConfig& c, const std::string& v) { c.sampleAndHold = flag(v); }},
        {"card.call_log", [](SimCardConfig& c, const std::string& v) { c.callLog = v; }},
        {"card.coding", [](SimCardConfig& c, const std::string& v) { c.coding = v; }},
        {"signal.frequency", [](SimCardConfig& c, const std::string& v) { c.signal.frequency = frequency(v); }},
        {"signal.voltage", [](SimCardConfig& c, const std::string& v) { c.signal.voltage = number(v); }},
        {"signal.current", [](SimCardConfig& c, const std::string& v) { c.signal.current = number(v); }},
        {"signal.current_angle", [](SimCardConfig& c, const std::string& v) { c.signal.currentAngle = number(v); }},
        {"signal.voltage_harmonics",
         [](SimCardConfig& c, const std::string& v) { c.signal.voltageHarmonics = harmonics(v); }},
        {"signal.current_harmonics",
         [](SimCardConfig& c, const std::string& v) { c.signal.currentHarmonics = harmonics(v); }},
        {"signal.calibration_load",
         [](SimCardConfig& c, const std::string& v) { c.signal.calibrationLoad = calibrationLoad(v); }},
        {"faults.fail_call", [](SimCardConfig& c, const std::string& v) { c.failCall = v; }},
        {"faults.fail_status", [](SimCardConfig& c, const std::string& v) { c.failStatus = integer(v); }},
        {"faults.alloc_fail",
         [](SimCardConfig& c, const std::string& v) {
             c.allocFailSizes.clear();
             for (const std::string& size : words(v))
                 c.allocFailSizes.push_back(integer(size));
         }},
        {"faults.poll_status", [](SimCardConfig& c, const std::string& v) { c.pollStatus = integer(v); }},
        {"faults.poll_after_ms",
         [](SimCardConfig& c, const std::string& v) { c.pollAfterMs = milliseconds(v); }},
        {"faults.gone_after_ms",
         [](SimCardConfig& c, const std::string& v) { c.goneAfterMs = milliseconds(v); }},
    };
    addModulationKeys(table, "signal.modulation", &SimSignalSettings::modulation);
    addModulationKeys(table, "signal.current_modulation", &SimSignalSettings::currentModulation);
    return table;
}

const std::map<std::string, Setter>& setters()
{
    static const std::map<std::string, Setter> table = makeSetters();
    return table;
}

} // namespace

SimCardConfig SimCardConfig::parse(std::string_view text)
{
    SimCardConfig config;
    std::string section;
    bool familyGiven = false;
    bool deviceTypeGiven = false;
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
        const std::string key = section + "." + lower(trim(line.substr(0, equals)));
        const std::string value(trim(line.substr(equals + 1)));
        const auto setter = setters().find(key);
        if (setter == setters().end())
            throw SimCardConfigError(where + "unknown key \"" + key + "\"");
        try {
            setter->second(config, value);
        } catch (const SimCardConfigError& error) {
            throw SimCardConfigError(where + error.what());
        }
        familyGiven = familyGiven || key == "card.family";
        deviceTypeGiven = deviceTypeGiven || key == "card.device_type";
    }
    if (!familyGiven)
        throw SimCardConfigError("simcard.ini does not name the card family");
    if (!deviceTypeGiven)
        config.deviceType = defaultDeviceType(config.family);
    if (config.serialText.empty())
        config.serialText = std::to_string(config.serial);
    if (config.product.empty())
        config.product = "Simulated card";
    return config;
}

} // namespace harlo
