#include "SourcePersonality.h"

#include "NumberText.h"

#include <functional>
#include <map>

namespace harlo::sim {
namespace {

// Sets a field from its text; false when the text does not fit.
using Setter = std::function<bool(SourcePersonality&, std::string_view)>;

Setter text(std::string SourcePersonality::*field)
{
    return [field](SourcePersonality& p, std::string_view value) -> bool {
        p.*field = std::string(value);
        return true;
    };
}

Setter number(double SourcePersonality::*field)
{
    return [field](SourcePersonality& p, std::string_view value) -> bool {
        const std::optional<double> parsed = parseNumber(value);
        if (!parsed)
            return false;
        p.*field = *parsed;
        return true;
    };
}

template <typename Int>
Setter whole(Int SourcePersonality::*field, int32_t low, int32_t high)
{
    return [field, low, high](SourcePersonality& p, std::string_view value) -> bool {
        const std::optional<int32_t> parsed = toInt32(value);
        if (!parsed || *parsed < low || *parsed > high)
            return false;
        p.*field = Int(*parsed);
        return true;
    };
}

Setter flag(bool SourcePersonality::*field)
{
    return [field](SourcePersonality& p, std::string_view value) -> bool {
        if (value.empty() || value == "1" || value == "yes" || value == "true")
            p.*field = true;
        else if (value == "0" || value == "no" || value == "false")
            p.*field = false;
        else
            return false;
        return true;
    };
}

const std::map<std::string, Setter, std::less<>>& setters()
{
    static const std::map<std::string, Setter, std::less<>> table = {
        {"second-family", flag(&SourcePersonality::secondFamily)},
        {"maker", text(&SourcePersonality::maker)},
        {"model", text(&SourcePersonality::model)},
        {"serial", text(&SourcePersonality::serial)},
        {"firmware", text(&SourcePersonality::firmware)},
        {"scpi-version", text(&SourcePersonality::scpiVersion)},
        {"outputs", whole(&SourcePersonality::outputs, 1, 3)},
        {"volt-limit", number(&SourcePersonality::voltLimit)},
        {"range-low", number(&SourcePersonality::rangeLow)},
        {"range-high", number(&SourcePersonality::rangeHigh)},
        {"current-limit", number(&SourcePersonality::currentLimit)},
        {"freq-low", number(&SourcePersonality::freqLow)},
        {"freq-high", number(&SourcePersonality::freqHigh)},
        {"options", text(&SourcePersonality::options)},
        {"waveforms", text(&SourcePersonality::waveforms)},
        {"terminator",
         [](SourcePersonality& p, std::string_view value) -> bool {
             if (value == "lf")
                 p.terminator = "\n";
             else if (value == "crlf")
                 p.terminator = "\r\n";
             else
                 return false;
             return true;
         }},
        {"silent-identifications", whole(&SourcePersonality::silentIdentifications, 0, 1000)},
        {"silent", flag(&SourcePersonality::silent)},
        {"measure-offset", number(&SourcePersonality::measureOffset)},
        {"baud", whole(&SourcePersonality::baud, 0, 4'000'000)},
    };
    return table;
}

} // namespace

std::string SourcePersonality::identification() const
{
    if (secondFamily)
        return "CAVREN " + model + " " + serial + " " + firmware;
    return maker + "," + model + "," + serial + "," + firmware;
}

std::optional<std::string> SourcePersonality::set(std::string_view name, std::string_view value)
{
    const auto setter = setters().find(name);
    if (setter == setters().end())
        return "there is no option " + std::string(name);
    if (!setter->second(*this, value))
        return "the value \"" + std::string(value) + "\" of option " + std::string(name) + " is not valid";
    return std::nullopt;
}

std::optional<std::string> SourcePersonality::apply(const std::vector<std::string>& options)
{
    for (const std::string& option : options) {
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
        const bool hasValue = i + 1 < arguments.size() && arguments[i + 1].substr(0, 2) != "--";
        if (std::optional<std::string> error = set(name, hasValue ? std::string_view(arguments[++i]) : ""))
            return error;
    }
    return std::nullopt;
}

std::string SourcePersonality::optionHelp()
{
    std::string help;
    for (const auto& [name, setter] : setters())
        help += "  --" + name + "\n";
    return help;
}

} // namespace harlo::sim
