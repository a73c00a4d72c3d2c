#pragma once

#include <fstream>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace harlo::testing {

// A limit of address space refuses only what the allocator must map anew.
// glibc's malloc, once a large block is freed, raises the size from which it
// maps a block on its own to that block's size: the next block of that size
// is carved from the heap and stays there when freed. Blocks that an earlier
// test of the same process freed (its recall rings, say) are then handed out
// again without new address space, and no limit refuses them. Held from the
// process's start at its default, that size no longer moves, and every
// large block is mapped when it is taken and unmapped when it is freed.
inline const bool largeBlocksMappedAlone = mallopt(M_MMAP_THRESHOLD, 128 * 1024) == 1;

// While it lives, the address space of this process may grow by no more than
// `bytes` beyond what it holds now: a larger allocation fails, as under
// `ulimit -v`.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(rlim_t bytes)
    {
        (void)largeBlocksMappedAlone;
        getrlimit(RLIMIT_AS, &saved_);
        const rlimit limit{addressSpace() + bytes, saved_.rlim_max};
        setrlimit(RLIMIT_AS, &limit);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &saved_); }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

    // The bytes of address space the process holds (the first value of
    // /proc/self/statm, in pages).
    static rlim_t addressSpace()
    {
        rlim_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        return pages * rlim_t(sysconf(_SC_PAGESIZE));
    }

private:
    rlimit saved_{};
};

} // namespace harlo::testing
