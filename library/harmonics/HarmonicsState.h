#pragma once

#include "ChannelSeparation.h"
#include "ClassCWaveformTest.h"
#include "ClassDEnvelope.h"
#include "HarmonicOrders.h"
#include "TimeWindowRing.h"
#include "TrendHistory.h"

#include <array>
#include <cstdint>
#include <vector>

namespace harlo {

inline constexpr int kPhases = HARLO_PHASES;

// The limit evaluation's memory of one phase over a test.
struct phase_evaluation {
    std::array<double, kHarmonicOrders> window_sum{};   // smoothed harmonics since the prefilter time
    std::array<int32_t, kHarmonicOrders> window_count{};
    std::array<float, kHarmonicOrders> window_avg{};
    std::array<int32_t, kHarmonicOrders> over_200_count{};
    float max_fund = 0.0f;     // largest smoothed fundamental (A)
    float max_fund_pct = 0.0f; // largest fundamental x 0.01
    float max_pf = 0.0f;
    float max_power = 0.0f;    // kW
    float thc = 0.0f;
    float thc_pct = 0.0f;
    float pohc = 0.0f;
    float pohl = 0.0f;
    float pohc_smoothed = 0.0f;
    double pohc_sum = 0.0;
    int32_t pohc_windows = 0;
    int16_t mode_200 = 0;      // Class A: the 200 % rule applies
};

// Flags of the limit evaluation that belong to the whole test.
struct session_evaluation {
    int16_t measured_latch = 0;
    int16_t failure_seen = 0;
    int16_t option1_fail = 0;
    int16_t option2_fail = 0;
    int16_t measured_pass = 0;
};

// Running sums of one statistics entry, kept in double so that long tests
// keep their standard deviations; the record holds them as singles. The
// values are counted apart from the block numbers: a data file keeps only
// the windows its save settings ask for, and the replay of one averages
// the windows it holds, not the numbers it skips.
struct statistics_sums {
    double sum = 0.0;
    double squares = 0.0;
    int64_t values = 0;
};

// One phase's window while a block is analysed.
struct phase_window {
    std::vector<int16_t> v;     // voltage, zero removed (A/D points)
    std::vector<int16_t> i;     // current of the chosen range
    int32_t valid = 0;          // samples the window shows (2048 once decimated)
    int32_t step = 1;           // between the samples shown (3 once decimated)
    channel_info info;
    window_sums sums;           // of the whole window as extracted
    int16_t vStatus = 0;
    int16_t iStatus = 0;
    float frequency = 0.0f;     // Hz, as last measured; 0 before the first
};

// What the harmonics analysis keeps through a session, beside what the
// session frame keeps. Sized at the session's start: nothing here is
// allocated while blocks are analysed.
struct HarmonicsState {
    // Layout of the session.
    int analysisCode = 10;
    int orderCount = 40;        // nh: 40, or 50 at 400 Hz
    scan_settings scan;
    HarmonicOrders orders;
    std::array<phase_window, kPhases> phases;

    // Class C at or below 25 W and the sign held by its waveform capture.
    ClassCWaveformTest classC;
    int16_t heldSign = 0;
    int16_t heldPeak = 0;

    ClassDEnvelope envelope;

    // Smoothing.
    std::array<float, kPhases> powerState{};
    std::array<float, kPhases> rmsState{};
    std::array<std::array<float, kHarmonicOrders>, kPhases> smoothed{};        // S, the 1.5-second filter
    std::array<std::array<float, kHarmonicOrders>, kPhases> voltageSmoothed{}; // 16-cycle voltage harmonics
    int16_t warmUp = 0;
    bool filterSettled = false;
    int32_t smoothedWindows = 0; // the windows the 1.5-second filter has taken

    // Limit evaluation.
    std::array<phase_evaluation, kPhases> evaluation;
    session_evaluation flags;
    TimeWindowRing timeWindows;

    // Statistics sums: the 9 measured values, then orders 1 to 50.
    std::array<std::array<statistics_sums, 9 + kHarmonicOrders>, kPhases> sums{};

    TrendHistory history;

    // The windows the test had analysed by the one being judged, which tells
    // the test's last window: the block's number, or in a replay, what its
    // stored record counts.
    int32_t windowsAnalysed = 0;
    bool replay = false;
};

} // namespace harlo
