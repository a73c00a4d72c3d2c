#pragma once

#include "SessionState.h"

#include <cstdint>

namespace harlo {

// The current part of the result rows, shared by both forms of the limit
// evaluation.
inline void copyCurrentPart(const harlo_order_row& from, harlo_order_row& to)
{
    to.i_max = from.i_max;
    to.i_limit = from.i_limit;
    to.i_limit_150 = from.i_limit_150;
    to.i_max_pct = from.i_max_pct;
    to.i_max_fail = from.i_max_fail;
    to.i_avg_pct = from.i_avg_pct;
    to.i_avg_fail = from.i_avg_fail;
}

inline void clearJudgements(harlo_order_row& row)
{
    row.i_max_pct = row.i_avg_pct = 0.0f;
    row.i_max_fail = row.i_avg_fail = 0;
}

inline void clearWorstOrders(harlo_stats_phase& stats)
{
    stats.worst_max_order = stats.worst_avg_order = 0;
    stats.worst_max_pct = stats.worst_avg_pct = 0.0f;
    stats.worst_max_flag = stats.worst_avg_flag = 0;
}

// Keeps the window of the session's block when its worst order is worse
// than the one kept.
inline void keepWorstWindow(harlo_worst_window& kept, const SessionState& session, int16_t order, float pct,
                            int16_t flag)
{
    if (pct > kept.pct)
        kept = {session.blockCount, session.blockClock, order, pct, flag, 0};
}

} // namespace harlo
