#include "SessionFailure.h"

#include "AppState.h"
#include "RunState.h"
#include "harlo_zarnl_api.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace harlo {
namespace {

// The longest record of a data file: a flicker window with its event
// waveform (a harmonics window with both of its waveforms is shorter).
constexpr std::uintmax_t LongestRecordBytes =
    std::max(sizeof(harlo_input) + sizeof(harlo_output) + sizeof(harlo_harmonic_var) + 2 * sizeof(wave_block),
             sizeof(harlo_input) + sizeof(harlo_output_f) + sizeof(harlo_flicker_var) + sizeof(event_wave_block));

// Why the file could not be written, as the system shows it now: the file
// has reached the size limit of the process, or its disk has no room left.
// The analysis library reports no reason of its own, and cuts the data file
// back to its last whole record: so the record that did not fit is what
// the file or the disk has no room for.
std::string writeFailureReason(const std::filesystem::path& file)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    rlimit limit{};
    if (!error && getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        size + LongestRecordBytes > limit.rlim_cur)
        return ": " + std::string(std::strerror(EFBIG)) + " (the file-size limit of the program is " +
               std::to_string(limit.rlim_cur) + " bytes).";
    struct statvfs disk{};
    if (statvfs(file.parent_path().c_str(), &disk) == 0 &&
        std::uintmax_t(disk.f_bavail) * disk.f_frsize < LongestRecordBytes)
        return ": " + std::string(std::strerror(ENOSPC)) + ".";
    return " (is the disk full?).";
}

// Why the file could not be made, as the system says it now: the analysis
// library reports no reason of its own, so the folder and the name are
// looked at again, without making anything.
std::string createFailureReason(const std::filesystem::path& file)
{
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    int error = 0;
    // Through "." a folder that is no folder says so.
    if (access((folder / ".").c_str(), W_OK | X_OK) != 0)
        error = errno;
    else if (std::error_code ignored; std::filesystem::is_directory(file, ignored))
        error = EISDIR;
    else if (access(file.c_str(), F_OK) == 0 && access(file.c_str(), W_OK) != 0)
        error = errno;
    return error != 0 ? ": " + std::string(std::strerror(error)) + "." : ".";
}

} // namespace

std::string sessionProblemText(int32_t code, int16_t saveCode, const TestFileNames& names)
{
    const std::filesystem::path path = saveCode == 4 ? names.rawFile : names.dataFile;
    const std::string file = path.string();
    switch (code) {
    case HARLO_E_CANNOT_OPEN: return "the file " + file + " could not be created" + createFailureReason(path);
    case HARLO_E_WRITE_FAILED: return "the file " + file + " could not be written" + writeFailureReason(path);
    case HARLO_E_BAD_SETTINGS: return "the setup or the calibration holds values the analysis cannot work with.";
    case HARLO_E_NOT_BUILT: return "this installation has no analysis for this kind of test.";
    case HARLO_E_NO_MEMORY: return "there is not enough memory.";
    default: return "the analysis library reported code " + std::to_string(code) + ".";
    }
}

std::string sessionFailureText(int32_t code, int16_t saveCode, const TestFileNames& names)
{
    return "The test cannot start: " + sessionProblemText(code, saveCode, names);
}

std::string testStoppedText(int32_t code, int16_t saveCode, const TestFileNames& names)
{
    return "The test was stopped: " + sessionProblemText(code, saveCode, names);
}

void noteDataNotKept(int32_t code, const AppState& app, RunState& run)
{
    if (!run.DataNotKept.empty())
        return;
    const TestFileNames names{app.fileNames.data_file, app.fileNames.raw_file};
    run.DataNotKept = testStoppedText(code, app.setup.save_code, names);
}

} // namespace harlo
