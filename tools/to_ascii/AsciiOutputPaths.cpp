/*
 * Derives the names of a data file's text files from the data file's own name. forDataFile drops
 * the folder and the extension word and puts the rest into five sub-folders; ofPhase adds a phase
 * suffix to one of these paths; folders reads the parent folders back out of them, so that they
 * can be checked before anything is written.
 */
#include "AsciiOutputPaths.h"

#include "Paths.h"

#include <strings.h>

namespace harlo {
namespace {

constexpr std::string_view ExtensionWord = "harlo_data";

std::filesystem::path inFolder(std::string_view folder, const std::string& base, std::string_view word)
{
    return Paths::inProgram(folder) / (base + std::string(word));
}

} // namespace

std::optional<AsciiOutputPaths> AsciiOutputPaths::forDataFile(std::string_view dataFile)
{
    const std::size_t slash = dataFile.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? dataFile : dataFile.substr(slash + 1);
    // Equal length is refused too: nothing would be left for a base name. The test also keeps the
    // unsigned subtraction below from wrapping.
    if (name.size() <= ExtensionWord.size())
        return std::nullopt;
    const std::string_view extension = name.substr(name.size() - ExtensionWord.size());
    if (strncasecmp(extension.data(), ExtensionWord.data(), ExtensionWord.size()) != 0)
        return std::nullopt;
    const std::string base(name.substr(0, name.size() - ExtensionWord.size()));
    return AsciiOutputPaths{
        inFolder(Paths::AsciiSetupsFolder, base, "harlo_setup"),
        inFolder(Paths::AsciiParametersFolder, base, "harlo_parameters"),
        inFolder(Paths::AsciiTwoCyclesFolder, base, "harlo_two_cycles"),
        inFolder(Paths::AsciiVoltageWavesFolder, base, "harlo_voltage"),
        inFolder(Paths::AsciiCurrentWavesFolder, base, "harlo_current"),
    };
}

std::filesystem::path AsciiOutputPaths::ofPhase(const std::filesystem::path& file, int phase)
{
    // The phase indexes this table unchecked, so it must be 0, 1 or 2.
    static constexpr std::string_view Suffixes[] = {"_a", "_b", "_c"};
    // += extends the file name itself, where /= would add a path level.
    return std::filesystem::path(file) += std::string(Suffixes[phase]);
}

std::vector<std::filesystem::path> AsciiOutputPaths::folders(bool flickerTest) const
{
    std::vector<std::filesystem::path> folders = {Paths::inProgram(Paths::AsciiFolder), setup.parent_path(),
                                                  parameters.parent_path(), twoCycles.parent_path(),
                                                  voltage.parent_path()};
    // A flicker test therefore converts even where the folder for currents is missing.
    if (!flickerTest)
        folders.push_back(current.parent_path());
    return folders;
}

} // namespace harlo
