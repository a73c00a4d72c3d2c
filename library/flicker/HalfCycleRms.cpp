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

} // namespace

double RunningTotals::voltageAcRms() const { return acRms(count, voltageSum, voltageSquares); }
double RunningTotals::currentAcRms() const { return acRms(count, currentSum, currentSquares); }

void sumHalfCycles(std::span<const int16_t> v, std::span<const int16_t> i, int nhalf,
                   std::span<HalfCycleSums> segments, RunningTotals& totals)
{
    std::fill(segments.begin(), segments.end(), HalfCycleSums{});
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
        const double voltage = v[static_cast<std::size_t>(k)];
        const double current = i[static_cast<std::size_t>(k)];
        if (segment < segments.size()) {
            HalfCycleSums& sums = segments[segment];
            ++sums.count;
            sums.voltageSquares += voltage * voltage;
            sums.currentSquares += current * current;
        }
        totals.count += 1.0;
        totals.voltageSum += voltage;
        totals.voltageSquares += voltage * voltage;
        totals.currentSum += current;
        totals.currentSquares += current * current;
    }
}

double halfCycleRms(double sumOfSquares, int nhalf, double scale)
{
    return scale * std::sqrt(sumOfSquares / nhalf);
}

} // namespace harlo
