#pragma once

#include "SimulatedSource.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harlo::sim {

// The running of one message unit: its parameters, the source it acts on,
// and the reply it adds to. Bad parameters go to the error queue and give
// nothing.
struct SimulatedSource::Call {
    SimulatedSource& source;
    const ScpiUnit& unit;
    std::vector<std::string>& replies;

    State& state() { return source.state_; }
    Status& status() { return source.status_; }
    const SourcePersonality& personality() const { return source.personality_; }
    Phase& phase() { return source.state_.phases[size_t(source.state_.selectedPhase - 1)]; }
    bool query() const { return unit.query; }

    void reply(std::string text) { replies.push_back(std::move(text)); }
    void reply(double value);
    void replyFlag(bool value) { reply(value ? "1" : "0"); }

    // The parameter as a number within [low, high]; "MIN" and "MAX" give the
    // bounds.
    std::optional<double> number(double low, double high);
    std::optional<bool> flag();
    // The parameter as one of the given words (any case), returned upper case.
    std::optional<std::string> word(std::initializer_list<std::string_view> choices);
    // For a query with an optional "MAX" or "MIN": the chosen bound, or the
    // present value when there is no parameter.
    std::optional<double> queried(double present, double low, double high);

    void fail(int code, std::string text) { source.pushError(code, std::move(text)); }

private:
    const std::string* parameter();
};

struct SimulatedSource::Command {
    enum class Kind { Set, Query, Both };
    std::string_view pattern; // "[SOURce:]VOLTage[:LEVel]:AC"; common words as "*IDN"
    Kind kind;
    std::function<void(Call&)> run;
};

} // namespace harlo::sim
