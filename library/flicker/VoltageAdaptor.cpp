#include "VoltageAdaptor.h"

#include "AvxClones.h"

#include <algorithm>
#include <cmath>

namespace harlo {
namespace {

// The square of each voltage in units of a peak, less a half.
HARLO_AVX2_CLONES void squareLessHalf(const int16_t* voltage, double perCount, double* input, std::size_t n)
{
    for (std::size_t k = 0; k < n; ++k) {
        const double u = perCount * voltage[k];
        input[k] = u * u - 0.5;
    }
}

} // namespace

void VoltageAdaptor::start(double halfCycleSeconds)
{
    gain_ = -std::expm1(-halfCycleSeconds / kAdaptorTimeConstantSeconds);
    level_ = 0.0;
}

void VoltageAdaptor::follow(double halfCycleRms)
{
    if (!(halfCycleRms > 0.0))
        return;
    level_ = level_ > 0.0 ? level_ + gain_ * (halfCycleRms - level_) : halfCycleRms;
}

double VoltageAdaptor::perCount(double voltsPerCount) const
{
    // Before any half-cycle with a voltage the input stays at its floor.
    return level_ > 0.0 ? voltsPerCount / (level_ * std::sqrt(2.0)) : 0.0;
}

void VoltageAdaptor::formInput(std::span<const int16_t> voltage, double voltsPerCount, double samplesPerHalfCycle,
                               std::span<const HalfCycleSums> halfCycles, std::span<double> input)
{
    const std::size_t n = std::min(voltage.size(), input.size());
    std::size_t from = 0;
    for (const HalfCycleSums& half : halfCycles) {
        const std::size_t count = std::min(static_cast<std::size_t>(std::max(half.count, 0)), n - from);
        const double rms = halfCycleRms(half.voltageSquares, samplesPerHalfCycle, voltsPerCount);
        // A half-cycle is scaled by the level before it; the first sets the
        // level it is scaled by.
        if (!(level_ > 0.0))
            follow(rms);
        squareLessHalf(voltage.data() + from, perCount(voltsPerCount), input.data() + from, count);
        follow(rms);
        from += count;
    }
    squareLessHalf(voltage.data() + from, perCount(voltsPerCount), input.data() + from, n - from);
}

} // namespace harlo
