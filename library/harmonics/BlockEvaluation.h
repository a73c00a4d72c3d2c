#pragma once

#include "HarmonicsState.h"
#include "SessionState.h"

#include <cstdint>

namespace harlo {

// evaluate_harmonics_block: the end of every harmonics block, live or
// replayed: the phase values and waveforms into the statistics block, the end
// rules of the test verdict, the running statistics, and in a replay the
// limit evaluation of the stored record and its trend entry.
void evaluate_harmonics_block(SessionState& session, HarmonicsState& state, harlo_output& output,
                              history_struct* history, harlo_harmonic_var& oh);

// update_statistics: adds x (of block number `block` at `clock`) to a
// statistics entry, whose mean and spread are those of the values added;
// true when x became its largest value by magnitude.
bool update_statistics(harlo_stats_entry& entry, statistics_sums& sums, float x, int32_t block, const time_hms& clock);

} // namespace harlo
