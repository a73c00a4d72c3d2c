/*
 * Judges one phase's smoothed current harmonics of a window and leaves the result in the
 * statistics rows, the verdict and condition variables and the returned status. A context object
 * carries the window through the steps: running maxima, class scale, judgement order by order,
 * totals, and then class rules that may take a verdict back. Averages, maxima and counts live on
 * between windows in the phase's evaluation state and rows, so blocks must arrive in sequence from
 * block 1. The failure flags are shared by the phases and reset by phase 0, which therefore has to
 * be evaluated before the others.
 */
#include "CurrentLimits.h"

#include "ClassLimits.h"
#include "DisplaySlots.h"
#include "EvaluationRows.h"
#include "SmallLampOptions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace harlo {
namespace {

using namespace harlo::harmonic_var;

// Bundles references, so helpers that take it as const still write through it to the session,
// state and output. The flag for the last window and the class code are fixed when it is built and
// hold for the whole evaluation.
struct window_context {
    SessionState& session;
    HarmonicsState& state;
    int phase;
    harlo_output& output;
    harlo_harmonic_var& oh;
    bool last;
    int16_t code;

    phase_evaluation& evaluation() const { return state.evaluation[phase]; }
    harlo_stats_phase& stats() const { return session.stats.phase[phase]; }
    float& verdict() const { return oh.*harmonic_var::verdict[phase]; }
    float& condition() const { return oh.*harmonic_var::condition[phase]; }
    bool classAorB() const { return code == HARLO_CLASS_A || code == HARLO_CLASS_B; }
    bool belowClassDPower() const
    {
        // The kept maximum is compared, not this window's power, so a phase that has once reached
        // the minimum stays above it for the rest of the test. A max_power of 0.08 compares as 80.
        // keepLargest updates max_power for the Class D codes and the 25 W code alone, so callers
        // test the class as well.
        return evaluation().max_power * 1000.0f < session.ini.misc[HARLO_MISC_CLASS_D_MIN_POWER];
    }
};

// The limits one order is judged against in this window.
struct order_limits {
    // Kept apart from the two thresholds below because the 200 % rule and the partial odd limit
    // need the value before the 0.9, 1.5 or 2.0 factor.
    float scaled = 0.0f;   // the class-scaled limit of the order
    float limit = 0.0f;    // of the average
    float maximum = 0.0f;  // of the smoothed value
};

// h counts from 0 and stands for order h + 1, so even h are odd orders. With 40 orders h runs from
// 20 to 38, which is orders 21 to 39; with 50 it ends at 48, order 49.
bool isPartialOdd(int h, int nh) { return h % 2 == 0 && h >= 20 && h <= nh - 2; }

// An order without a positive limit gives 0 %, which avoids a division by zero and keeps it from
// failing on its percentage.
float percentOf(float value, float limit) { return limit > 0.0f ? value * 100.0f / limit : 0.0f; }

void clearCurrentPart(harlo_order_row& row)
{
    // Copies from a default row, so fields of the row outside the current part keep their values.
    copyCurrentPart(harlo_order_row{}, row);
}

void startTest(const window_context& c)
{
    // Drops the sums, counts, maxima and 200 % state of the phase's previous test in one
    // assignment.
    c.evaluation() = phase_evaluation{};
    // These flags belong to the three phases together. Clearing them for a later phase would erase
    // a failure that an earlier phase has just recorded in the same block.
    if (c.phase == 0) {
        c.state.flags.option1_fail = 0;
        c.state.flags.option2_fail = 0;
        c.state.flags.failure_seen = 0;
        c.state.flags.measured_pass = 0;
    }
    c.output.reference_code = 0;
    c.output.rated_in_use = 0;
    for (harlo_order_row& row : c.stats().order_rows)
        clearCurrentPart(row);
    c.verdict() = 0.0f;
    c.oh.*verdict_200[c.phase] = 0.0f;
    c.condition() = 0.0f;
    c.oh.*mode_200_flag[c.phase] = 0.0f;
    std::fill(std::begin(c.oh.window_avg[c.phase]), std::end(c.oh.window_avg[c.phase]), 0.0f);
}

void keepLargest(const window_context& c)
{
    // Runs in prefilter windows too, so the maxima cover the whole test, while the averages start
    // after the prefilter time.
    phase_evaluation& e = c.evaluation();
    const harlo_phase_values& values = c.output.phase_values[c.phase];
    const float fundamental = c.state.smoothed[c.phase][0];
    e.max_fund = std::max(e.max_fund, fundamental);
    c.output.phase_values[c.phase].i_fund = fundamental;
    switch (c.code) {
    case HARLO_CLASS_C:
    case HARLO_CLASS_C_RATED:
        // One hundredth of the fundamental, so that a limit in percent times this value is a
        // current: a fundamental of 2.0 gives 0.02, and 30 % of it is 30 x 0.02 = 0.6.
        e.max_fund_pct = std::max(e.max_fund_pct, fundamental * 0.01f);
        e.max_pf = std::max(e.max_pf, values.power_factor);
        break;
    case HARLO_CLASS_D:
    case HARLO_CLASS_D_RATED:
    case HARLO_CLASS_D_RATED_ALWAYS:
    case HARLO_CLASS_C_25W:
        e.max_power = std::max(e.max_power, values.active_power);
        break;
    default:
        break;
    }
}

// Class C's third harmonic may reach 30 % of the fundamental times the
// circuit power factor. The European limits keep the 30 in their table; the
// other limit sets take it as it stands, whatever their table holds.
float classCThirdShare(const window_context& c)
{
    constexpr int16_t European = 0;
    return c.session.setup.Limit_Type == European ? c.session.ini.steady_limits[3] : 30.0f;
}

order_limits limitsOf(const window_context& c, const class_scale& scale, int h)
{
    // The limit table is indexed by order, the arrays of harmonics by order less one, hence h + 1.
    float limit = scale.a * c.session.ini.steady_limits[h + 1];
    const bool classC = c.code == HARLO_CLASS_C || c.code == HARLO_CLASS_C_RATED;
    if (h == 2 && classC)
        limit = scale.a * classCThirdShare(c) * scale.b;
    // For a scaled limit of 1.0, a phase under the 200 % rule gets 0.9 for the average and 2.0 for
    // the smoothed value; otherwise the two are 1.0 and 1.5.
    if (c.code == HARLO_CLASS_A && c.evaluation().mode_200 == 1)
        return {limit, 0.9f * limit, 2.0f * limit};
    return {limit, limit, 1.5f * limit};
}

// Class A: an order over 150 % of its limit puts the phase under the 200 %
// rule for the rest of the test.
void checkMode200(const window_context& c, const class_scale& scale)
{
    // Runs before judgeOrders, so the window that trips the rule is itself judged by it. Once set,
    // the mode stays until startTest clears the evaluation.
    phase_evaluation& e = c.evaluation();
    if (c.code != HARLO_CLASS_A || e.mode_200 != 0)
        return;
    for (int h = 1; h < c.state.orderCount; ++h)
        if (c.state.smoothed[c.phase][h] > 1.5f * scale.a * c.session.ini.steady_limits[h + 1])
            e.mode_200 = 1;
}

bool tooSmallToJudge(const window_context& c, float average)
{
    // Falling below either floor is enough to leave the order unjudged. An average of 0.01 at an
    // rms of 2.0 is 0.5 %. With no rms, a positive average counts as infinitely large, so the
    // absolute floor alone decides, and a zero average counts as 0 %.
    const harlo_ini& ini = c.session.ini;
    const float rms = c.output.phase_values[c.phase].i_rms;
    const float ofRms = rms > 0.0f ? average * 100.0f / rms
                                   : (average > 0.0f ? std::numeric_limits<float>::infinity() : 0.0f);
    return average < ini.misc[HARLO_MISC_MIN_HARMONIC_CURRENT] || ofRms < ini.misc[HARLO_MISC_MIN_HARMONIC_PERCENT];
}

void fail(const window_context& c, float verdict)
{
    // Condition 4 marks an outright failure; judgeAverage checks for it so that the weaker
    // condition 2 does not replace it.
    c.verdict() = verdict;
    c.condition() = 4.0f;
    c.state.flags.failure_seen = 1;
}

// The 200 % rule of Class A: averages against 90 % and smoothed values
// against 200 % of the limit, and fewer windows above 200 % than 10 % of
// the test and 3001. Returns true when the order fails the rule.
bool judgeUnder200Rule(const window_context& c, int h, harlo_order_row& row, float smoothed, float limit)
{
    // The limit passed in is the scaled one, without the 0.9 factor, while the row's percentages
    // already refer to 90 % and 200 % of it.
    phase_evaluation& e = c.evaluation();
    c.oh.*mode_200_flag[c.phase] = 1.0f;
    if (smoothed > 2.0f * limit)
        e.over_200_count[h] += 1;
    // The average can still fall while the test runs, so its fail flag is decided in the last
    // window. At exactly 100 % it fails here, unlike under the ordinary rule.
    if (c.last)
        row.i_avg_fail = row.i_avg_pct >= 100.0f ? 1 : 0;
    // The percentage comes from the largest value kept so far, so an exceeded maximum goes on
    // failing in later windows.
    row.i_max_fail = row.i_max_pct > 100.0f ? 1 : 0;
    // A test of 750 windows gives 75, so the 75th window above 200 % is one too many. The fixed
    // 3001 takes over in very long tests.
    const int32_t tenth = static_cast<int32_t>(0.1 * c.session.totalWindowsWithOffset);
    const bool tooOften = e.over_200_count[h] >= 3001 || e.over_200_count[h] >= tenth;
    c.condition() = 0.0f;
    // The verdict is left alone on this path; judgeOrders turns the returned true into a 200 %
    // verdict of 2.
    if (row.i_max_fail || tooOften) {
        c.state.flags.failure_seen = 1;
        return true;
    }
    if (row.i_avg_fail) {
        c.verdict() = 1.0f;
        c.state.flags.failure_seen = 1;
        return true;
    }
    if (!c.last && row.i_avg_pct >= 100.0f)
        c.verdict() = 2.0f;
    return false;
}

void judgeAverage(const window_context& c, int h, harlo_order_row& row)
{
    // An average over its limit before the last window gives the provisional verdict 2 without a
    // fail flag. The verdict is cleared at the start of each evaluation, so it disappears again if
    // the average drops back.
    const phase_evaluation& e = c.evaluation();
    const float pct = row.i_avg_pct;
    if (!isPartialOdd(h, c.state.orderCount)) {
        if (pct > 100.0f) {
            if (c.last) {
                row.i_avg_fail = 1;
                fail(c, 1.0f);
            } else {
                c.verdict() = 2.0f;
            }
        }
        return;
    }
    // The partial odd harmonic current of the previous window decides
    // whether an odd order from 21 may reach 150 %.
    const bool partialOver = e.pohc > e.pohl;
    if (!c.last) {
        if (pct > 150.0f || (pct > 100.0f && partialOver))
            c.verdict() = 2.0f;
        return;
    }
    // At 120 % the order fails with condition 2 if the partial odd current is above its limit, and
    // otherwise passes for now with condition 3. Above 150 % it fails whatever the partial odd
    // current is.
    if (pct > 150.0f) {
        row.i_avg_fail = 1;
        fail(c, 1.0f);
    } else if (pct > 100.0f && partialOver) {
        row.i_avg_fail = 1;
        c.verdict() = 1.0f;
        if (c.condition() != 4.0f)
            c.condition() = 2.0f;
        c.state.flags.failure_seen = 1;
    } else if (pct > 100.0f) {
        row.i_avg_fail = 0;
        if (c.state.flags.failure_seen == 0)
            c.condition() = 3.0f;
    }
}

void judgeMaximum(const window_context& c, harlo_order_row& row)
{
    // Classes A and B get their fail flag as soon as the kept maximum is over its limit. The other
    // classes show verdict 2 until the last window sets the flag, because their percentage is
    // worked out anew with each window's scale.
    if (c.last || c.classAorB()) {
        row.i_max_fail = row.i_max_pct > 100.0f ? 1 : 0;
        if (row.i_max_fail)
            fail(c, c.last ? 1.0f : 2.0f);
    } else if (row.i_max_pct > 100.0f) {
        c.verdict() = 2.0f;
        c.state.flags.failure_seen = 1;
    }
}

void keepWorstOrders(const window_context& c, int h, const harlo_order_row& row)
{
    harlo_stats_phase& stats = c.stats();
    // The comparison is strict, so of equal percentages the lowest order stays, and orders at 0 %
    // leave the worst order at 0, meaning none.
    if (row.i_avg_pct > stats.worst_avg_pct) {
        stats.worst_avg_order = static_cast<int16_t>(h + 1);
        stats.worst_avg_pct = row.i_avg_pct;
        stats.worst_avg_flag = row.i_avg_fail;
    }
    if (row.i_max_pct > stats.worst_max_pct) {
        stats.worst_max_order = static_cast<int16_t>(h + 1);
        stats.worst_max_pct = row.i_max_pct;
        stats.worst_max_flag = row.i_max_fail;
    }
}

// Sums of squares over the orders of one window, held in double; updateTotals takes the roots.
struct partial_sums {
    double pohl = 0.0;
    double pohc = 0.0;
    double thc = 0.0;
};

void judgeOrders(const window_context& c, const class_scale& scale, partial_sums& sums)
{
    phase_evaluation& e = c.evaluation();
    const int nh = c.state.orderCount;
    const auto& smoothed = c.state.smoothed[c.phase];
    const float* iHarm = c.output.harmonics[c.phase].i_harm;
    harlo_stats_display& display = c.session.stats.display[c.phase];
    const bool limitsEuropean = c.session.setup.Limit_Type == 0;
    const bool under200 = c.code == HARLO_CLASS_A && e.mode_200 == 1;
    bool judged200 = false;
    bool failed200 = false;
    for (int h = 1; h < nh; ++h) {
        const order_limits limits = limitsOf(c, scale, h);
        if (isPartialOdd(h, nh)) {
            sums.pohl += static_cast<double>(limits.scaled) * limits.scaled;
            // The average read here does not include this window yet, as it is updated a few lines
            // below. The European limits take this window's own harmonic instead and are smoothed
            // in updateTotals.
            const double current = limitsEuropean ? iHarm[h] : e.window_avg[h];
            sums.pohc += current * current;
        }
        e.window_sum[h] += smoothed[h];
        e.window_count[h] += 1;
        e.window_avg[h] = static_cast<float>(e.window_sum[h] / e.window_count[h]);
        sums.thc += static_cast<double>(e.window_avg[h]) * e.window_avg[h];

        harlo_order_row& row = c.stats().order_rows[h];
        row.i_max = std::max(row.i_max, smoothed[h]);
        row.i_limit = limits.limit;
        row.i_limit_150 = limits.maximum;
        row.i_avg_pct = percentOf(e.window_avg[h], limits.limit);
        row.i_max_pct = percentOf(row.i_max, limits.maximum);
        showCurrentOrder(display.current_display, nh, h, smoothed[h], limits.limit, limits.maximum);

        // The percentages and flags go, but i_max stays in the row. If the average later rises
        // above the floors, the order is judged with the maximum reached meanwhile.
        if (tooSmallToJudge(c, e.window_avg[h])) {
            row.i_avg_pct = row.i_max_pct = 0.0f;
            row.i_avg_fail = row.i_max_fail = 0;
            if (h == nh - 1 && c.condition() == 3.0f && c.state.flags.failure_seen == 0)
                c.condition() = 1.0f;
        } else if (under200) {
            judged200 = true;
            // The call stands left of the || so that it also runs after an earlier order has
            // failed; otherwise the remaining orders would miss their counts and flags.
            failed200 = judgeUnder200Rule(c, h, row, smoothed[h], limits.scaled) || failed200;
        } else {
            e.over_200_count[h] = 0;
            judgeAverage(c, h, row);
            judgeMaximum(c, row);
        }
        // Below the minimum power, Class D equipment judged on its measured power must not keep a
        // failure, so the flag is taken back before the next order reads it.
        const bool belowPower = c.code == HARLO_CLASS_D || c.code == HARLO_CLASS_D_RATED_ALWAYS
            || (c.code == HARLO_CLASS_D_RATED && c.output.reference_code == 0);
        if (c.state.flags.failure_seen == 1 && belowPower && c.belowClassDPower())
            c.state.flags.failure_seen = 0;
        keepWorstOrders(c, h, row);
    }
    // Stays as it was when every order was too small to judge: 1 is a pass and 2 a failure.
    if (judged200)
        c.oh.*verdict_200[c.phase] = failed200 ? 2.0f : 1.0f;
    // Condition 3 is provisional, since a later order may still fail. If it stands after the last
    // order with no failure seen, it becomes 1.
    if (c.last && c.condition() == 3.0f && c.state.flags.failure_seen == 0)
        c.condition() = 1.0f;
}

void updateTotals(const window_context& c, const partial_sums& sums, float weightOld, float weightNew)
{
    // Runs after the order loop, which is why judgeAverage sees the partial odd values of the
    // window before.
    phase_evaluation& e = c.evaluation();
    e.thc = static_cast<float>(std::sqrt(sums.thc));
    e.thc_pct = e.max_fund > 0.0f ? e.thc * 100.0f / e.max_fund : 0.0f;
    e.pohc_windows += 1;
    e.pohl = static_cast<float>(std::sqrt(sums.pohl));
    if (c.session.setup.Limit_Type == 0) {
        // The smoothed root is averaged over the windows judged. If the first gives 1.0 and the
        // next root is 2.0, the smoothed value is 0.8752 + 0.2496 = 1.1248 and the result (1.0 +
        // 1.1248) / 2 = 1.0624.
        e.pohc_smoothed = weightOld * e.pohc_smoothed + weightNew * static_cast<float>(std::sqrt(sums.pohc));
        e.pohc_sum += e.pohc_smoothed;
        e.pohc = static_cast<float>(e.pohc_sum / e.pohc_windows);
    } else {
        // The sum was built from averages since the prefilter time, so no further smoothing is
        // applied.
        e.pohc = static_cast<float>(std::sqrt(sums.pohc));
    }
    c.output.thc[c.phase] = e.thc;
    c.output.thc_pct[c.phase] = e.thc_pct;
    c.output.pohc[c.phase] = e.pohc;
    c.output.pohl[c.phase] = e.pohl;
}

void clearWorstFlags(const window_context& c)
{
    // The worst orders and their percentages stay for display; just their failure is withdrawn.
    c.stats().worst_avg_flag = 0;
    c.stats().worst_max_flag = 0;
}

void showLargest(const window_context& c)
{
    const int nh = c.state.orderCount;
    harlo_stats_phase& stats = c.stats();
    harlo_stats_display& display = c.session.stats.display[c.phase];
    const phase_evaluation& e = c.evaluation();
    for (int h = 1; h < nh; ++h) {
        const harlo_order_row& row = stats.order_rows[h];
        // No comparison is needed, since i_max in the row is already the running maximum. The
        // limits and percentages are those of the latest window.
        copyCurrentPart(row, stats.largest_rows[h]);
        showCurrentOrder(display.current_largest, nh, h, row.i_max, row.i_limit, row.i_limit_150);
        c.oh.window_avg[c.phase][h] = e.window_avg[h];
        if (c.phase == 0)
            c.output.phase_a_averages[h] = e.window_avg[h];
    }
}

void clearLargestJudgements(const window_context& c)
{
    for (harlo_order_row& row : c.stats().largest_rows)
        clearJudgements(row);
}

void applyClassEndRules(const window_context& c)
{
    const harlo_stats_phase& stats = c.stats();
    // Currents and limits of the largest rows remain; their percentages and flags are cleared.
    // This has to follow showLargest, which would copy them back from the order rows.
    if (c.code == HARLO_CLASS_D && c.belowClassDPower()) {
        c.verdict() = 0.0f;
        clearLargestJudgements(c);
    }
    if (c.code == HARLO_CLASS_C && c.last) {
        // The highest order decides: 80 % for the maximum and 90 % for the average give 2, the
        // reverse gives 3, and equal values give 2.
        const harlo_order_row& lastOrder = stats.order_rows[c.state.orderCount - 1];
        c.output.reference_code = lastOrder.i_max_pct <= lastOrder.i_avg_pct ? 2 : 3;
    }
    // Takes this window's power, not the kept maximum, so the verdict can come and go as the power
    // crosses the threshold: 0.004 compares as 4 and clears it.
    const float power = c.output.phase_values[c.phase].active_power;
    if (c.code == HARLO_CLASS_C_25W && c.oh.ignore_below_5w == 1 && power * 1000.0f < 5.0f) {
        c.verdict() = 0.0f;
        clearLargestJudgements(c);
    }
}

} // namespace

