#pragma once

#include "harlo_zarnl.h"

#include <vector>

namespace harlo {

// The records that the analysis library fills for every block of a live
// test or every stored window of a replay, one instance each for the run:
// the program's displays, recall rings and results tables read them.
struct AnalysisRecords {
    harlo_input input{};
    harlo_output output{};
    harlo_stats stats{};
    harlo_waves waves{};
    harlo_output_f output_f{};
    harlo_stats_f stats_f{};
    // The trend history; the library is handed its first entry. Sized by
    // the harmonics window before a test, never empty.
    std::vector<history_struct> TrendHistory = std::vector<history_struct>(1);

    // A live run that begins holds nothing of the run before it, whose
    // values the library overwrites only block by block, and some of them
    // (the harmonics' statistics in a measuring run) never.
    void clearResults()
    {
        input = {};
        output = {};
        stats = {};
        waves = {};
        output_f = {};
        stats_f = {};
    }
};

} // namespace harlo
