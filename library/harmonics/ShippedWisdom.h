#pragma once

#include "FftWisdom.h"

#include <atomic>
#include <filesystem>
#include <ostream>
#include <vector>

namespace harlo {

// The wisdom of the window transforms that ships with the programs (FFTW's
// plans, measured once). It is looked for where the shipped data lie
// (HARLO_DATA_DIR, else the data folder the build was made from), then
// beside the running program and beside this library, so that a build or an
// installation moved away from its sources still finds it. Without it every
// transform is planned by estimate, some 45 % slower a window, and nobody
// would know: the first session that finds none says so, once, on the debug
// output.
class ShippedWisdom {
public:
    explicit ShippedWisdom(std::ostream& debug) : debug_(debug) {}

    // The files looked at, in their order, each once.
    static std::vector<std::filesystem::path> places();

    // The wisdom of the first of places() that this FFTW can use; none when
    // there is no such file.
    FftWisdom read();

    // The library's own, whose note goes to stderr.
    static ShippedWisdom& ofThisProcess();

private:
    std::ostream& debug_;
    std::atomic<bool> noted_{false};
};

} // namespace harlo
