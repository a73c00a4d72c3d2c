#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace harlo::sim {

// One message unit of a SCPI program message, its header resolved against
// the path of the unit before it.
struct ScpiUnit {
    bool common = false;              // "*IDN?", "*RST"
    std::vector<std::string> nodes;   // upper case; for a common unit the one word without '*'
    bool query = false;
    std::vector<std::string> parameters; // trimmed, in order
    std::string text;                 // the unit as received, for messages
};

// Splits a program message (one line, no terminator) into units. Units are
// separated by ';'; a header that does not begin with ':' continues the path
// of the unit before it, so "inst:coup all;nsel 1" means INST:NSEL and
// "inst:nsel 1;:meas:volt?" goes back to the root. Parameters follow the
// header after blanks or, for queries, right after the '?' ("curr?max").
std::vector<ScpiUnit> parseScpiMessage(std::string_view message);

// True when a received header node is the short or the long form of a
// mnemonic written in the usual way, upper case for the short form:
// "VOLT" and "VOLTAGE" both match "VOLTage".
bool matchesMnemonic(std::string_view node, std::string_view mnemonic);

// SCPI words compare without regard to case.
std::string upperCase(std::string_view text);

} // namespace harlo::sim
