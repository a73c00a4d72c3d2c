#pragma once

#include "DumpFile.h"
#include "SessionParameters.h"
#include "harlo_zarnl.h"

#include <cstdint>

namespace harlo {

// What one analysis session knows, shared by the session frame and the
// harmonics and flicker analyses. The frame fills it at the session's start
// and keeps the block counters; the analyses read the settings and fill the
// result blocks and waveform blocks.
struct SessionState {
    // Settings, as taken at the session's start (from the caller or a file).
    harlo_ini ini{};          // the session copy; only offset_flag changes later
    setup_struct setup{};     // the copy of the caller's setup
    bool flickerSession = false;
    int16_t voltagePage = 0;      // from the caller's harmonics variables
    int16_t limitTableValue = 0;
    int16_t timebaseCode = -99;
    float windowsInFilter = 0.0f; // the filter time in windows (n)
    int16_t filterWindows = 0;
    SessionParameters params;
    int16_t recordSaveMode = 0;   // 3 data file, 4 raw samples, 0 nothing
    int16_t waveformOnly = 0;     // 1 while fixed reference values are measured
    int highestPhase = 0;         // 0 single phase, 2 three phases

    // Block counters.
    int32_t blockCount = 0;
    int32_t firstTimeStamp = 0;
    int32_t blockSamples = 0;
    time_hms blockClock{};
    int32_t totalWindows = 0;
    int32_t totalWindowsWithOffset = 0;

    // The version of a replayed file.
    harlo_version fileVersion{};

    // Trend history: the caller's array holds histSize entries.
    int32_t histSize = 0;
    int32_t histCount = 0;

    // Result blocks, copied out to the caller after every block.
    harlo_stats stats{};
    harlo_waves waves{};
    harlo_stats_f statsF{};

    // The display waveforms captured for failing blocks, stored with the
    // records of the data file.
    wave_block voltageWave{};
    wave_block currentWave{};
    event_wave_block eventWave{};

    // Diagnostics.
    DumpFile dump;
    bool flickerLinesEnabled = false;
};

} // namespace harlo
