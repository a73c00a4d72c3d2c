#pragma once

#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace harlo::testing {

// While it lives, the address space of this process may grow by no more than
// `bytes` beyond what it holds now: a larger allocation fails, as under
// `ulimit -v`.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(rlim_t bytes)
    {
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
