// The defaults file harlozarnl.defaults, read at start-up into the settings
// it publishes; a line that cannot be taken is reported by its number.

#include "FuzzSupport.h"
#include "clsDiskIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace harlo::fuzz;
    writeFile(homeFolder() / "harlozarnl.defaults", bytesOf(data, size));
    harlo::clsDiskIO diskIO;
    harlo::DefaultsVariables published;
    int previous = 0;
    for (const harlo::clsDiskIO::Problem& problem : diskIO.LoadDefaults(published)) {
        if (problem.lineNumber <= previous)
            fail("the problems of the defaults file are not reported in line order");
        previous = problem.lineNumber;
    }
    diskIO.getDef("current");
    diskIO.getDef("FixedType");
    return 0;
}
