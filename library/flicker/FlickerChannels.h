#pragma once

#include "CurrentRanges.h"

#include <cstdint>
#include <span>

namespace harlo {

// Where one phase's channels lie in the scan of a flicker block.
struct PhaseChannels {
    int voltagePosition = 0;
    int currentPosition = -1; // -1: the scan carries no current of this phase
    int currentRange = 2;     // 1 low, 2 middle, 3 high
    // Entries of the channel calibration (scale and zero) of the two.
    int voltageCalibration() const { return rangeCalibration(phase, 0); }
    int currentCalibration() const { return rangeCalibration(phase, currentRange); }
    int phase = 0;
};

// The voltage of phase p is at scan position p; its current at 4p + 2 (the
// middle range) when all three ranges are scanned (curChan 0), else at 2p + 1
// through the range curChan names, which the scan holds there. A current
// position that lies beyond the scan or on another phase's voltage (a
// voltage-only scan) means no current.
PhaseChannels flickerPhaseChannels(int phase, int curChan, int channels, int phaseCount);

// The channel's peak: its largest magnitude (the first on ties) and where.
struct ChannelPeak {
    int16_t peak = 0;
    int32_t position = 0;
};

// Takes the phase's voltage out of the block with its DC part removed,
// writing the DC-free counts back into the block as well, and finds its peak.
// Returns the DC part.
float extractVoltageChannel(std::span<int16_t> block, int channels, int position, std::span<int16_t> out,
                            ChannelPeak& peak);

// Takes the phase's current out of the block with its zero removed; an
// absent current (position -1) reads as zero.
void extractCurrentChannel(std::span<const int16_t> block, int channels, int position, int16_t zero,
                           std::span<int16_t> out, ChannelPeak& peak);

// The sign that makes the display windows' peak positive: +1 when the
// sample at the peak is positive, else -1.
int displaySign(std::span<const int16_t> src, std::int32_t center);

// Copies two cycles around `center` into dst, times `sign`: from one cycle
// before it, or two cycles before it when it lies in the last cycle, or from
// the peak itself when it lies in the first. The rest of dst is zeroed.
void cutDisplayWindow(std::span<const int16_t> src, std::int32_t center, int samplesPerCycle, int sign,
                      std::span<int16_t> dst);

} // namespace harlo
