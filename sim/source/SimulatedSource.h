#pragma once

#include "ScpiMessage.h"
#include "SourcePersonality.h"

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace harlo::sim {

// A programmable AC source as its SCPI interface shows it: it takes program
// messages, keeps its settings, measures what it puts out, and answers
// queries. Commands never answer (not even "*RST"); every query of a message
// adds to one reply, the parts joined with ';'. Wrong commands go to the
// error queue that "syst:err?" empties.
class SimulatedSource {
public:
    struct Phase {
        double voltage = 0;
        double offset = 0;
        double angle = 0;
        int clipLevel = 10;
        double impedanceReal = 0;
        double impedanceReactive = 0;
    };
    struct State {
        bool output = false;
        double frequency = 50;
        double current = 0;          // the programmed current limit
        double range = 0;            // the voltage range in use
        bool autoRange = false;
        std::string mode = "AC";     // AC, DC or ACDC
        bool levelControl = true;    // "volt:alc"
        bool impedanceOn = false;    // "outp:imp"
        bool networkEngaged = false; // "outp:lumet"
        bool impedState = false;     // "IMPED:STATE" of the second family
        double impedValue = 0;
        bool frequencySense = false; // "freq:mode sens"
        bool remote = false;
        bool protection = true;
        double protectionDelay = 0.5;
        bool coupled = true;         // "inst:coup all"
        int selectedPhase = 1;
        int form = 0;                // "FORM 2|3"
        std::array<Phase, 3> phases;
    };

    explicit SimulatedSource(SourcePersonality personality = {});

    // Bytes from the controller. Lines end at LF; CR is dropped. Returns what
    // the source sends back (whole replies with their terminator).
    std::string receive(std::string_view bytes);
    // Ends the message under way when the bus signals its end without a
    // line feed (GPIB EOI).
    std::string endMessage();
    // One program message without terminator: the reply with its
    // terminator, or nothing.
    std::string execute(std::string_view message);

    const SourcePersonality& personality() const { return personality_; }
    SourcePersonality& personality() { return personality_; }
    const State& state() const { return state_; }
    State& state() { return state_; }
    // Every program message received, in order.
    const std::vector<std::string>& messages() const { return messages_; }
    const std::deque<std::pair<int, std::string>>& errors() const { return errors_; }

    void reset();
    void pushError(int code, std::string text);

    // The running of one message unit and one entry of the command set
    // (SourceCall.h).
    struct Call;
    struct Command;

private:
    static const std::vector<Command>& commands();
    void run(const ScpiUnit& unit, std::vector<std::string>& replies);

    SourcePersonality personality_;
    State state_;
    std::string line_;
    int identifications_ = 0;
    std::vector<std::string> messages_;
    std::deque<std::pair<int, std::string>> errors_;
};

} // namespace harlo::sim
