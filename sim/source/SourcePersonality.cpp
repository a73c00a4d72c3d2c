/*
 * Sets the fields of a source's personality from texts, through a table that ties each option name
 * to a setter, a reader and its help. Lists of options and command lines are split into names and
 * values, and each pair goes through set(), where the table entry parses and checks the value. The
 * first refusal ends the work and its reason is returned, but options taken before it stay set.
 * The help text walks the same table over a default personality, so a new entry is accepted,
 * checked and described without a change elsewhere. The identification is simply joined from the
 * fields.
 */
#include "SourcePersonality.h"

#include "NumberText.h"

#include <algorithm>
#include <functional>
#include <map>

namespace harlo::sim {
namespace {

// An option: how it sets its field from a text (false when the text does
// not fit), how the field reads as a text, what it is for, and what its
// value looks like in the help.
struct Option {
    // A setter that returns false must leave the field as it was; set() relies on this and undoes
    // nothing.
    std::function<bool(SourcePersonality&, std::string_view)> set;
    std::function<std::string(const SourcePersonality&)> show;
    // This and the next member are views, so they must point to text that outlives the table, as
    // the string literals below do.
    std::string_view help;
    // Empty for a flag, which can stand without a value.
    std::string_view value;
};

// Any text fits, even an empty one, so the setter never refuses.
Option text(std::string SourcePersonality::*field, std::string_view help)
{
    return {[field](SourcePersonality& p, std::string_view value) {
                p.*field = std::string(value);
                return true;
            },
            [field](const SourcePersonality& p) { return p.*field; }, help, "TEXT"};
}

Option number(double SourcePersonality::*field, std::string_view help)
{
    return {[field](SourcePersonality& p, std::string_view value) {
                const std::optional<double> parsed = parseNumber(value);
                if (!parsed)
                    return false;
                p.*field = *parsed;
                return true;
            },
            [field](const SourcePersonality& p) { return formatGeneral(p.*field); }, help, "X"};
}

// Both bounds are inclusive: "outputs" takes 1, 2 and 3 and refuses 0 and 4. That option's bounds
// also keep the phase number within the three phases of the source's state. The bounds are
// captured by value because the lambdas live on in the table after this function has returned.
template <typename Int>
Option whole(Int SourcePersonality::*field, int32_t low, int32_t high, std::string_view help)
{
    return {[field, low, high](SourcePersonality& p, std::string_view value) {
                const std::optional<int32_t> parsed = toInt32(value);
                if (!parsed || *parsed < low || *parsed > high)
                    return false;
                p.*field = Int(*parsed);
                return true;
            },
            [field](const SourcePersonality& p) { return std::to_string(p.*field); }, help, "N"};
}

Option flag(bool SourcePersonality::*field, std::string_view help)
{
    return {[field](SourcePersonality& p, std::string_view value) {
                // No value means yes, so "--silent" alone switches the flag on. The words are
                // compared exactly: "Yes" or "on" is refused.
                if (value.empty() || value == "1" || value == "yes" || value == "true")
                    p.*field = true;
                else if (value == "0" || value == "no" || value == "false")
                    p.*field = false;
                else
                    return false;
                return true;
            },
            [field](const SourcePersonality& p) { return std::string(p.*field ? "yes" : "no"); }, help, ""};
}

// The field holds the bytes themselves and the option their names, so "lf" stores one byte and
// "crlf" two.
Option terminator()
{
    return {[](SourcePersonality& p, std::string_view value) {
                if (value == "lf")
                    p.terminator = "\n";
                else if (value == "crlf")
                    p.terminator = "\r\n";
                else
                    return false;
                return true;
            },
            [](const SourcePersonality& p) { return std::string(p.terminator == "\n" ? "lf" : "crlf"); },
            "what ends each answer", "lf|crlf"};
}

// The comparator std::less<> lets set() look up a string_view without making a string of it. The
// map's order is also the order of the help, from "baud" to "waveforms".
const std::map<std::string, Option, std::less<>>& optionTable()
{
    static const std::map<std::string, Option, std::less<>> table = {
        {"second-family", flag(&SourcePersonality::secondFamily, "answer *idn? as the second family (CAVREN ...)")},
        {"maker", text(&SourcePersonality::maker, "maker in the identification")},
        {"model", text(&SourcePersonality::model, "model in the identification")},
        {"serial", text(&SourcePersonality::serial, "serial number in the identification")},
        {"firmware", text(&SourcePersonality::firmware, "firmware in the identification")},
        {"scpi-version", text(&SourcePersonality::scpiVersion, "answer to syst:vers?")},
        {"outputs", whole(&SourcePersonality::outputs, 1, 3, "outputs (phases), 1 to 3")},
        {"volt-limit", number(&SourcePersonality::voltLimit, "answer to lim:volt?, V")},
        {"range-low", number(&SourcePersonality::rangeLow, "low voltage range, V")},
        {"range-high", number(&SourcePersonality::rangeHigh, "high voltage range, V")},
        {"current-limit", number(&SourcePersonality::currentLimit, "current limit, A")},
        {"freq-low", number(&SourcePersonality::freqLow, "lowest frequency, Hz")},
        {"freq-high", number(&SourcePersonality::freqHigh, "highest frequency, Hz")},
        {"options", text(&SourcePersonality::options, "answer to *opt?")},
        {"waveforms", text(&SourcePersonality::waveforms, "answer to trac:cat?")},
        {"terminator", terminator()},
        {"silent-identifications",
         whole(&SourcePersonality::silentIdentifications, 0, 1000, "the first N *idn? go unanswered")},
        {"silent", flag(&SourcePersonality::silent, "never answer")},
        {"measure-offset", number(&SourcePersonality::measureOffset, "volts added to every measured voltage")},
        {"baud", whole(&SourcePersonality::baud, 0, 4'000'000, "the only serial rate it hears, 0 for any")},
    };
    return table;
}

} // namespace

std::string SourcePersonality::identification() const
{
    // The second family leaves the maker out. The defaults give "CAVREN SIM-G100 SN10042 2.01"
    // here and "NORVALE,SIM-G100,SN10042,2.01" below.
    if (secondFamily)
        return "CAVREN " + model + " " + serial + " " + firmware;
    return maker + "," + model + "," + serial + "," + firmware;
}

std::optional<std::string> SourcePersonality::set(std::string_view name, std::string_view value)
{
    const auto option = optionTable().find(name);
    if (option == optionTable().end())
        return "there is no option --" + std::string(name);
    if (!option->second.set(*this, value))
        return "the value \"" + std::string(value) + "\" of --" + std::string(name) + " is not valid ("
            + std::string(option->second.help) + ")";
    return std::nullopt;
}

std::optional<std::string> SourcePersonality::apply(const std::vector<std::string>& options)
{
    for (const std::string& option : options) {
        // Only the first equals sign divides, so "model=A=B" sets the model to "A=B". Without one
        // the value is empty, which switches a flag on and empties a text.
        const size_t equals = option.find('=');
        const std::string_view whole(option);
        if (std::optional<std::string> error = equals == std::string::npos
                ? set(whole, "")
                : set(whole.substr(0, equals), whole.substr(equals + 1)))
            return error;
    }
    return std::nullopt;
}

std::optional<std::string> SourcePersonality::applyCommandLine(const std::vector<std::string>& arguments)
{
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string_view name(arguments[i]);
        if (name.substr(0, 2) != "--")
            return "unexpected argument " + arguments[i];
        name.remove_prefix(2);
        // The next argument is the value unless it starts with two dashes. A negative number has
        // just one, so "--measure-offset -0.5" works, and "--silent no" gives a flag its value.
        const bool hasValue = i + 1 < arguments.size() && arguments[i + 1].substr(0, 2) != "--";
        // The increment steps over the value, which would otherwise be refused as an unexpected
        // argument in the next round.
        if (std::optional<std::string> error = set(name, hasValue ? std::string_view(arguments[++i]) : ""))
            return error;
    }
    return std::nullopt;
}

std::string SourcePersonality::optionHelp()
{
    // An untouched personality supplies the defaults in brackets, so they follow the initial
    // values in the header.
    const SourcePersonality defaults;
    std::string help;
    for (const auto& [name, option] : optionTable()) {
        std::string line = "  --" + name + (option.value.empty() ? "" : " ") + std::string(option.value);
        // The help starts at column 30, or one blank after a longer name: "  --baud N" is filled
        // from 10 characters to 30, while a text of 35 would become 36.
        line.resize(std::max<size_t>(line.size() + 1, 30), ' ');
        help += line + std::string(option.help) + " [" + option.show(defaults) + "]\n";
    }
    return help;
}

} // namespace harlo::sim
