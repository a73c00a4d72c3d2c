#include "SimulatedSource.h"

#include "NumberText.h"
#include "SourceCall.h"

#include <cctype>

namespace harlo::sim {
namespace {

struct PatternNode {
    std::string_view mnemonic;
    bool optional;
};

// "[SOURce:]VOLTage[:LEVel]" gives SOURce (optional), VOLTage, LEVel
// (optional).
std::vector<PatternNode> patternNodes(std::string_view pattern)
{
    std::vector<PatternNode> nodes;
    bool optional = false;
    size_t start = std::string_view::npos;
    auto finish = [&](size_t end) {
        if (start != std::string_view::npos && end > start)
            nodes.push_back({pattern.substr(start, end - start), optional});
        start = std::string_view::npos;
    };
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '[' || c == ']' || c == ':') {
            finish(i);
            if (c == '[')
                optional = true;
            else if (c == ']')
                optional = false;
        } else if (start == std::string_view::npos) {
            start = i;
        }
    }
    finish(pattern.size());
    return nodes;
}

bool matchNodes(const std::vector<std::string>& typed, size_t t, const std::vector<PatternNode>& pattern, size_t p)
{
    if (p == pattern.size())
        return t == typed.size();
    if (pattern[p].optional && matchNodes(typed, t, pattern, p + 1))
        return true;
    return t < typed.size() && matchesMnemonic(typed[t], pattern[p].mnemonic)
        && matchNodes(typed, t + 1, pattern, p + 1);
}

bool matches(const ScpiUnit& unit, std::string_view pattern)
{
    const bool commonPattern = !pattern.empty() && pattern.front() == '*';
    if (commonPattern != unit.common)
        return false;
    if (unit.common)
        return unit.nodes.size() == 1 && matchesMnemonic(unit.nodes[0], pattern.substr(1));
    return matchNodes(unit.nodes, 0, patternNodes(pattern), 0);
}

} // namespace

void SimulatedSource::Call::reply(double value) { reply(formatGeneral(value)); }

const std::string* SimulatedSource::Call::parameter()
{
    if (unit.parameters.empty() || unit.parameters[0].empty()) {
        fail(-109, "Missing parameter");
        return nullptr;
    }
    return &unit.parameters[0];
}

std::optional<double> SimulatedSource::Call::number(double low, double high)
{
    const std::string* text = parameter();
    if (!text)
        return std::nullopt;
    const std::string word = upperCase(*text);
    if (word == "MIN" || word == "MINIMUM")
        return low;
    if (word == "MAX" || word == "MAXIMUM")
        return high;
    const std::optional<double> value = parseNumber(*text);
    if (!value) {
        fail(-104, "Data type error");
        return std::nullopt;
    }
    if (*value < low || *value > high) {
        fail(-222, "Data out of range");
        return std::nullopt;
    }
    return value;
}

std::optional<bool> SimulatedSource::Call::flag()
{
    const std::optional<std::string> choice = word({"ON", "OFF", "1", "0"});
    if (!choice)
        return std::nullopt;
    return *choice == "ON" || *choice == "1";
}

std::optional<std::string> SimulatedSource::Call::word(std::initializer_list<std::string_view> choices)
{
    const std::string* text = parameter();
    if (!text)
        return std::nullopt;
    const std::string upper = upperCase(*text);
    for (std::string_view choice : choices)
        if (upper == choice)
            return upper;
    fail(-224, "Illegal parameter value");
    return std::nullopt;
}

std::optional<double> SimulatedSource::Call::queried(double present, double low, double high)
{
    if (unit.parameters.empty())
        return present;
    return number(low, high);
}

SimulatedSource::SimulatedSource(SourcePersonality personality)
    : personality_(std::move(personality))
{
    reset();
}

void SimulatedSource::reset()
{
    const std::array<double, 3> angles = {0, 240, 120};
    state_ = State();
    state_.range = personality_.rangeLow;
    state_.current = personality_.currentLimit;
    for (size_t p = 0; p < state_.phases.size(); ++p)
        state_.phases[p].angle = angles[p];
}

void SimulatedSource::pushError(int code, std::string text)
{
    // A full queue keeps its oldest entries and says that it overflowed.
    constexpr size_t capacity = 16;
    if (errors_.size() + 1 >= capacity) {
        if (errors_.size() < capacity)
            errors_.emplace_back(-350, "Queue overflow");
        return;
    }
    errors_.emplace_back(code, std::move(text));
}

std::string SimulatedSource::receive(std::string_view bytes)
{
    std::string replies;
    for (char c : bytes) {
        if (c == '\r')
            continue;
        if (c != '\n') {
            line_ += c;
            continue;
        }
        replies += execute(line_);
        line_.clear();
    }
    return replies;
}

std::string SimulatedSource::endMessage()
{
    if (line_.empty())
        return {};
    std::string reply = execute(line_);
    line_.clear();
    return reply;
}

std::string SimulatedSource::execute(std::string_view message)
{
    messages_.emplace_back(message);
    std::vector<std::string> replies;
    for (const ScpiUnit& unit : parseScpiMessage(message))
        run(unit, replies);
    if (replies.empty() || personality_.silent)
        return {};
    std::string reply;
    for (const std::string& part : replies)
        reply += (reply.empty() ? "" : ";") + part;
    return reply + personality_.terminator;
}

void SimulatedSource::run(const ScpiUnit& unit, std::vector<std::string>& replies)
{
    for (const Command& command : commands()) {
        if (!matches(unit, command.pattern))
            continue;
        const bool allowed = command.kind == Command::Kind::Both
            || (command.kind == Command::Kind::Query) == unit.query;
        if (!allowed)
            break;
        Call call {*this, unit, replies};
        if (unit.common && unit.nodes[0] == "IDN" && identifications_++ < personality_.silentIdentifications)
            return;
        command.run(call);
        return;
    }
    pushError(-113, "Undefined header");
}

} // namespace harlo::sim
