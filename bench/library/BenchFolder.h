#pragma once

#include <filesystem>

namespace harlo::bench {

// A private folder for the benchmark's files, removed at the end. The
// program and system folders of the analysis point into it, so that no flag
// file of the user's own folders switches diagnostics on during a run.
class BenchFolder {
public:
    BenchFolder();
    ~BenchFolder();
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // The folder of the running benchmark program (made by its main).
    static const BenchFolder& current();

private:
    std::filesystem::path path_;
};

// True when the two files hold the same bytes.
bool sameBytes(const std::filesystem::path& a, const std::filesystem::path& b);

} // namespace harlo::bench
