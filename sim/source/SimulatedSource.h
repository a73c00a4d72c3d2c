#pragma once

#include "BenchFile.h"
#include "ScpiMessage.h"
#include "SourcePersonality.h"

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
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
// error queue that "syst:err?" empties, and set their bit of the standard
// event status register.
class SimulatedSource {
public:
    // A line longer than this is refused whole (-363, "Input buffer
    // overrun"): no command of the source comes near it, and a controller
    // that never ends its line cannot make the source hold it all.
    static constexpr size_t MaxLineBytes = 4096;
    // messages() keeps at least the latest KeptMessages and never twice as
    // many.
    static constexpr size_t KeptMessages = 2000;

    // The standard event status register's bits (IEEE 488.2).
    enum EventBit : uint8_t {
        OperationComplete = 1,
        QueryError = 4,
        DeviceError = 8,
        ExecutionError = 16,
        CommandError = 32,
        PowerOn = 128,
    };
    // The status registers, which "*RST" leaves alone.
    struct Status {
        uint8_t events = PowerOn;  // "*esr?" reads and clears it
        uint8_t eventEnable = 0;   // "*ese"
        uint8_t serviceEnable = 0; // "*sre"
    };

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

    // Puts the source on the simulated bench: from now on the bench file
    // tells the simulated card what the source puts out and through which
    // impedance. Returns why not
    // when another source holds the bench or the file cannot be made.
    std::optional<std::string> joinBench(const std::filesystem::path& file);
    SourceOutput output() const;

    // Called with each program message and the reply it got (empty when
    // none), for a log of the exchange.
    using ExchangeLog = std::function<void(std::string_view message, std::string_view reply)>;
    void setExchangeLog(ExchangeLog log) { exchangeLog_ = std::move(log); }

    const SourcePersonality& personality() const { return personality_; }
    SourcePersonality& personality() { return personality_; }
    const State& state() const { return state_; }
    State& state() { return state_; }
    // The program messages received, in order (the latest ones).
    const std::vector<std::string>& messages() const { return messages_; }
    const std::deque<std::pair<int, std::string>>& errors() const { return errors_; }
    // The status byte ("*stb?"): the error queue, the summary of the
    // enabled events and the request for service.
    uint8_t statusByte() const;

    void reset();
    void pushError(int code, std::string text);

    // The running of one message unit and one entry of the command set
    // (SourceCall.h).
    struct Call;
    struct Command;

private:
    static const std::vector<Command>& commands();
    // The programmed impedance and the reference network, when they are in.
    void addImpedances(SourceOutput& output) const;
    void run(const ScpiUnit& unit, std::vector<std::string>& replies);
    void keepMessage(std::string_view message);
    // Takes one byte of a line; true when it ended the line.
    bool takeByte(char c);
    std::string endLine();

    SourcePersonality personality_;
    State state_;
    Status status_;
    std::string line_;
    bool overrun_ = false; // the line under way is too long and is dropped
    int identifications_ = 0;
    std::vector<std::string> messages_;
    std::deque<std::pair<int, std::string>> errors_;
    ExchangeLog exchangeLog_;
    std::unique_ptr<BenchFile> bench_;
};

} // namespace harlo::sim
