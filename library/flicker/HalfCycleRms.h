#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace harlo {

inline constexpr int kMaxHalfCycles = 120;

// Sums of one mains half-cycle of a block, voltage and current.
struct HalfCycleSums {
    std::int32_t count = 0;
    double voltageSquares = 0.0;
    double currentSquares = 0.0;
};

// Sums of the settling blocks' samples, from which the reference voltage is
// formed at the end of settling.
struct RunningTotals {
    double count = 0.0;
    double voltageSum = 0.0, voltageSquares = 0.0;
    double currentSum = 0.0, currentSquares = 0.0;

    void add(std::span<const int16_t> voltage, std::span<const int16_t> current);

    // The AC RMS (in counts) of everything summed so far.
    double voltageAcRms() const;
    double currentAcRms() const;
};

// The settling blocks' sums: of the samples that tell the supply's level
// (the whole cycles that had a signal where the supply went for a while,
// else every sample), and of every sample.
struct SettlingTotals {
    RunningTotals supplyLevel;
    RunningTotals everySample;
};

// Splits a block into mains half-cycles of `samplesPerHalfCycle` samples and
// sums the first `segments.size()` of them.
//
// A whole number of samples a half-cycle: the borders move onto the
// voltage's zero crossings. Counting from the last border, the next one falls
// a sample early on a crossing that the next sample does not also show, on
// time unless only the next sample shows a crossing, and then one sample
// late. Each half-cycle counts the samples it takes.
//
// A number with a fraction: the borders lie where the half-cycles fall,
// j x samplesPerHalfCycle from the block's start, sample k standing for the
// span from k to k + 1. A half-cycle sums the squares over its exact span,
// the squares drawn as straight lines between the sample centres, so that a
// border inside a sample takes its share of the changing square rather than
// of a step (a steady sine then reads the same in every half-cycle to about
// 1e-5). Its count is the samples whose centres it holds.
void sumHalfCycles(std::span<const int16_t> voltage, std::span<const int16_t> current, double samplesPerHalfCycle,
                   std::span<HalfCycleSums> segments, std::int32_t signalLevel = 0);

// The RMS of a half-cycle's sum of squares, over `samplesPerHalfCycle`
// samples whatever the segment holds, in units of `scale` per count.
double halfCycleRms(double sumOfSquares, double samplesPerHalfCycle, double scale);

} // namespace harlo
