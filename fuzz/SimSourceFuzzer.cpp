// The simulated AC source's SCPI engine, fed the bytes a controller sends
// over the LAN or a serial line (in pieces, as a socket delivers them) and
// ended as GPIB ends a message. Whatever it received, it keeps answering.

#include "FuzzSupport.h"
#include "SimulatedSource.h"

#include <string>

namespace {

using harlo::sim::SimulatedSource;
using harlo::sim::SourcePersonality;

// A socket hands over at most this much at once.
constexpr std::size_t PieceBytes = 4096;

void run(const SourcePersonality& personality, std::string_view bytes)
{
    SimulatedSource source(personality);
    for (std::size_t at = 0; at < bytes.size(); at += PieceBytes)
        source.receive(bytes.substr(at, PieceBytes));
    source.endMessage();
    if (source.receive("*IDN?\n") != personality.identification() + personality.terminator)
        harlo::fuzz::fail("the simulated source no longer answers *IDN?");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = harlo::fuzz::bytesOf(data, size);
    SourcePersonality second;
    second.secondFamily = true;
    for (const SourcePersonality& personality : {SourcePersonality(), second})
        run(personality, bytes);
    return 0;
}
