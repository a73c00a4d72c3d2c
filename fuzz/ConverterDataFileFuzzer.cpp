// A test's data file converted into its text files by the data file
// converter, with and without the voltage of the harmonics windows (the
// second byte's lowest bit): a conversion either writes the setup file and
// counts its windows, or fails saying why.

#include "AsciiOutputPaths.h"
#include "ConversionFailure.h"
#include "DataFileConverter.h"
#include "FuzzSupport.h"
#include "Paths.h"
#include "ReplayLibrary.h"

#include <filesystem>
#include <optional>
#include <string>

namespace {

using namespace harlo;
using fuzz::fail;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::scratchFolder();
    Paths::prepareProgramFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::filesystem::path file = Paths::inProgram(Paths::DataFilesFolder) / "HARLOL_H-000001.harlo_data";
    fuzz::writeFile(file, fuzz::bytesOf(data + 1, size - 1));
    const std::optional<AsciiOutputPaths> paths = AsciiOutputPaths::forDataFile(file.string());
    if (!paths)
        fail("a data file's name gives no text files");
    std::filesystem::remove(paths->setup);

    ZarnlReplay library;
    DataFileConverter converter(library, [](const std::string&) {});
    try {
        const DataFileConverter::Result result = converter.convert(file.string(), *paths, (data[0] & 1) != 0);
        if (result.windows < 0)
            fail("a conversion counted " + std::to_string(result.windows) + " windows");
        if (!std::filesystem::exists(paths->setup))
            fail("a conversion wrote no setup file");
    } catch (const ConversionFailure& failure) {
        if (std::string(failure.what()).empty())
            fail("a failed conversion does not say why");
    }
    return 0;
}
