#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harlo::sim {

// What kind of AC source the simulation plays: its maker and model, its
// SCPI version, its outputs and limits, and how it answers. Every field can
// be set from an option "name=value" (or "--name value" on a command line).
struct SourcePersonality {
    // The maker's own series answers "*idn?" with comma-separated fields;
    // the second family with "CAVREN" and blanks.
    bool secondFamily = false;
    std::string maker = "NORVALE";
    std::string model = "SIM-G100";
    std::string serial = "SN10042";
    std::string firmware = "2.01";

    std::string scpiVersion = "1999.0";
    int outputs = 1;

    double voltLimit = 300;      // "lim:volt?"
    double rangeLow = 150;       // the two voltage ranges
    double rangeHigh = 300;
    double currentLimit = 12;    // "lim:curr?" and "curr? max"
    double freqLow = 45;
    double freqHigh = 500;
    double impedanceRealMax = 1.0, impedanceRealMin = 0.0;
    double impedanceReacMax = 1.0, impedanceReacMin = 0.0;
    double phaseLimit = 360;
    std::string options = "0,1,0,0,0,0,0";  // "*opt?"
    std::string waveforms = "SINE,SQUARE,CLIPPED"; // "trac:cat?"

    std::string terminator = "\n";  // or "\r\n"
    int silentIdentifications = 0;  // the first n "*idn?" get no answer
    bool silent = false;            // never answers anything
    double measureOffset = 0;       // volts added to every measured voltage
    int32_t baud = 0;               // serial: the only rate it hears (0: any)

    std::string identification() const;

    // Sets one option; returns the reason when the name or value is wrong.
    std::optional<std::string> set(std::string_view name, std::string_view value);
    // Options as "name=value" texts, or a command line ("--name value",
    // "--flag"). Returns the first reason for refusing one.
    std::optional<std::string> apply(const std::vector<std::string>& options);
    std::optional<std::string> applyCommandLine(const std::vector<std::string>& arguments);

    // A line for each option: its name and value, what it is for, and its
    // default in brackets.
    static std::string optionHelp();
};

} // namespace harlo::sim
