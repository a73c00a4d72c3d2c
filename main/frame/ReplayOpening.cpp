#include "ReplayOpening.h"

#include "AnalysisLibrary.h"
#include "AppState.h"

namespace harlo {

bool openStoredTest(AppState& state, AnalysisLibrary& analysis, const std::string& dataFile,
                    const std::string& rawFile)
{
    harlo_version version = state.version;
    setup_struct setup = state.setup;
    harlo_ini ini = state.ini;
    harlo_harmonic_var harmonicVar = state.harmonicVar;
    harlo_flicker_var flickerVar = state.flickerVar;
    const harlo_fn fn{dataFile.c_str(), rawFile.c_str()};
    if (analysis.harlo_ini_replay(version, setup, ini, fn, harmonicVar, flickerVar) != 0)
        return false;
    const int16_t hour = ini.start_time[0], minute = ini.start_time[1], second = ini.start_time[2];
    if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60)
        return false;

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
    state.TestStartTime = std::chrono::hours(hour) + std::chrono::minutes(minute) + std::chrono::seconds(second);
    state.NoWaveshapeLimit = ini.waveshape_table[0] == -1.0f;
    return true;
}

} // namespace harlo
