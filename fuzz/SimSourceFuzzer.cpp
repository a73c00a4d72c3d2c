// The simulated AC source's SCPI engine, fed the bytes a controller sends
// over the LAN or a serial line (in pieces, as a socket delivers them) and
// ended as GPIB ends a message. Whatever it received, the source keeps
// answering, and what it holds stays bounded: a peer that floods it with a
// line that never ends must not take the machine's memory.

#include "FuzzSupport.h"
#include "SimulatedSource.h"

#include <sanitizer/allocator_interface.h>
#include <string>

namespace {

using harlo::fuzz::fail;
using harlo::sim::SimulatedSource;
using harlo::sim::SourcePersonality;

// What one source may hold, whatever it was sent.
constexpr std::size_t MaxHeldBytes = 4u << 20;
// A socket hands over at most this much at once.
constexpr std::size_t PieceBytes = 64u << 10;
// Room for inputs larger than the source may hold: the regression inputs
// are a line that never ends and a flood of empty messages.
constexpr std::size_t MaxInputBytes = 8u << 20;

void feed(SimulatedSource& source, std::string_view bytes)
{
    for (std::size_t at = 0; at < bytes.size(); at += PieceBytes)
        source.receive(bytes.substr(at, PieceBytes));
    source.endMessage();
}

void run(const SourcePersonality& personality, std::string_view bytes)
{
    const std::size_t before = __sanitizer_get_current_allocated_bytes();
    SimulatedSource source(personality);
    feed(source, bytes);
    const std::size_t after = __sanitizer_get_current_allocated_bytes();
    const std::size_t held = after > before ? after - before : 0;
    if (held > MaxHeldBytes)
        fail("the simulated source holds " + std::to_string(held) + " bytes after " + std::to_string(bytes.size()) +
             " bytes received");
    const std::string expected = personality.identification() + personality.terminator;
    if (source.receive("*IDN?\n") != expected)
        fail("the simulated source no longer answers *IDN?");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    harlo::fuzz::addDefaultOptions(argc, argv, {"-max_len=" + std::to_string(MaxInputBytes)});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = harlo::fuzz::bytesOf(data, size);
    SourcePersonality second;
    second.secondFamily = true;
    for (const SourcePersonality& personality : {SourcePersonality(), second})
        run(personality, bytes);
    return 0;
}
