#include "SessionFailure.h"

#include "AppState.h"
#include "RunState.h"
#include "harlo_zarnl_api.h"

namespace harlo {

std::string sessionProblemText(int32_t code, int16_t saveCode, const TestFileNames& names)
{
    const std::string file = (saveCode == 4 ? names.rawFile : names.dataFile).string();
    switch (code) {
    case HARLO_E_CANNOT_OPEN: return "the file " + file + " could not be created.";
    case HARLO_E_WRITE_FAILED: return "the file " + file + " could not be written (is the disk full?).";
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
