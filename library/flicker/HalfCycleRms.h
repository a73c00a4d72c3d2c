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

// Sums of every sample since the session's first block, from which the
// reference voltage is formed at the end of settling.
struct RunningTotals {
    double count = 0.0;
    double voltageSum = 0.0, voltageSquares = 0.0;
    double currentSum = 0.0, currentSquares = 0.0;

    // The AC RMS (in counts) of everything summed so far.
    double voltageAcRms() const;
    double currentAcRms() const;
};

// Splits a block into mains half-cycles of about `nhalf` samples whose
// borders move onto the voltage's zero crossings: counting from the last
// border, the next one falls a sample early on a crossing that the next
// sample does not also show, on time unless only the next sample shows a
// crossing, and then one sample late. Sums the first `segments.size()`
// half-cycles; every sample also goes into the totals.
void sumHalfCycles(std::span<const int16_t> voltage, std::span<const int16_t> current, int nhalf,
                   std::span<HalfCycleSums> segments, RunningTotals& totals);

// The RMS of a half-cycle's sum of squares, over `nhalf` samples whatever
// the segment holds, in units of `scale` per count.
double halfCycleRms(double sumOfSquares, int nhalf, double scale);

} // namespace harlo
