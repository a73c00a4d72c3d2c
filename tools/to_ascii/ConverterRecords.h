#pragma once

#include "harlo_zarnl.h"

#include <array>
#include <string>

namespace harlo {

// The records the analysis library fills for the converter, each at its full
// size, with a history of one entry: every replayed window replaces it, so
// memory does not grow with the test. The writers read them after each
// replay call.
struct ConverterRecords {
    harlo_version version{};
    setup_struct setup{};
    harlo_ini ini{};
    harlo_input input{};
    harlo_output output{};
    harlo_stats stats{};
    harlo_waves waves{};
    std::array<history_struct, 1> history{};
    harlo_harmonic_var harmonicVar{};
    harlo_flicker_var flickerVar{};
    harlo_output_f outputF{};
    harlo_stats_f statsF{};

    bool threePhase() const { return ini.load_type != 0; }
    bool flickerTest() const { return setup.test_cat >= HARLO_TEST_FLICKER; }
};

} // namespace harlo
