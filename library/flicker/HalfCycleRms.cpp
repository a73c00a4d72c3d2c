#include "HalfCycleRms.h"

#include <algorithm>
#include <cmath>

namespace harlo {
namespace {

bool crossesZero(int16_t before, int16_t at, int16_t after)
{
    return (before < 0 && at >= 0 && after > 0) || (before > 0 && at <= 0 && after < 0);
}

double acRms(double count, double sum, double squares)
{
    if (count <= 0.0)
        return 0.0;
    return std::sqrt(std::max(0.0, (squares - sum * sum / count) / count));
}

void sumAtCrossings(std::span<const int16_t> v, std::span<const int16_t> i, int nhalf,
                    std::span<HalfCycleSums> segments)
{
    const auto n = static_cast<std::int64_t>(v.size());
    std::size_t segment = 0;
    int count = 0;
    for (std::int64_t k = 0; k < n; ++k) {
        if (k >= 1 && k <= n - 3) {
            const bool crossingNow = crossesZero(v[k - 1], v[k], v[k + 1]);
            const bool crossingNext = crossesZero(v[k], v[k + 1], v[k + 2]);
            ++count;
            if ((count == nhalf - 1 && crossingNow && !crossingNext) || (count == nhalf && (crossingNow || !crossingNext))
                || count > nhalf) {
                ++segment;
                count = 0;
            }
        }
        if (segment < segments.size()) {
            const double voltage = v[static_cast<std::size_t>(k)];
            const double current = i[static_cast<std::size_t>(k)];
            HalfCycleSums& sums = segments[segment];
            ++sums.count;
            sums.voltageSquares += voltage * voltage;
            sums.currentSquares += current * current;
        }
    }
}

// The integral of a block's squares from its start to x samples: the squares
// drawn as straight lines between the sample centres (sample k at k + 0.5),
// the lines of the first two and the last two samples carried on to the
// block's edges. Asked at points that never go back, it walks the block once.
class SquareIntegral {
public:
    explicit SquareIntegral(std::span<const int16_t> samples) : samples_(samples)
    {
        before_ = 0.5 * square(0) - 0.125 * (square(1) - square(0));
    }

    double upTo(double x)
    {
        const std::size_t n = samples_.size();
        x = std::clamp(x, 0.0, static_cast<double>(n));
        while (line_ + 2 < n && x >= static_cast<double>(line_) + 1.5) {
            before_ += 0.5 * (square(line_) + square(line_ + 1));
            ++line_;
        }
        const double u = x - (static_cast<double>(line_) + 0.5);
        const double from = square(line_);
        return before_ + u * from + 0.5 * u * u * (square(line_ + 1) - from);
    }

private:
    // A block of one sample carries its square on flat.
    double square(std::size_t k) const
    {
        const double value = samples_[std::min(k, samples_.size() - 1)];
        return value * value;
    }

    std::span<const int16_t> samples_;
    std::size_t line_ = 0; // the line from sample line_ to the next one
    double before_ = 0.0;  // the integral up to sample line_'s centre
};

void sumAtBorders(std::span<const int16_t> v, std::span<const int16_t> i, double samplesPerHalfCycle,
                  std::span<HalfCycleSums> segments)
{
    const auto n = static_cast<double>(v.size());
    // The samples whose centres lie before x.
    auto centresBefore = [n](double x) { return static_cast<std::int32_t>(std::clamp(std::ceil(x - 0.5), 0.0, n)); };
    SquareIntegral voltage(v), current(i);
    double voltageBefore = 0.0, currentBefore = 0.0;
    std::int32_t centres = 0;
    for (std::size_t s = 0; s < segments.size(); ++s) {
        const double border = static_cast<double>(s + 1) * samplesPerHalfCycle;
        const double voltageUpTo = voltage.upTo(border);
        const double currentUpTo = current.upTo(border);
        const std::int32_t centresUpTo = centresBefore(border);
        segments[s] = HalfCycleSums{centresUpTo - centres, voltageUpTo - voltageBefore, currentUpTo - currentBefore};
        voltageBefore = voltageUpTo;
        currentBefore = currentUpTo;
        centres = centresUpTo;
    }
}

} // namespace

void RunningTotals::add(std::span<const int16_t> v, std::span<const int16_t> i)
{
    for (std::size_t k = 0; k < v.size(); ++k) {
        const double voltage = v[k];
        const double current = i[k];
        count += 1.0;
        voltageSum += voltage;
        voltageSquares += voltage * voltage;
        currentSum += current;
        currentSquares += current * current;
    }
}

double RunningTotals::voltageAcRms() const { return acRms(count, voltageSum, voltageSquares); }
double RunningTotals::currentAcRms() const { return acRms(count, currentSum, currentSquares); }

void sumHalfCycles(std::span<const int16_t> v, std::span<const int16_t> i, double samplesPerHalfCycle,
                   std::span<HalfCycleSums> segments, RunningTotals& totals)
{
    std::fill(segments.begin(), segments.end(), HalfCycleSums{});
    totals.add(v, i);
    if (v.empty() || !(samplesPerHalfCycle > 0.0))
        return;
    if (samplesPerHalfCycle == std::floor(samplesPerHalfCycle))
        sumAtCrossings(v, i, static_cast<int>(samplesPerHalfCycle), segments);
    else
        sumAtBorders(v, i, samplesPerHalfCycle, segments);
}

double halfCycleRms(double sumOfSquares, double samplesPerHalfCycle, double scale)
{
    return scale * std::sqrt(sumOfSquares / samplesPerHalfCycle);
}

} // namespace harlo
