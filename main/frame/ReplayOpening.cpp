/*
 * Turns a stored test into the current one in two stages: the analysis library fills local copies
 * of the state's records from the data file, and the state is written once the library's result
 * and the start time have passed their checks.
 */
#include "ReplayOpening.h"

#include "AnalysisLibrary.h"
#include "AppState.h"
#include "DataFileRefusal.h"

namespace harlo {

bool openStoredTest(AppState& state, AnalysisLibrary& analysis, const std::string& dataFile,
                    const std::string& rawFile, std::string* whyNot)
{
    // Both refusals leave through here; the reason is dropped when the caller passed no place for
    // it.
    const auto refused = [whyNot](std::string why) {
        if (whyNot)
            *whyNot = std::move(why);
        return false;
    };
    harlo_version version = state.version;
    setup_struct setup = state.setup;
    harlo_ini ini = state.ini;
    harlo_harmonic_var harmonicVar = state.harmonicVar;
    harlo_flicker_var flickerVar = state.flickerVar;
    // Holds bare pointers into the two strings, which outlive the call; an empty rawFile arrives
    // as an empty text, not as null.
    const harlo_fn fn{dataFile.c_str(), rawFile.c_str()};
    if (const int16_t result = analysis.harlo_ini_replay(version, setup, ini, fn, harmonicVar, flickerVar);
        result != 0) {
        const std::string why = dataFileRefusal(dataFile);
        return refused(!why.empty() ? why
                                    : "the analysis library cannot replay it (code " + std::to_string(result) + ")");
    }
    // Checked before the state is touched: 23:59:59 passes, 24:00:00 is refused.
    const int16_t hour = ini.start_time[0], minute = ini.start_time[1], second = ini.start_time[2];
    if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60)
        return refused("its header's field \"start_time\" holds no time of day");

    state.TestMode = 1;
    state.DataFileName = dataFile;
    state.setFileNames(dataFile, rawFile);
    state.ReplayFinished = false;
    state.version = version;
    state.setup = setup;
    state.ini = ini;
    state.harmonicVar = harmonicVar;
    state.flickerVar = flickerVar;
    state.D_VSD_Fixed = ini.class_code == HARLO_CLASS_D_RATED_ALWAYS ? 1 : 0;
    state.TestStatus = 0;
    // Time since midnight: 13:05:09 gives 46800 + 300 + 9 = 47109 seconds.
    state.TestStartTime = std::chrono::hours(hour) + std::chrono::minutes(minute) + std::chrono::seconds(second);
    state.NoWaveshapeLimit = ini.waveshape_table[0] == -1.0f;
    return true;
}

} // namespace harlo
