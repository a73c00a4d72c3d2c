#pragma once

#include "AnalysisRecords.h"

#include <cstdint>
#include <vector>

namespace harlo {

// Windows of a test kept for browsing with the test window's slider: the
// harmonics windows whose current failed, and every 600th flicker window
// or one that carries an event waveform. The newest kept window is at
// ReplayWindow; the rings wrap, so the oldest are overwritten.
class RecallRings {
public:
    // The rings' length: the most windows a ring ever holds.
    static constexpr int16_t Length = 500;
    // The "Recall Size" menu entry "All".
    static constexpr int16_t AllWindows = -99;

    struct HarmonicsWindow {
        harlo_input input;
        harlo_output output;
        harlo_stats stats;
    };
    struct FlickerWindow {
        harlo_input input;
        harlo_output_f output;
        harlo_stats_f stats;
    };

    // Before a live test: no window kept, the rings of the test's kind
    // sized (the other kind's given back). ReplayWindow is the start's.
    void reset(bool harmonics);
    // No window kept and every ring given back: a test that found no
    // memory leaves none held.
    void release();

    // Keeps the current window in the next element; recallSize is the
    // "Recall Size" the operator chose, which may change while a test
    // runs: the wrap never passes the rings' length, "All" wraps at it, and
    // 0 keeps the newest window only.
    void keepHarmonics(const AnalysisRecords& records, int16_t recallSize);
    void keepFlicker(const AnalysisRecords& records, int16_t recallSize);

    // Where the rings wrap for the "Recall Size" the operator chose.
    static int16_t wrapAt(int16_t recallSize);

    // The window number of the newest kept window of the kind; 0 when none
    // is kept (or the ring was never filled).
    int32_t newestKeptWindow(bool harmonics) const;

    // Whether a flicker window is one worth keeping: every 600th, and any
    // that carries an event waveform.
    static bool flickerWindowWorthKeeping(const harlo_output_f& output);

    std::vector<HarmonicsWindow> RecallStore;
    std::vector<harlo_waves> RecallWaves;
    std::vector<FlickerWindow> RecallStoreF;
    int32_t RecallCount = 0;
    int16_t ReplayWindow = -1;

private:
    int16_t advance(int16_t recallSize);
};

} // namespace harlo
