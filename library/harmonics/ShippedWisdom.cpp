/*
 * Finds the FFT wisdom file among a few candidate folders and hands back the first wisdom that is
 * not empty. places() builds the candidate list anew on each call, and read() tries it in order.
 * When all fail, the same list goes into a note that one atomic flag limits to once per object.
 */
#include "ShippedWisdom.h"

#include "Paths.h"

#include <algorithm>
#include <dlfcn.h>
#include <link.h>
#include <iostream>
#include <string>

namespace fs = std::filesystem;

namespace harlo {
namespace {

// The folder of the analysis library that runs this code; none when the code
// is built into the program itself, whose folder is looked at already.
fs::path libraryFolder()
{
    Dl_info info{};
    link_map* library = nullptr;
    // The link map gives the name the loader used for the object holding this function; an empty
    // name means the main program.
    if (dladdr1(reinterpret_cast<const void*>(&libraryFolder), &info, reinterpret_cast<void**>(&library),
                RTLD_DL_LINKMAP) == 0
        || !library || !library->l_name || library->l_name[0] == '\0')
        return {};
    std::error_code error;
    // The error code form keeps a name that cannot be resolved from throwing; it gives no folder
    // instead.
    const fs::path file = fs::canonical(library->l_name, error);
    return error ? fs::path() : file.parent_path();
}

std::string listOf(const std::vector<fs::path>& places)
{
    std::string text;
    for (std::size_t k = 0; k < places.size(); ++k) {
        // Three places read "a, b or c", two "a or b".
        if (k > 0)
            text += k + 1 == places.size() ? " or " : ", ";
        text += places[k].string();
    }
    return text;
}

} // namespace

std::vector<fs::path> ShippedWisdom::places()
{
    std::vector<fs::path> files;
    const fs::path shipped = Paths::fftWisdomFile();
    if (!shipped.empty())
        files.push_back(shipped);
    files.push_back(Paths::besideThisProgram(Paths::FftWisdomFile));
    if (const fs::path library = libraryFolder(); !library.empty())
        files.push_back(library / Paths::FftWisdomFile);
    // The first mention keeps its place, so the search order stands.
    std::vector<fs::path> once;
    for (const fs::path& file : files)
        if (std::find(once.begin(), once.end(), file) == once.end())
            once.push_back(file);
    return once;
}

FftWisdom ShippedWisdom::read()
{
    const std::vector<fs::path> files = places();
    for (const fs::path& file : files)
        if (FftWisdom wisdom = FftWisdom::read(file); !wisdom.empty())
            return wisdom;
    // exchange() lets just one of several concurrent callers see false and write the note.
    if (!noted_.exchange(true))
        debug_ << "harlo_zarnl: no FFT wisdom this FFTW can use in " << listOf(files)
               << ": the window transforms are planned by estimate" << std::endl;
    return {};
}

ShippedWisdom& ShippedWisdom::ofThisProcess()
{
    static ShippedWisdom wisdom(std::cerr);
    return wisdom;
}

} // namespace harlo
