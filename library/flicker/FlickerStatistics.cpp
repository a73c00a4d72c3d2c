/*
 * Keeps each phase's percentiles, Plt sum and chart histories from block to block, and writes the
 * severities and fail marks into the output and statistics records. Live, updateRunningPst
 * refreshes the percentiles that endPeriodIfDue later closes into a Pst and a running Plt, while
 * fillChartSlot copies the block's results into the charts. In a replay nothing is recalculated
 * from percentiles: leaveOutSkippedWindows blanks the gaps and replaySeverity puts the stored
 * severities back at the entries the live run used. The shared fields are written with phase 0.
 */
#include "FlickerStatistics.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace harlo {
namespace {

void stampTime(severity_record& record, const time_hms& time)
{
    record.hour = time.hour;
    record.minute = time.minute;
    record.second = time.second;
}

void restartSeverity(severity_record& record, const time_hms& time)
{
    record = severity_record{};
    record.start_hour = time.hour;
    record.start_minute = time.minute;
    record.start_second = time.second;
}

// Stops at 32767 instead of wrapping, since a negative count would give a negative history index.
int16_t counted(int16_t count) { return count < std::numeric_limits<int16_t>::max() ? count + 1 : count; }

int displayWidth(float nominalFrequency) { return nominalFrequency == 50.0f ? 400 : 332; }

// Only phase A's entries keep their times.
void putEntry(SlidingHistory& history, int phase, std::int32_t index, float value, const time_hms& time,
              std::span<float> values, std::span<int16_t[3]> phaseATimes)
{
    history.put(index, value, time, values, phase == 0 ? phaseATimes : std::span<int16_t[3]>{});
}

} // namespace

void FlickerStatistics::start(const FlickerSettings& settings)
{
    settings_ = settings;
    phases_ = {};
}

// Resets only the percentiles and the running Pst; the histories, the severity records and the Plt
// sum are left to restart, which in turn does not touch the percentiles.
void FlickerStatistics::startPhase(int phase, harlo_output_f& output)
{
    phases_[static_cast<std::size_t>(phase)].percentiles = FlickerPercentiles{};
    output.phase[phase].pst_running = 0.0f;
}

void FlickerStatistics::clearHistories(int phase, harlo_stats_f& stats)
{
    flicker_history& history = stats.history[phase];
    std::fill_n(history.dmax_hist, kBlocksPerPstPeriod, 0.0f);
    std::fill_n(history.dc_hist, kBlocksPerPstPeriod, 0.0f);
    std::fill_n(history.pst_run_hist, kBlocksPerPstPeriod, 0.0f);
    std::fill(std::begin(history.pst_hist), std::end(history.pst_hist), 0.0f);
    std::fill(std::begin(history.plt_hist), std::end(history.plt_hist), 0.0f);
    PhaseState& state = phases_[static_cast<std::size_t>(phase)];
    state.pst.clear();
    state.plt.clear();
    // With 0 here, the next replay treats window 1 as the first that could have been skipped.
    state.lastReplayedWindow = 0;
}

void FlickerStatistics::restart(int phase, harlo_output_f& output, harlo_stats_f& stats, const BlockStamp& stamp)
{
    clearHistories(phase, stats);
    restartSeverity(output.phase[phase].pst_rec, stamp.clock);
    restartSeverity(output.phase[phase].plt_rec, stamp.clock);
    phases_[static_cast<std::size_t>(phase)].pltSumOfCubes = 0.0;
}

// The percentiles carry over between calls, because updatePercentiles leaves one unchanged when no
// counter falls in its band.
void FlickerStatistics::updateRunningPst(int phase, const FlickerClassifier& classifier, harlo_output_f& output)
{
    FlickerPercentiles& percentiles = phases_[static_cast<std::size_t>(phase)].percentiles;
    updatePercentiles(classifier.counters(), classifier.total(), percentiles);
    output.phase[phase].pst_running = static_cast<float>(shortTermSeverity(percentiles));
}

