/*
 * Judges a phase's smoothed current harmonics window by window against steady or transitory
 * limits, without averaging them over the test. Each order is first compared with the limit that
 * the offset flag selects; with the flag at 1, the time-window ring also counts how many windows
 * exceeded the steady limit. Both judgements go into the order rows, feed the worst orders and end
 * in the phase's status. The ring, the maximum power and the largest rows carry over between
 * calls, so blocks must be evaluated in sequence.
 */
#include "FluctuatingLimits.h"

#include "ClassLimits.h"
#include "DisplaySlots.h"
#include "EvaluationRows.h"

#include <algorithm>

namespace harlo {
namespace {

bool isClassD(int16_t code)
{
    return code == HARLO_CLASS_D || code == HARLO_CLASS_D_RATED || code == HARLO_CLASS_D_RATED_ALWAYS;
}

// The defaults describe an order that was not judged: 0 % and no failure.
struct order_judgement {
    float pct = 0.0f;
    int16_t fail = 0;
};

void keepWorst(int16_t& order, float& pct, int16_t& flag, int h, const order_judgement& judgement)
{
    // Strictly greater, so the lower order wins a tie and an order at 0 % is not recorded.
    if (judgement.pct > pct) {
        order = static_cast<int16_t>(h + 1);
        pct = judgement.pct;
        flag = judgement.fail;
    }
}

} // namespace

int16_t evaluate_current_limits_code16(SessionState& session, HarmonicsState& state, int phase,
                                       harlo_output& output)
{
    const harlo_ini& ini = session.ini;
    const int nh = state.orderCount;
    const int16_t code = ini.class_code;
    const auto& smoothed = state.smoothed[phase];
    harlo_stats_phase& stats = session.stats.phase[phase];
    harlo_stats_display& display = session.stats.display[phase];
    phase_evaluation& e = state.evaluation[phase];
    const float minCurrent = ini.misc[HARLO_MISC_MIN_HARMONIC_CURRENT];
    const float minPower = ini.misc[HARLO_MISC_CLASS_D_MIN_POWER];
    const int32_t windows = ini.windows_150s;

    const class_scale scale = scale_class_limits_code16(session, state, phase, output);
    e.max_power = std::max(e.max_power, output.phase_values[phase].active_power);

    // These slots belong to the fundamental, which the loop below skips by starting at h = 1; they
    // would otherwise keep old values.
    setSlot(display.current_display, 0, 0.0f);
    setSlot(display.current_display, nh, 0.0f);
    setSlot(display.current_display, 2 * nh, 0.0f);
    clearWorstOrders(stats);
    if (session.blockCount == 1) {
        for (harlo_order_row& row : stats.largest_rows)
            clearJudgements(row);
    }
    if (ini.misc[HARLO_MISC_SHOW_FUNDAMENTAL] > 0.0f)
        setSlot(display.current_display, 0, smoothed[0]);

    // Uses the maximum kept so far, so a Class D phase stays judged once it has exceeded the
    // minimum. Exactly the minimum is not enough.
    const bool powerJudged = e.max_power * 1000.0f > minPower || !isClassD(code);
    const bool pastPrefilter = session.blockCount > session.params.offset_windows;
    const bool firstSteadyWindow = ini.offset_flag == 0;
    for (int h = 1; h < nh; ++h) {
        const float value = smoothed[h];
        const float thirdFactor = h == 2 && (code == HARLO_CLASS_C || code == HARLO_CLASS_C_RATED) ? scale.b : 1.0f;
        const float limit = scale.a * ini.steady_limits[h + 1] * thirdFactor;
        const float transitory = scale.a * ini.transitory_limits[h + 1] * thirdFactor;
        const bool judged = pastPrefilter && value >= minCurrent && powerJudged;

        // A value of 1.2 with a steady limit of 1.0 and a transitory limit of 1.5 gives 120 % and
        // fails while offset_flag is 0, but 80 % and passes otherwise. If the selected steady
        // limit is 0, the transitory one is used.
        order_judgement byLimit;
        if (judged) {
            if (firstSteadyWindow && limit > 0.0f)
                byLimit.pct = value * 100.0f / limit;
            else if (transitory > 0.0f)
                byLimit.pct = value * 100.0f / transitory;
        }
        byLimit.fail = byLimit.pct > 100.0f ? 1 : 0;

        // Below the Class D power nothing is judged; the display shows the
        // limits of the minimum power.
        const bool showMinimum = !powerJudged;
        // A minimum power of 75 and a table limit of 4.0 show 0.3.
        const float shownLimit = showMinimum ? minPower * 0.001f * ini.steady_limits[h + 1] : limit;
        const float shownTransitory = showMinimum ? minPower * 0.001f * ini.transitory_limits[h + 1] : transitory;
        harlo_order_row& row = stats.order_rows[h];
        row.order = static_cast<int16_t>(h + 1);
        row.i_max = value;
        row.i_limit = shownLimit;
        row.i_limit_150 = shownTransitory;
        row.i_max_pct = byLimit.pct;
        row.i_max_fail = byLimit.fail;
        showCurrentOrder(display.current_display, nh, h, value, shownLimit, shownTransitory);
        keepWorst(stats.worst_max_order, stats.worst_max_pct, stats.worst_max_flag, h, byLimit);

        if (h < TimeWindowRing::kOrderIndices && ini.offset_flag == 1 && windows > 0) {
            const bool exceeded = judged && limit != 0.0f && value > limit;
            // Entered for unjudged orders as well, as not exceeded, so that the ring gets an entry
            // for this block too.
            const int32_t count = state.timeWindows.enter(phase, h, session.blockCount, exceeded);
            order_judgement byTime;
            // This is the share of windows above the steady limit, not a percentage of a limit.
            // With 750 windows and a permitted 75, a count of 75 shows 10 % and passes, while 76
            // fails.
            byTime.pct = static_cast<float>(count) * 100.0f / static_cast<float>(windows);
            byTime.fail = count > ini.windows_150s_10pct ? 1 : 0;
            row.i_avg_pct = byTime.pct;
            row.i_avg_fail = byTime.fail;
            keepWorst(stats.worst_avg_order, stats.worst_avg_pct, stats.worst_avg_flag, h, byTime);
        }

        harlo_order_row& largest = stats.largest_rows[h];
        // Class D keeps the window with the highest percentage, a later one replacing an equal
        // one, so at 0 % the display follows the current window. Other classes keep the largest
        // current, and the first of equals stays.
        const bool larger = code == HARLO_CLASS_D ? !(largest.i_max_pct > row.i_max_pct) : value > largest.i_max;
        if (larger) {
            // Value, limits and judgements are copied together, so the kept row describes a single
            // window.
            copyCurrentPart(row, largest);
            showCurrentOrder(display.current_largest, nh, h, row.i_max, row.i_limit, row.i_limit_150);
        }
    }
    return finishCurrentStatus(stats, session);
}

} // namespace harlo
