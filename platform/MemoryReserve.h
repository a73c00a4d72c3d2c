#pragma once

#include <cstddef>

namespace harlo {

// The memory a program needs to go on after a test found none, and the
// address space it takes for its threads. Under a limit of address space
// (ulimit -v) every thread would reserve 8 MiB of stack and 64 MiB of
// malloc arena; a thread that cannot start then leaves the drawing of a
// large picture waiting for ever.
class MemoryReserve {
public:
    // What drawing the program's windows again may take at once.
    static constexpr std::size_t RedrawBytes = std::size_t(16) << 20;
    static constexpr std::size_t ThreadStackBytes = std::size_t(2) << 20;

    // Whether `bytes` of address space and a new thread can still be had.
    static bool left(std::size_t bytes = RedrawBytes);

    // Before the program starts its threads: two malloc arenas at most, and
    // thread stacks of ThreadStackBytes unless a thread asks for its own.
    static void keepAddressSpaceSmall();
};

} // namespace harlo