void FlickerStatistics::fillChartSlot(int phase, const harlo_output_f& output, harlo_stats_f& stats,
                                      const BlockStamp& stamp, std::int32_t blockNumber)
{
    const int slot = chartSlot(stamp.window);
    const flicker_phase& results = output.phase[phase];
    flicker_history& history = stats.history[phase];
    // The slot takes the results as they stand at the call, so pst_running must already be updated
    // for this block.
    history.dmax_hist[slot] = results.dmax_event.value;
    // A dc of 0 is stored as 1e-10, which differs from the exact 0 of a cleared slot; at ordinary
    // sizes such as 3.3 the addition vanishes in float precision.
    history.dc_hist[slot] = results.dc_event.value + 1e-10f;
    history.pst_run_hist[slot] = results.pst_running;
    history.rms_hist[slot] = results.mean_rms;

    const int width = displayWidth(settings_.nominalFrequency);
    const flicker_wave& wave = output.wave[phase];
    // The phases are packed by the width in use, not by a fixed stride: at 60 Hz phase 2 starts at
    // entry 664, at 50 Hz at 800.
    for (int k = 0; k < width; ++k)
        stats.v_wave[width * phase + k] = wave.v_scale * wave.v_samples[k];

    // What follows is common to the phases, so it is written once, with phase 0.
    if (phase != 0)
        return;
    stats.window_time[slot][0] = stamp.clock.hour;
    stats.window_time[slot][1] = stamp.clock.minute;
    stats.window_time[slot][2] = stamp.clock.second;
    // Settling blocks are not counted: with 10 of them, block 25 is window 15.
    stats.window_no = blockNumber - settings_.settleBlocks;
    const FlickerLimits& limits = settings_.limits;
    stats.lim_dt = limits.dt;
    stats.lim_dmax = limits.dmax;
    stats.lim_dc = limits.dc;
    stats.lim_pst = limits.pst;
    stats.lim_plt = limits.plt;
    stats.u_nominal = settings_.nominalVoltage;
}

bool FlickerStatistics::endPeriodIfDue(int phase, harlo_output_f& output, harlo_stats_f& stats,
                                       const BlockStamp& stamp)
{
    // A period closes only on the block that fills the last chart slot; other blocks return here
    // with nothing changed.
    if (chartSlot(stamp.window) != kBlocksPerPstPeriod - 1)
        return false;
    PhaseState& state = phases_[static_cast<std::size_t>(phase)];
    flicker_phase& results = output.phase[phase];
    const time_hms& now = stamp.clock;

    // Counted before use, so count - 1 is this period's history entry and the group test below
    // sees the period included.
    results.pst_rec.count = counted(results.pst_rec.count);
    const float pst = static_cast<float>(shortTermSeverity(state.percentiles));
    results.pst_running = pst;
    results.pst_rec.value = pst;
    // The next period must start from zeros, or percentiles that none of its counters reach would
    // keep this period's values.
    state.percentiles = FlickerPercentiles{};

    const bool normal = settings_.normalTest();
    if (normal && settings_.limits.pst > 0.0f && pst > settings_.limits.pst) {
        results.fail_bits |= HARLO_FLICKER_FAIL_PST;
        output.fail_pst[phase] = 1;
    }
    // Added before Plt is formed, so the running Plt includes this period. With every Pst at 1 it
    // reads about 0.44 after one period, 0.79 after six and 1 after twelve.
    state.pltSumOfCubes += severityCube(pst);
    results.pst_rec.maximum = std::max(results.pst_rec.maximum, pst);

    const float plt = static_cast<float>(longTermSeverity(state.pltSumOfCubes));
    results.plt_rec.value = plt;
    // fail_plt is set under any procedure, but the fail bit, which raiseFailEvent acts on, only in
    // a normal test.
    if (settings_.limits.plt > 0.0f && plt > settings_.limits.plt) {
        output.fail_plt[phase] = 1;
        if (normal)
            results.fail_bits |= HARLO_FLICKER_FAIL_PLT;
    }
    results.plt_rec.maximum = std::max(results.plt_rec.maximum, plt);

    // A full group closes its Plt; the open group's running Plt stands in
    // the entry after the closed ones.
    stampTime(results.plt_rec, now);
    // The count moves on only when a group closes, so periods 1 to 12 write entry 0 and period 13
    // starts entry 1.
    putEntry(state.plt, phase, results.plt_rec.count, plt, now, stats.history[phase].plt_hist, stats.plt_time);
    if (results.pst_rec.count % kPeriodsPerPltGroup == 0) {
        state.pltSumOfCubes = 0.0;
        results.plt_rec.count = counted(results.plt_rec.count);
    }

    stampTime(results.pst_rec, now);
    putEntry(state.pst, phase, results.pst_rec.count - 1, pst, now, stats.history[phase].pst_hist, stats.pst_time);
    return true;
}

