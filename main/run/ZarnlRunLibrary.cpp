/*
 * Passes the run's replay and termination calls on to the session library, choosing from the
 * records the parts that each kind of replay takes.
 */
#include "ZarnlRunLibrary.h"

#include "AppState.h"

namespace harlo {

int32_t ZarnlRunLibrary::harlo_termination() { return library_.harlo_termination(); }

int32_t ZarnlRunLibrary::harlo_replay(AnalysisRecords& records)
{
    // front() needs at least one entry in TrendHistory.
    return library_.harlo_replay(records.input, records.output, records.stats, records.waves,
                                 records.TrendHistory.front(), app_.harmonicVar, app_.flickerVar);
}

int32_t ZarnlRunLibrary::harlo_flicker_replay(AnalysisRecords& records)
{
    return library_.harlo_flicker_replay(records.input, records.output_f, records.stats_f, app_.harmonicVar,
                                         app_.flickerVar);
}

} // namespace harlo
