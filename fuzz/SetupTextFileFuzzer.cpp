// The setup text file (.harlo_setup), loaded as File > Open loads it. A file
// that loads must also save, and what the save wrote must load back to the
// same record and save to the same text: a setup survives being saved and
// reopened any number of times.

#include "FuzzSupport.h"
#include "SetupTextFile.h"
#include "WholeFile.h"

#include <cstring>
#include <optional>

namespace {

using harlo::SetupFileContent;
namespace SetupTextFile = harlo::SetupTextFile;
using harlo::fuzz::fail;

bool sameRecord(const SetupFileContent& a, const SetupFileContent& b)
{
    return std::memcmp(&a.setup, &b.setup, sizeof a.setup) == 0 && a.D_VSD_Fixed == b.D_VSD_Fixed
        && a.Air_Conditioner == b.Air_Conditioner && a.fixedValue1 == b.fixedValue1
        && a.fixedValue2 == b.fixedValue2;
}

// What the program saves for a loaded setup: the companion of the
// air-conditioner field goes with it, as the setup form keeps it.
std::string savedText(SetupFileContent content, const std::filesystem::path& path)
{
    content.Air_Conditioner = content.setup.air_cond;
    const harlo::SetupFileResult saved = SetupTextFile::save(content, path);
    if (!saved.ok)
        fail("a loaded setup cannot be saved: " + saved.error);
    const std::optional<std::string> text = harlo::readWholeFile(path);
    if (!text)
        fail("the saved setup file cannot be read back");
    return *text;
}

SetupFileContent reloaded(const std::filesystem::path& path)
{
    SetupFileContent content{};
    const harlo::SetupFileResult loaded = SetupTextFile::load(path, content);
    if (!loaded.ok)
        fail("a setup file the program saved does not load: " + loaded.error);
    return content;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace harlo::fuzz;
    const auto input = scratchFolder() / "Steady_A.harlo_setup";
    writeFile(input, bytesOf(data, size));
    SetupFileContent first{};
    if (!SetupTextFile::load(input, first).ok)
        return 0;

    const auto saved = scratchFolder() / "saved.harlo_setup";
    const std::string firstText = savedText(first, saved);
    const SetupFileContent second = reloaded(saved);
    const std::string secondText = savedText(second, saved);
    if (secondText != firstText)
        fail("a saved setup saves to another text once reopened");
    if (!sameRecord(reloaded(saved), second))
        fail("a saved setup reopens to another record");
    return 0;
}
