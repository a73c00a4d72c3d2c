/*
 * Plays a source that is controlled by SCPI text. receive() gathers bytes into a line, execute()
 * parses the finished line, and run() finds the command for each unit and lets its handler work
 * through a Call. The replies of one message are joined and returned to the caller. Settings,
 * queued errors and status events last from one message to the next, and a joined bench gets the
 * resulting output after each message.
 */
#include "SimulatedSource.h"

#include "NumberText.h"
#include "SourceCall.h"

#include <cctype>

namespace harlo::sim {
namespace {

// The mnemonic is a view into the pattern, whose text must outlive the node.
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
    // Ends the node that began at `start`, if there is one, so neighbouring marks such as "[:"
    // give no empty node.
    auto finish = [&](size_t end) {
        if (start != std::string_view::npos && end > start)
            nodes.push_back({pattern.substr(start, end - start), optional});
        start = std::string_view::npos;
    };
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '[' || c == ']' || c == ':') {
            // The node is closed before the bracket changes `optional`, so LEVel in "[:LEVel]" is
            // still stored as optional.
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

// Tries an optional node first as left out, then as typed, and succeeds only if both lists end
// together. For VOLT against "[SOURce:]VOLTage[:LEVel]", SOURce is left out, VOLT matches VOLTage,
// and LEVel is left out at the end.
bool matchNodes(const std::vector<std::string>& typed, size_t t, const std::vector<PatternNode>& pattern, size_t p)
{
    if (p == pattern.size())
        return t == typed.size();
    if (pattern[p].optional && matchNodes(typed, t, pattern, p + 1))
        return true;
    return t < typed.size() && matchesMnemonic(typed[t], pattern[p].mnemonic)
        && matchNodes(typed, t + 1, pattern, p + 1);
}

// A command's pattern, taken apart once for every unit that is held
// against it.
struct CommandPattern {
    std::string_view text;
    std::vector<PatternNode> nodes;
};

bool matches(const ScpiUnit& unit, const CommandPattern& pattern)
{
    const bool commonPattern = !pattern.text.empty() && pattern.text.front() == '*';
    if (commonPattern != unit.common)
        return false;
    if (unit.common)
        return unit.nodes.size() == 1 && matchesMnemonic(unit.nodes[0], pattern.text.substr(1));
    return matchNodes(unit.nodes, 0, pattern.nodes, 0);
}

// The event that an error's class sets: command, execution, device or
// query error by its hundreds.
uint8_t eventOfError(int code)
{
    // The division drops the last two digits: -113 gives 1, a command error, and -350 gives 3, a
    // device error. Positive codes fall to the default and set no event.
    switch (-code / 100) {
    case 1: return SimulatedSource::CommandError;
    case 2: return SimulatedSource::ExecutionError;
    case 3: return SimulatedSource::DeviceError;
    case 4: return SimulatedSource::QueryError;
    default: return 0;
    }
}

} // namespace

void SimulatedSource::Call::reply(double value) { reply(formatGeneral(value)); }

// Null means that fail() has been called already, so the callers below just return. The pointer
// refers to the unit's own text and is valid as long as the unit is.
const std::string* SimulatedSource::Call::parameter()
{
    if (unit.parameters.empty() || unit.parameters[0].empty()) {
        fail(-109, "Missing parameter");
        return nullptr;
    }
    return &unit.parameters[0];
}

// MIN and MAX stand for the limits themselves, and a number equal to a limit is accepted.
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

// The choices must be given in upper case, since the parameter is raised to upper case before the
// comparison.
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

// A bare query gives the present value; one with a parameter, such as "volt? max", gives the limit
// asked for.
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

// Puts only the settings back, then lays the personality's values over the defaults. Queued
// errors, status events and a partly received line stay.
void SimulatedSource::reset()
{
    state_ = State();
    state_.range = personality_.rangeLow;
    state_.current = personality_.currentLimit;
    for (size_t p = 0; p < state_.phases.size(); ++p)
        state_.phases[p].angle = SourceOutput::StandardAngles[p];
}

void SimulatedSource::pushError(int code, std::string text)
{
    // The event is set even when the queue has no room for the error itself.
    status_.events |= eventOfError(code);
    // A full queue keeps its oldest entries and says that it overflowed.
    constexpr size_t capacity = 16;
    // Fifteen errors fit. The sixteenth finds 15 + 1 >= 16 and is replaced by the overflow entry,
    // and later ones are dropped until entries are taken out.
    if (errors_.size() + 1 >= capacity) {
        if (errors_.size() < capacity)
            errors_.emplace_back(-350, "Queue overflow");
        return;
    }
    errors_.emplace_back(code, std::move(text));
}

// One call may complete several lines, whose replies are joined, or none: an unfinished line waits
// in line_ for the next call.
std::string SimulatedSource::receive(std::string_view bytes)
{
    std::string replies;
    for (char c : bytes)
        if (takeByte(c))
            replies += endLine();
    return replies;
}

bool SimulatedSource::takeByte(char c)
{
    if (c == '\n')
        return true;
    if (c == '\r' || overrun_)
        return false;
    if (line_.size() == MaxLineBytes) {
        // From here to the next line feed the bytes are dropped, so an overlong line reports one
        // error however long it is.
        overrun_ = true;
        line_ = std::string();
        pushError(-363, "Input buffer overrun");
        return false;
    }
    line_ += c;
    return false;
}

std::string SimulatedSource::endLine()
{
    // An overrun line is not executed, not even the part that had fitted.
    std::string reply = overrun_ ? std::string() : execute(line_);
    line_.clear();
    overrun_ = false;
    return reply;
}

std::string SimulatedSource::endMessage()
{
    // A message that ended in a line feed has been executed by then, so the end signal does not
    // run it again.
    if (line_.empty() && !overrun_)
        return {};
    return endLine();
}

void SimulatedSource::keepMessage(std::string_view message)
{
    // Dropping the older half at once means that the remaining entries are moved only once in
    // KeptMessages messages.
    if (messages_.size() == 2 * KeptMessages)
        messages_.erase(messages_.begin(), messages_.begin() + std::ptrdiff_t(KeptMessages));
    messages_.emplace_back(message);
}

std::string SimulatedSource::execute(std::string_view message)
{
    keepMessage(message);
    std::vector<std::string> replies;
    for (const ScpiUnit& unit : parseScpiMessage(message))
        run(unit, replies);
    std::string reply;
    // A silent source still carries out its commands; only the reply is held back.
    if (!replies.empty() && !personality_.silent) {
        for (const std::string& part : replies)
            reply += (reply.empty() ? "" : ";") + part;
        reply += personality_.terminator;
    }
    // Published after the last unit, so the bench sees the result of the whole message and not the
    // steps between.
    if (bench_)
        bench_->publish(output());
    if (exchangeLog_)
        exchangeLog_(message, reply);
    return reply;
}

std::optional<std::string> SimulatedSource::joinBench(const std::filesystem::path& file)
{
    auto bench = std::make_unique<BenchFile>(file);
    // On failure a bench joined earlier stays in place, because bench_ is replaced only once the
    // new file is held.
    if (!bench->held())
        return bench->error();
    bench_ = std::move(bench);
    // Published at once, so the bench does not have to wait for the first command.
    bench_->publish(output());
    return std::nullopt;
}

SourceOutput SimulatedSource::output() const
{
    SourceOutput output;
    output.on = state_.output;
    output.frequency = state_.frequency;
    // The phases beyond the source's outputs are not connected.
    for (size_t p = 0; p < output.voltages.size(); ++p) {
        output.voltages[p] = int(p) < personality_.outputs ? state_.phases[p].voltage : 0.0;
        output.angles[p] = state_.phases[p].angle;
    }
    addImpedances(output);
    return output;
}

void SimulatedSource::addImpedances(SourceOutput& output) const
{
    // The reference network of the flicker standard: inductances that make
    // 0.24 + j0.15 ohm in each phase and 0.16 + j0.10 ohm in the neutral at
    // 50 Hz, 0.4 + j0.25 ohm in the loop of one phase.
    constexpr LineImpedance NetworkPhase {0.24, 0.15};
    constexpr LineImpedance NetworkNeutral {0.16, 0.10};
    // Reactance grows with frequency, resistance does not: at 60 Hz the scale is 1.2 and the
    // phase's 0.15 ohm becomes 0.18 ohm.
    const double reactanceScale = state_.frequency / 50.0;
    const auto add = [&](LineImpedance& to, const LineImpedance& z, double scale) {
        to.resistance += z.resistance;
        to.reactance += z.reactance * scale;
    };
    for (size_t p = 0; p < output.impedances.size(); ++p) {
        const Phase& phase = state_.phases[p];
        // The programmed output impedance, as given at the output frequency.
        if (state_.impedanceOn)
            add(output.impedances[p], {phase.impedanceReal, phase.impedanceReactive}, 1.0);
        if (state_.networkEngaged)
            add(output.impedances[p], NetworkPhase, reactanceScale);
    }
    if (state_.networkEngaged)
        add(output.neutral, NetworkNeutral, reactanceScale);
}

uint8_t SimulatedSource::statusByte() const
{
    constexpr uint8_t ErrorQueue = 4, EventSummary = 32, ServiceRequest = 64;
    uint8_t status = 0;
    if (!errors_.empty())
        status |= ErrorQueue;
    if (status_.events & status_.eventEnable)
        status |= EventSummary;
    // Comes last because it sums up the bits above. With an error queued and an enabled event the
    // status is 4 + 32 = 36; if serviceEnable has bit 32, 64 is added and the result is 100.
    if (status & status_.serviceEnable & ~ServiceRequest)
        status |= ServiceRequest;
    return status;
}

void SimulatedSource::run(const ScpiUnit& unit, std::vector<std::string>& replies)
{
    // Built on the first call and shared by all sources. Entry c belongs to commands()[c], so that
    // list must keep its order and its pattern texts.
    static const std::vector<CommandPattern> patterns = [] {
        std::vector<CommandPattern> taken;
        for (const Command& command : commands())
            taken.push_back({command.pattern, patternNodes(command.pattern)});
        return taken;
    }();
    for (size_t c = 0; c < patterns.size(); ++c) {
        const Command& command = commands()[c];
        if (!matches(unit, patterns[c]))
            continue;
        const bool allowed = command.kind == Command::Kind::Both
            || (command.kind == Command::Kind::Query) == unit.query;
        // The first pattern that matches decides: a query of a command that can only be set ends
        // the search and is reported as an undefined header.
        if (!allowed)
            break;
        Call call {*this, unit, replies};
        // With silentIdentifications at 2, a count starting from 0 lets two *IDN? pass without
        // reply or error and answers the third.
        if (unit.common && unit.nodes[0] == "IDN" && identifications_++ < personality_.silentIdentifications)
            return;
        command.run(call);
        return;
    }
    pushError(-113, "Undefined header");
}

} // namespace harlo::sim