void FlickerStatistics::raiseFailEvent(int phase, harlo_output_f& output, std::int32_t blockNumber,
                                       const time_hms& clock) const
{
    // Phase 0 has to come first for each block, since its call clears the flag that a later phase
    // may raise.
    if (phase == 0)
        output.event_flag = 0;
    if (output.phase[phase].fail_bits == 0)
        return;
    if (settings_.normalTest())
        output.fail_any = 1;
    // The first failing phase claims the block: if phases 1 and 2 both fail in block 40,
    // event_phase stays 1 because event_block is already 40.
    if (output.event_block < blockNumber) {
        output.event_block = blockNumber;
        output.event_flag = 1;
        output.event_phase = static_cast<int16_t>(phase);
        output.event_time[0] = clock.hour;
        output.event_time[1] = clock.minute;
        output.event_time[2] = clock.second;
    }
}

void FlickerStatistics::leaveOutSkippedWindows(int phase, harlo_stats_f& stats, std::int32_t window)
{
    std::int32_t& last = phases_[static_cast<std::size_t>(phase)].lastReplayedWindow;
    // Only the windows of the last period before this one share the
    // histories with it.
    const std::int64_t from = std::max(std::int64_t{last} + 1, std::int64_t{window} - (kBlocksPerPstPeriod - 1));
    flicker_history& history = stats.history[phase];
    // After window 10, window 14 blanks 11 to 13. A longer gap blanks at most kBlocksPerPstPeriod
    // - 1 slots, and the current window's own slot is never touched. The 64-bit arithmetic keeps
    // the bounds from overflowing.
    for (std::int64_t skipped = from; skipped < window; ++skipped) {
        const int slot = chartSlot(static_cast<std::int32_t>(skipped));
        history.dmax_hist[slot] = 0.0f;
        history.dc_hist[slot] = 0.0f;
        history.pst_run_hist[slot] = 0.0f;
        history.rms_hist[slot] = 0.0f;
        if (phase == 0)
            std::fill(std::begin(stats.window_time[slot]), std::end(stats.window_time[slot]),
                      int16_t{HARLO_NO_WINDOW_TIME});
    }
    last = window;
}

std::int32_t storedPltIndex(const flicker_phase& results, int16_t fileRevision)
{
    if (fileRevision < kFirstRevisionCountingPltAsLive)
        return results.plt_rec.count - 1;
    // Live, a closed group's Plt lies before the count and an open group's at
    // it.
    const bool groupClosed = results.pst_rec.count % kPeriodsPerPltGroup == 0;
    // With 12 periods and a Plt count of 1 the entry is 0; with 13 periods and the same count it
    // is 1. Before the first period both counts are 0 and the result is -1, which replaySeverity
    // skips.
    return groupClosed ? results.plt_rec.count - 1 : results.plt_rec.count;
}

void FlickerStatistics::replaySeverity(int phase, const harlo_output_f& output, harlo_stats_f& stats,
                                       int16_t fileRevision)
{
    const flicker_phase& results = output.phase[phase];
    const time_hms pstTime{results.pst_rec.hour, results.pst_rec.minute, results.pst_rec.second};
    PhaseState& state = phases_[static_cast<std::size_t>(phase)];
    // A count of 0 means no period has closed yet, so there is no Pst to put back.
    if (results.pst_rec.count >= 1)
        putEntry(state.pst, phase, results.pst_rec.count - 1, results.pst_rec.value, pstTime,
                 stats.history[phase].pst_hist, stats.pst_time);
    const std::int32_t index = storedPltIndex(results, fileRevision);
    const time_hms pltTime{results.plt_rec.hour, results.plt_rec.minute, results.plt_rec.second};
    if (index >= 0)
        putEntry(state.plt, phase, index, results.plt_rec.value, pltTime, stats.history[phase].plt_hist, stats.plt_time);
}

} // namespace harlo
