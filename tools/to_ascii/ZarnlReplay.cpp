/*
 * Forwards each replay call to the analysis library's C function, handing it pointers into the
 * caller's ConverterRecords. The library's return codes pass through unchanged, so the caller must
 * check them.
 */
#include "ReplayLibrary.h"

namespace harlo {

int32_t ZarnlReplay::openReplay(const char* dataFile, ConverterRecords& r)
{
    const harlo_fn fn{dataFile, ""};
    return harlo_ini_replay(&r.version, &r.setup, &r.ini, &fn, &r.harmonicVar, &r.flickerVar);
}

int32_t ZarnlReplay::sizeHistory(int32_t entries) { return harlo_ini_hist(entries); }

int32_t ZarnlReplay::replayHarmonics(ConverterRecords& r)
{
    return harlo_replay(&r.input, &r.output, &r.stats, &r.waves, r.history.data(), &r.harmonicVar, &r.flickerVar);
}

int32_t ZarnlReplay::replayFlicker(ConverterRecords& r)
{
    return harlo_flicker_replay(&r.input, &r.outputF, &r.statsF, &r.harmonicVar, &r.flickerVar);
}

} // namespace harlo