bool isLastWindow(const SessionState& session, const HarmonicsState& state)
{
    // Widened to 64 bits so that the subtraction cannot overflow. With 100 windows in total it
    // turns true at 100 analysed and stays true beyond that.
    return static_cast<int64_t>(session.totalWindowsWithOffset) - state.windowsAnalysed < 1;
}

int16_t evaluate_current_limits(SessionState& session, HarmonicsState& state, int phase, harlo_output& output,
                                harlo_harmonic_var& oh)
{
    const window_context c{session, state, phase, output, oh, isLastWindow(session, state), session.ini.class_code};
    const bool smoothPartial = session.setup.Limit_Type == 0 && session.blockCount >= 2;
    const float weightOld = smoothPartial ? 0.8752f : 0.0f;
    const float weightNew = smoothPartial ? 0.1248f : 1.0f;

    // Has to come before keepLargest, whose maxima it would otherwise wipe out.
    if (session.blockCount == 1)
        startTest(c);
    harlo_stats_phase& stats = c.stats();
    clearWorstOrders(stats);
    c.verdict() = 0.0f;
    // Placed before the scale is worked out, so the state handed over already holds this window's
    // maxima.
    keepLargest(c);
    const class_scale scale = scale_class_limits(session, state, phase, output);
    stats.i_status = 0;
    // Prefilter windows end here with status 0. With offset_windows at 10, block 11 is the first
    // to be averaged and judged.
    if (session.blockCount <= session.params.offset_windows)
        return 0;

    checkMode200(c, scale);
    partial_sums sums;
    judgeOrders(c, scale, sums);
    // failure_seen lasts from earlier windows and phases, so the status reports a failure even
    // when this window's worst average is within its limit.
    if (state.flags.failure_seen == 1 && stats.worst_max_order != 0)
        stats.worst_avg_flag = 1;
    updateTotals(c, sums, weightOld, weightNew);

    if (c.code == HARLO_CLASS_C_25W)
        judge_small_lamp(session, state, phase, output, oh);
    const bool classDMeasured = (c.code == HARLO_CLASS_D_RATED || c.code == HARLO_CLASS_D_RATED_ALWAYS)
        && output.reference_code == 0;
    // Must follow the step above that raises the average flag from failure_seen, or the flag would
    // be set again.
    if (c.belowClassDPower() && (classDMeasured || c.code == HARLO_CLASS_D)) {
        c.verdict() = 0.0f;
        clearWorstFlags(c);
        c.condition() = 0.0f;
    }
    const bool rated = c.code == HARLO_CLASS_C_RATED || c.code == HARLO_CLASS_D_RATED
        || c.code == HARLO_CLASS_D_RATED_ALWAYS;
    if (rated && c.last && output.reference_code == 0) {
        // A phase that passes on its measured reference clears no other
        // phase's failure: the test passes so only when every phase did.
        const bool passed = stats.worst_avg_flag == 0 && stats.worst_max_flag == 0;
        const bool earlierPhasesPassed = phase == 0 || state.flags.measured_pass == 1;
        // A later pass cannot undo an earlier failure: results of pass, fail, pass over the phases
        // give 1, 0, 0. This relies on the phases being evaluated in ascending order.
        state.flags.measured_pass = passed && earlierPhasesPassed ? 1 : 0;
    }

    showLargest(c);
    applyClassEndRules(c);
    // No order had a maximum above 0 %, so nothing was judged and earlier steps' verdicts are
    // dropped.
    if (stats.worst_max_order == 0)
        c.verdict() = 0.0f;
    return finishCurrentStatus(stats, session);
}

} // namespace harlo
