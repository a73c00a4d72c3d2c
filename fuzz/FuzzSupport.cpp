/*
 * Gives the fuzz targets a private folder on disk, a way to put each input there as a file, and
 * one way to report a finding. The first call of scratchFolder(), directly or through homeFolder()
 * or systemFolder(), makes the folder and sets both environment variables, so it has to come
 * before code that looks them up. A write that fails also ends in fail().
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace harlo::fuzz {
namespace {

// The readers read their files from disk, so every input is written first:
// in memory when the machine has /dev/shm, which runs the targets several
// times faster, unless TMPDIR names a folder.
fs::path scratchParent()
{
    const char* chosen = std::getenv("TMPDIR");
    if ((!chosen || !*chosen) && fs::is_directory("/dev/shm"))
        return "/dev/shm";
    return fs::temp_directory_path();
}

class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (scratchParent() / "harlo-fuzz-XXXXXX").string();
        // mkdtemp overwrites the X's in place, so the pattern holds the folder's real name only
        // after this call.
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a scratch folder in " + scratchParent().string());
        path_ = pattern;
        fs::create_directory(path_ / "home");
        fs::create_directory(path_ / "system");
        fs::permissions(path_ / "system", fs::perms::owner_all, fs::perm_options::replace);
        setenv("HARLO_HOME", (path_ / "home").c_str(), 1);
        setenv("HARLO_SYSTEM_DIR", (path_ / "system").c_str(), 1);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

} // namespace

const fs::path& scratchFolder()
{
    static const ScratchFolder folder;
    return folder.path();
}

fs::path homeFolder() { return scratchFolder() / "home"; }
fs::path systemFolder() { return scratchFolder() / "system"; }

void writeFile(const fs::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing first brings out errors of bytes still in the buffer; a file that did not open is
    // caught here too.
    if (!out.flush())
        fail("cannot write " + path.string());
}

std::string_view bytesOf(const uint8_t* data, std::size_t size)
{
    return size == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(data), size);
}

void addDefaultOptions(int* argc, char*** argv, const std::vector<std::string>& options)
{
    // libFuzzer keeps pointers into the arguments for the whole run.
    static std::vector<std::string> kept;
    static std::vector<char*> arguments;
    // Filled before any pointer is taken: growing the vector later could move the strings.
    kept = options;
    arguments.assign(*argv, *argv + 1);
    for (std::string& option : kept)
        arguments.push_back(option.data());
    // With the option -max_len=256, "target -runs=5" becomes "target -max_len=256 -runs=5" and a
    // null that argc, now 3, leaves out.
    arguments.insert(arguments.end(), *argv + 1, *argv + *argc);
    arguments.push_back(nullptr);
    *argc = static_cast<int>(arguments.size() - 1);
    *argv = arguments.data();
}

void fail(const std::string& what)
{
    std::fprintf(stderr, "FUZZ FINDING: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace harlo::fuzz
