/*
 * Makes a uniquely named temporary folder and points three environment variables at its
 * subfolders, so that whatever reads them after construction works inside it. The constructor
 * registers the object as the current folder, which other code reaches through current(); the
 * destructor unregisters it and deletes the tree. A separate helper compares two files by content.
 */
#include "BenchFolder.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace harlo::bench {
namespace {

const BenchFolder* currentFolder = nullptr;

} // namespace

BenchFolder::BenchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "harlo-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real path only after it succeeds.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a folder for the benchmark's files in " + pattern);
    path_ = pattern;
    std::filesystem::create_directories(path_ / "home");
    std::filesystem::create_directories(path_ / "system");
    std::filesystem::create_directories(path_ / "config");
    ::setenv("HARLO_HOME", (path_ / "home").c_str(), 1);
    ::setenv("HARLO_SYSTEM_DIR", (path_ / "system").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (path_ / "config").c_str(), 1);
    currentFolder = this;
}

BenchFolder::~BenchFolder()
{
    if (currentFolder == this)
        currentFolder = nullptr;
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

const BenchFolder& BenchFolder::current()
{
    if (!currentFolder)
        throw std::logic_error("the benchmark's folder is made by its main");
    return *currentFolder;
}

bool sameBytes(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::ifstream first(a, std::ios::binary);
    std::ifstream second(b, std::ios::binary);
    if (!first || !second)
        return false;
    std::vector<char> x(1 << 20);
    std::vector<char> y(1 << 20);
    // The short read at a file's end still reports its bytes in gcount, so the last partial
    // megabyte is compared before the loop ends.
    while (first && second) {
        first.read(x.data(), static_cast<std::streamsize>(x.size()));
        second.read(y.data(), static_cast<std::streamsize>(y.size()));
        if (first.gcount() != second.gcount()
            || !std::equal(x.begin(), x.begin() + first.gcount(), y.begin()))
            return false;
    }
    return first.eof() && second.eof();
}

} // namespace harlo::bench
