/*
 * Lists the converter benchmarks' data files and produces each one on demand. Building the list
 * writes nothing: each entry holds a function that, when called, runs a live test into the file if
 * it is missing and returns its path. The harmonics and flicker entries share one routine and
 * differ only in the functions that make their header and block pool.
 */
#include "BenchDataFiles.h"

#include "BenchSignals.h"
#include "LiveTest.h"
#include "Paths.h"

namespace harlo::bench {
namespace {

namespace fs = std::filesystem;

constexpr float TestMinutes = 120.0f;

fs::path inDataFiles(const std::string& name) { return Paths::inProgram(Paths::DataFilesFolder) / name; }

// Case is deduced from c, and both function pointers must take that same type.
template <typename Case>
fs::path writtenTest(const std::string& name, const Case& c, FileHeader (*headerOf)(const Case&),
                     BlockPool (*poolOf)(const FileHeader&, const Case&))
{
    const fs::path file = inDataFiles(name);
    // Only the name is checked, so a file left from an earlier run is reused even if its case has
    // since changed; delete it to have it written anew.
    if (!fs::exists(file)) {
        const FileHeader header = headerOf(c);
        // The pool is made from the header, so the header comes first.
        runLiveTest(header, poolOf(header, c), file);
    }
    return file;
}

fs::path writtenHarmonics(const std::string& name, const HarmonicsCase& c)
{
    return writtenTest(name, c, harmonicsHeader, harmonicsPool);
}

fs::path writtenFlicker(const std::string& name, const FlickerCase& c)
{
    return writtenTest(name, c, flickerHeader, flickerPool);
}

} // namespace

// File names must differ between entries, or the later one would get the earlier one's file.
std::vector<BenchDataFile> benchDataFiles()
{
    return {
        {"harmonics-2h",
         [] {
             return writtenHarmonics("HARLOL_H-000001.harlo_data",
                                     HarmonicsCase{1, 50, false, HarmonicsVariant::Plain, TestMinutes});
         }},
        {"flicker-2h", [] { return writtenFlicker("HARLOL_F-000001.harlo_data", FlickerCase{1, 50, TestMinutes}); }},
        {"flicker-3phase-2h",
         [] { return writtenFlicker("HARLOL_F-000002.harlo_data", FlickerCase{3, 50, TestMinutes}); }},
        {"harmonics-3phase-60Hz-2h",
         [] {
             return writtenHarmonics("HARLOL_H-000002.harlo_data",
                                     HarmonicsCase{3, 60, false, HarmonicsVariant::Plain, TestMinutes});
         }},
    };
}

} // namespace harlo::bench
