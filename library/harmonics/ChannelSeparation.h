#pragma once

#include "CurrentRanges.h"
#include "Measurements.h"
#include "harlo_zarnl.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace harlo {

// Which current range a phase's window was taken from, and its peak.
struct channel_info {
    int16_t range = 1;      // 1 low, 2 middle, 3 high
    int16_t peak = 0;       // largest |current| in A/D points, zero removed
    int32_t peak_index = 0; // its first sample index
};

// Where a phase's channels lie in the scan, and their calibration.
struct scan_settings {
    int32_t channels = 0;      // channels per scan
    int channelsPerPhase = 4;  // 3 for one phase in 10- and 12-cycle windows
    int currentRanges = 0;     // setup cur_chan: 0 all three ranges, 1 to 3 one range
    int16_t maxRange[3] = {};  // largest usable peak per range, A/D points
    int16_t offset[12] = {};   // zero per channel (4p + c)
    float scale[12] = {};      // units per point per channel (4p + c)
    int16_t minPeak = 0;       // peak below which the current is too weak
    // Voltage peak, zero removed, below which a phase has no supply; 0
    // finds a supply in every voltage.
    int32_t minVoltagePeak = 0;
    // The converter's end codes as they arrive: a reading at or beyond one
    // is a sample the converter clipped.
    int16_t topCode = 32767;
    int16_t bottomCode = -32768;

    // The range that a one-range scan holds: the one the choice names; 0
    // when it names none.
    int fixedRange() const { return namedRange(currentRanges); }
    // The current ranges the scan holds after the phase's voltage when all
    // are scanned: three, or fewer where the scan ends before them.
    int rangesOfPhase(int phase) const { return std::clamp(channels - 1 - channelsPerPhase * phase, 1, 3); }
};

scan_settings makeScanSettings(const harlo_ini& ini, int currentRanges, int analysisCode, int16_t minPeak);

// False when the scan settings' range choice names no current range, or
// when a scan holds fewer channels than the phases up to highestPhase read.
bool scanSettingsUsable(const scan_settings& settings, int highestPhase);

enum extract_result : int16_t { EXTRACT_NORMAL = 0, EXTRACT_TOO_WEAK = -1, EXTRACT_OVER_RANGE = 1 };

// extract_phase_channels: fills the phase's voltage and current (zero removed,
// n samples each) from the block, choosing the current range: the lowest
// range whose peak stays below its usable maximum, or, when all saturate,
// the highest range with its own peak (result 1). A peak below the minimum
// gives -1. `data` holds n scans.
int16_t extract_phase_channels(std::span<const int16_t> data, int32_t n, int phase, const scan_settings& settings,
                               std::span<int16_t> v, std::span<int16_t> i, channel_info& info);

// Whether the phase's voltage, zero removed, reaches the settings' minimum
// voltage peak in one of the n scans of `data`.
bool phase_has_supply(std::span<const int16_t> data, int32_t n, int phase, const scan_settings& settings);

// Where a phase's window goes, and what extract_phase_channels gives for it.
struct phase_channels {
    int phase = 0;
    std::span<int16_t> v;
    std::span<int16_t> i;
    channel_info info;
    int16_t result = EXTRACT_NORMAL;
    // Whether a reading of the current taken lies at an end of the
    // converter's codes, which hold every larger current.
    bool clipped = false;
    window_sums sums; // of the window's n samples of v and i
};

// extract_phase_channels for several phases (at most three) at once, in one
// pass over the block, which also sums the windows' squares and products.
void extract_block_channels(std::span<const int16_t> data, int32_t n, const scan_settings& settings,
                            std::span<phase_channels> phases);

} // namespace harlo
