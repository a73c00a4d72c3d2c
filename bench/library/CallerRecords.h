#pragma once

// The records a caller of the analysis keeps for a session, as the main
// program keeps them: the library reads and fills them during its calls.

#include "harlo_zarnl.h"

namespace harlo::bench {

struct HarmonicsRecords {
    harlo_input input{};
    harlo_output output{};
    harlo_stats stats{};
    harlo_waves waves{};
    harlo_harmonic_var oh{};
    harlo_flicker_var of{};
};

struct FlickerRecords {
    harlo_input input{};
    harlo_output_f output{};
    harlo_stats_f stats{};
    harlo_harmonic_var oh{};
    harlo_flicker_var of{};
};

} // namespace harlo::bench
