/*
 * Builds paths from root folders that are looked up in the environment at every call, so nothing
 * is cached between calls. The system and floppy folders fall back on the program folder, and that
 * on the home folder, so moving the program folder moves both unless their own variables are set.
 * An empty path stands for "not known" throughout. prepareProgramFolder creates the folders first
 * and then fills the program folder from the shipped ones.
 */
#include "Paths.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>
#include <system_error>

namespace fs = std::filesystem;

namespace harlo {
namespace {

// A variable set to an empty text counts as unset, so callers need only test for an empty path.
fs::path fromEnvironment(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value ? fs::path(value) : fs::path();
}

fs::path homeFolder()
{
    fs::path home = fromEnvironment("HOME");
    return home.empty() ? fs::temp_directory_path() : home;
}

fs::path numbered(std::string_view stem, int n)
{
    return Paths::inSystem(std::string(stem) + std::to_string(n) + ".dat");
}

void copyMissingTree(const fs::path& from, const fs::path& to)
{
    if (!fs::is_directory(from))
        return;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
        const fs::path target = to / fs::relative(entry.path(), from);
        // The iterator gives a folder before its contents, so the target's folder exists by the
        // time a file is copied. The link itself is tested, not what it points to: a dangling link
        // at the target counts as present and is left alone.
        if (entry.is_directory())
            fs::create_directories(target);
        else if (entry.is_regular_file() && !fs::exists(fs::symlink_status(target)))
            fs::copy_file(entry.path(), target);
    }
}

} // namespace

fs::path Paths::programFolder()
{
    fs::path folder = fromEnvironment("HARLO_HOME");
    return folder.empty() ? homeFolder() / ".local/share/harlo" : folder;
}

fs::path Paths::systemFolder()
{
    fs::path folder = fromEnvironment("HARLO_SYSTEM_DIR");
    return folder.empty() ? programFolder() / "system" : folder;
}

fs::path Paths::floppyFolder()
{
    fs::path folder = fromEnvironment("HARLO_FLOPPY_DIR");
    return folder.empty() ? programFolder() / "floppy" : folder;
}

fs::path Paths::shippedDataFolder()
{
    fs::path folder = fromEnvironment("HARLO_DATA_DIR");
#ifdef HARLO_SHIPPED_DATA_DIR
    if (folder.empty())
        folder = HARLO_SHIPPED_DATA_DIR;
#endif
    return folder;
}

fs::path Paths::shippedTemplatesFolder()
{
    const fs::path data = fromEnvironment("HARLO_DATA_DIR");
    if (!data.empty())
        return data / ShippedTemplatesFolder;
#ifdef HARLO_REPORT_TEMPLATES_DIR
    return HARLO_REPORT_TEMPLATES_DIR;
#else
    return {};
#endif
}

fs::path Paths::helpFolder() { return shippedDataFolder() / HelpFolder; }

fs::path Paths::fftWisdomFile()
{
    // Joined to an empty folder, the name alone would be looked up in the current folder.
    const fs::path shipped = shippedDataFolder();
    return shipped.empty() ? fs::path() : shipped / FftWisdomFile;
}

// A relative name is expected here: joining an absolute one would drop the folder.
fs::path Paths::inProgram(std::string_view name) { return programFolder() / name; }
fs::path Paths::inSystem(std::string_view name) { return systemFolder() / name; }

fs::path Paths::besideThisProgram(std::string_view program)
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return (error ? fs::current_path() : self.parent_path()) / program;
}

std::string Paths::reportFileName(int32_t testNumber, std::string_view ending)
{
    // Six digits are a minimum: 123 gives "000123", 1234567 keeps all seven. The longest int32_t
    // takes 11 characters and the terminator, so 16 are enough.
    char number[16];
    std::snprintf(number, sizeof number, "%06d", testNumber);
    return "R-" + std::string(number) + std::string(ending);
}

fs::path Paths::voltCurrDump(int n) { return numbered("volt_curr", n); }
fs::path Paths::flickerVoltDump(int n) { return numbered("Flick_volt", n); }

void Paths::prepareProgramFolder()
{
    static constexpr std::array folders = {
        DatabaseFolder, DataFilesFolder, WaveFilesFolder, SimuDataFolder, SimuDataPciFolder,
        AsciiFolder, AsciiSetupsFolder, AsciiParametersFolder, AsciiTwoCyclesFolder, AsciiVoltageWavesFolder,
        AsciiCurrentWavesFolder, ReportFolder, ReportTemplatesFolder,
    };
    const fs::path root = programFolder();
    fs::create_directories(root);
    for (std::string_view folder : folders)
        fs::create_directories(root / folder);

    const fs::path system = systemFolder();
    fs::create_directories(system);
    // Set on every call, so a system folder that already existed with wider permissions is
    // narrowed too.
    fs::permissions(system, fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directories(floppyFolder());

    // The order decides: a template found in both shipped trees comes from this first copy, as the
    // second skips files already there.
    const fs::path shipped = shippedDataFolder();
    if (!shipped.empty())
        copyMissingTree(shipped / "program", root);
    // A template the lab has edited stays as it is.
    const fs::path templates = shippedTemplatesFolder();
    if (!templates.empty())
        copyMissingTree(templates, root / ReportTemplatesFolder);
}

// The exact spelling wins over names differing only in case; among those, the first the directory
// yields is taken. A folder that cannot be read gives an empty iteration, and so the exact path.
fs::path Paths::findIgnoringCase(const fs::path& folder, std::string_view name)
{
    const fs::path exact = folder / name;
    std::error_code error;
    if (fs::exists(exact, error))
        return exact;
    const std::string wanted(name);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (strcasecmp(entry.path().filename().c_str(), wanted.c_str()) == 0)
            return entry.path();
    }
    return exact;
}

} // namespace harlo
