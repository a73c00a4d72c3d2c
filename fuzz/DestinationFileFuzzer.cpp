// The destination file database/destination.harlo, whose first item tells
// the OEM edition apart.

#include "FuzzSupport.h"
#include "clsOEM.h"

#include <filesystem>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::filesystem::create_directories(harlo::fuzz::homeFolder() / "database");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace harlo::fuzz;
    writeFile(homeFolder() / "database/destination.harlo", bytesOf(data, size));
    harlo::clsOEM().checkOEM();
    return 0;
}
