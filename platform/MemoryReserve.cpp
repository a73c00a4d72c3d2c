#include "MemoryReserve.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>

namespace harlo {
namespace {

void* nothing(void*) { return nullptr; }

bool threadStarts()
{
    pthread_t thread{};
    if (pthread_create(&thread, nullptr, nothing, nullptr) != 0)
        return false;
    pthread_join(thread, nullptr);
    return true;
}

// Mapped, not allocated: the compiler may leave out an allocation that
// nothing uses, and a mapping is what a limit of address space refuses.
bool addressSpaceLeft(std::size_t bytes)
{
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return false;
    munmap(block, bytes);
    return true;
}

} // namespace

bool MemoryReserve::left(std::size_t bytes) { return addressSpaceLeft(bytes) && threadStarts(); }

void MemoryReserve::keepAddressSpaceSmall()
{
    mallopt(M_ARENA_MAX, 2);
    pthread_attr_t attributes;
    if (pthread_getattr_default_np(&attributes) != 0)
        return;
    if (pthread_attr_setstacksize(&attributes, ThreadStackBytes) == 0)
        pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
}

} // namespace harlo
