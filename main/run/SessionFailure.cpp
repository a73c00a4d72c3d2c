#include "SessionFailure.h"

#include "harlo_zarnl_api.h"

namespace harlo {

std::string sessionFailureText(int32_t code, int16_t saveCode, const TestFileNames& names)
{
    const std::string file = (saveCode == 4 ? names.rawFile : names.dataFile).string();
    std::string reason;
    switch (code) {
    case HARLO_E_CANNOT_OPEN: reason = "the file " + file + " could not be created."; break;
    case HARLO_E_WRITE_FAILED: reason = "the file " + file + " could not be written (is the disk full?)."; break;
    case HARLO_E_BAD_SETTINGS: reason = "the setup or the calibration holds values the analysis cannot work with."; break;
    case HARLO_E_NOT_BUILT: reason = "this installation has no analysis for this kind of test."; break;
    case HARLO_E_NO_MEMORY: reason = "there is not enough memory."; break;
    default: reason = "the analysis library reported code " + std::to_string(code) + "."; break;
    }
    return "The test cannot start: " + reason;
}

} // namespace harlo
