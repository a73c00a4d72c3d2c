// The simulated AC source under a peer that keeps sending: the input is
// sent again and again, in socket-sized pieces, until 2 MiB or 10 000
// messages have gone out. A pattern without a line end is a line that never
// ends; one with line ends, a flood of messages. The source keeps answering,
// and what it holds stays bounded: it must not take the machine's memory.

#include "FuzzSupport.h"
#include "SimulatedSource.h"

#include <algorithm>
#include <sanitizer/allocator_interface.h>
#include <string>

namespace {

using harlo::fuzz::fail;
using harlo::sim::SimulatedSource;

constexpr std::size_t SentBytes = 2u << 20;
constexpr std::size_t SentMessages = 10000;
constexpr std::size_t PieceBytes = 64u << 10;
// What the source may hold, whatever it was sent.
constexpr std::size_t MaxHeldBytes = 1u << 20;

// The pattern repeated to fill one piece.
std::string pieceOf(std::string_view pattern)
{
    std::string piece;
    piece.reserve(PieceBytes + pattern.size());
    while (piece.size() < PieceBytes)
        piece += pattern;
    piece.resize(PieceBytes);
    return piece;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // A pattern this long is no flood of its own; longer ones only repeat.
    harlo::fuzz::addDefaultOptions(argc, argv, {"-max_len=256"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string piece = pieceOf(harlo::fuzz::bytesOf(data, size));
    const auto messagesInPiece = static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\n'));
    const std::size_t before = __sanitizer_get_current_allocated_bytes();
    SimulatedSource source;
    std::size_t sent = 0;
    for (std::size_t messages = 0; sent < SentBytes && messages < SentMessages; messages += messagesInPiece) {
        source.receive(piece);
        sent += piece.size();
    }
    const std::size_t after = __sanitizer_get_current_allocated_bytes();
    const std::size_t held = after > before ? after - before : 0;
    if (held > MaxHeldBytes)
        fail("the simulated source holds " + std::to_string(held) + " bytes after " + std::to_string(sent) +
             " bytes received");
    source.endMessage();
    if (source.receive("*IDN?\n") != source.personality().identification() + source.personality().terminator)
        fail("the simulated source no longer answers *IDN? after a flood");
    return 0;
}
