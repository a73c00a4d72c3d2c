#pragma once

#include "FlickerClassifier.h"
#include "FlickerEvents.h"
#include "FlickerSettings.h"
#include "FlickerSeverity.h"
#include "SlidingHistory.h"

#include <array>

namespace harlo {

// One block a second: a Pst period is 594 blocks; its chart histories have
// one slot per block.
inline constexpr std::int32_t kBlocksPerPstPeriod = 594;

// The chart slot of a block after settling.
inline int chartSlot(std::int32_t window) { return static_cast<int>((window - 1) % kBlocksPerPstPeriod); }

// The first revision of the main program (the third word of a data file's
// version) whose files hold the Plt count of this library: advanced as a
// group closes, so that a closed group's Plt lies one entry before the
// count and the open group's at it. The files of earlier revisions hold
// every record's Plt one entry before its count.
inline constexpr int16_t kFirstRevisionCountingPltAsLive = 3;

// The Plt history entry of a stored record, in a file of the given revision;
// below 0 for none.
std::int32_t storedPltIndex(const flicker_phase& results, int16_t fileRevision);

// The flicker statistics of a session: the percentiles and running Pst of
// each block, the Pst and Plt of each period with their judgement, the chart
// histories of the statistics block and the per-block fail event.
class FlickerStatistics {
public:
    void start(const FlickerSettings& settings);

    // Block 1: the phase's percentiles and running Pst start at zero.
    void startPhase(int phase, harlo_output_f& output);
    // The last settling block, live: empty histories and severity records.
    void restart(int phase, harlo_output_f& output, harlo_stats_f& stats, const BlockStamp& stamp);
    // The last settling block of a replay: empty histories.
    void clearHistories(int phase, harlo_stats_f& stats);

    // Percentiles and running Pst after the block's classification.
    void updateRunningPst(int phase, const FlickerClassifier& classifier, harlo_output_f& output);

    // The block's chart slot, display waveform, times and limits (live and
    // replay).
    void fillChartSlot(int phase, const harlo_output_f& output, harlo_stats_f& stats, const BlockStamp& stamp,
                       std::int32_t blockNumber);

    // The end of a Pst period, when the block took its last slot: fixes and
    // judges Pst and Plt. Returns true when the period ended, so that the
    // caller empties the classes.
    bool endPeriodIfDue(int phase, harlo_output_f& output, harlo_stats_f& stats, const BlockStamp& stamp);

    // The block's fail event, the last step of every phase.
    void raiseFailEvent(int phase, harlo_output_f& output, std::int32_t blockNumber, const time_hms& clock) const;

    // Replay, before a stored window takes its chart slot: the slots of the
    // windows since the last one replayed, which the file does not hold,
    // are emptied and marked as holding no window, so that no chart shows
    // them as zeros or as the windows of an earlier period.
    void leaveOutSkippedWindows(int phase, harlo_stats_f& stats, std::int32_t window);

    // Replay: the Pst and Plt histories from the stored severity records of
    // a file of the given revision.
    void replaySeverity(int phase, const harlo_output_f& output, harlo_stats_f& stats, int16_t fileRevision);

private:
    struct PhaseState {
        FlickerPercentiles percentiles;
        double pltSumOfCubes = 0.0;
        SlidingHistory pst;
        SlidingHistory plt;
        std::int32_t lastReplayedWindow = 0;
    };

    FlickerSettings settings_;
    std::array<PhaseState, HARLO_PHASES> phases_{};
};

} // namespace harlo
