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

// Keeps the block's worst maximum and average orders where they are worse
// than those kept, and gives the phase's current status: the worst average
// order's fail flag + 2 x the worst maximum order's.
inline int16_t finishCurrentStatus(harlo_stats_phase& stats, const SessionState& session)
{
    keepWorstWindow(stats.worst_max_window, session, stats.worst_max_order, stats.worst_max_pct,
                    stats.worst_max_flag);
    keepWorstWindow(stats.worst_avg_window, session, stats.worst_avg_order, stats.worst_avg_pct,
                    stats.worst_avg_flag);
    stats.i_status = static_cast<int16_t>(stats.worst_avg_flag + 2 * stats.worst_max_flag);
    return stats.i_status;
}

} // namespace harlo
