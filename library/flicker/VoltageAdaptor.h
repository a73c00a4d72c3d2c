#pragma once

#include "HalfCycleRms.h"

#include <cstdint>
#include <span>

namespace harlo {

// The time constant of the level the adaptor scales to.
inline constexpr double kAdaptorTimeConstantSeconds = 60.0;

// The flickermeter's input voltage adaptor of one phase: it scales the
// voltage to its own mean level rather than to the nominal voltage, so that
// the same relative change reads as the same flicker at any voltage at the
// card. The level is the half-cycle RMS voltage through a first-order
// low-pass of about a minute, taken from the first half-cycle on, so that a
// test does not wait for the level to rise from nothing.
class VoltageAdaptor {
public:
    // Starts afresh: the next half-cycle sets the level.
    void start(double halfCycleSeconds);

    // The flickermeter's input of a block: each DC-free voltage sample in
    // units of the level's peak, squared, less a half. The block's
    // half-cycles (in order, with their sample counts and sums of squares)
    // move the level half-cycle by half-cycle; samples past the last
    // half-cycle take the level it leaves.
    void formInput(std::span<const int16_t> voltage, double voltsPerCount, double samplesPerHalfCycle,
                   std::span<const HalfCycleSums> halfCycles, std::span<double> input);

    // The level the next half-cycle is scaled by, V RMS; 0 before the first.
    double level() const { return level_; }

private:
    void follow(double halfCycleRms);
    double perCount(double voltsPerCount) const;

    double gain_ = 0.0; // the low-pass's step toward each half-cycle's RMS
    double level_ = 0.0;
};

} // namespace harlo
