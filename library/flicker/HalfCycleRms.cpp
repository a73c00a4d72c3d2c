#include "HalfCycleRms.h"

#include "AvxClones.h"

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

// Adds samples `from` to `to` to a half-cycle's sums. Its squares are whole
// numbers far below 2^53, which a double adding them one by one would hold
// exactly too.
HARLO_AVX2_CLONES void addSamples(std::span<const int16_t> v, std::span<const int16_t> i, std::int64_t from, std::int64_t to,
                HalfCycleSums& sums)
{
    std::int64_t voltageSquares = 0;
    std::int64_t currentSquares = 0;
    for (auto k = static_cast<std::size_t>(from); k < static_cast<std::size_t>(to); ++k) {
        voltageSquares += std::int32_t{v[k]} * v[k];
        currentSquares += std::int32_t{i[k]} * i[k];
    }
    sums.count += static_cast<std::int32_t>(to - from);
    sums.voltageSquares += static_cast<double>(voltageSquares);
    sums.currentSquares += static_cast<double>(currentSquares);
}

// Whether some sample from `from` to `to` (not included, both kept within
// the block) reaches `level` either way.
bool reaches(std::span<const int16_t> v, std::int64_t from, std::int64_t to, std::int32_t level)
{
    const auto n = static_cast<std::int64_t>(v.size());
    for (std::int64_t k = std::max<std::int64_t>(from, 0); k < std::min(to, n); ++k)
        if (std::abs(std::int32_t{v[static_cast<std::size_t>(k)]}) >= level)
            return true;
    return false;
}

// The borders are found first; each half-cycle's samples are then summed
// in a loop of their own. A border can fall only from the second last
// sample of a half-cycle's length on, so the samples before that are passed
// over without a look.
//
// A half-cycle that ends a half-cycle's length after the last border, and in
// which the voltage never reached `signalLevel`, had no signal (the supply
// went), whatever the converter's noise crossed zero in it. The half-cycles
// after it keep that length until the voltage crosses zero with the signal
// on both sides (reaching the level within a quarter period before and
// after): the next border falls there, wherever that is, so that the
// half-cycles follow the mains again as soon as the signal is back; where
// that is less than a quarter period after the last border, the last border
// moves there, so that no half-cycle is counted twice.
void sumAtCrossings(std::span<const int16_t> v, std::span<const int16_t> i, int nhalf,
                    std::span<HalfCycleSums> segments, std::int32_t signalLevel)
{
    const auto n = static_cast<std::int64_t>(v.size());
    // Whether sample k (1 to n - 2) shows a crossing.
    auto crossingAt = [&](std::int64_t k) {
        const auto at = static_cast<std::size_t>(k);
        return crossesZero(v[at - 1], v[at], v[at + 1]);
    };
    const std::int64_t quarter = nhalf / 2;
    auto signalOnBothSides = [&](std::int64_t k) {
        return reaches(v, k - quarter, k, signalLevel) && reaches(v, k, k + quarter, signalLevel);
    };
    std::size_t segment = 0;
    std::int64_t start = 0;
    std::int64_t count = 0;
    bool searching = false;
    for (std::int64_t k = 1; segment < segments.size(); ++k) {
        if (!searching) {
            const std::int64_t passed = std::max<std::int64_t>(0, nhalf - 2 - count);
            k += passed;
            count += passed;
        }
        if (k > n - 3)
            break;
        ++count;
        const bool crossingNow = crossingAt(k);
        bool border = false;
        if (searching) {
            const bool resumes = crossingNow && signalOnBothSides(k);
            if (resumes && count < quarter && segment > 0) {
                addSamples(v, i, start, k, segments[segment - 1]);
                start = k;
                count = 0;
                searching = false;
                continue;
            }
            border = resumes || count >= nhalf;
            searching = !resumes;
        } else {
            const bool crossingNext = crossingAt(k + 1);
            border = (count == nhalf - 1 && crossingNow && !crossingNext) || (count == nhalf && (crossingNow || !crossingNext))
                || count > nhalf;
            searching = border && signalLevel > 0 && !reaches(v, start, k, signalLevel);
        }
        if (border) {
            // Sample k opens the next half-cycle.
            addSamples(v, i, start, k, segments[segment]);
            ++segment;
            start = k;
            count = 0;
        }
    }
    if (segment < segments.size())
        addSamples(v, i, start, n, segments[segment]);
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
    // The block's sums in whole numbers, added at once where every sum the
    // totals would pass through sample by sample stays below 2^52: there a
    // double holds each of them exactly, so the totals come out the same.
    std::int64_t sums[4] = {};
    for (std::size_t k = 0; k < v.size(); ++k) {
        const std::int32_t voltage = v[k];
        const std::int32_t current = i[k];
        sums[0] += voltage;
        sums[1] += voltage * voltage;
        sums[2] += current;
        sums[3] += current * current;
    }
    constexpr double kExact = 4503599627370496.0; // 2^52
    const double n = static_cast<double>(v.size());
    const double widest = 32768.0 * n;
    const bool exact = count + n < kExact && std::fabs(voltageSum) + widest < kExact
        && voltageSquares + static_cast<double>(sums[1]) < kExact && std::fabs(currentSum) + widest < kExact
        && currentSquares + static_cast<double>(sums[3]) < kExact;
    if (exact) {
        count += n;
        voltageSum += static_cast<double>(sums[0]);
        voltageSquares += static_cast<double>(sums[1]);
        currentSum += static_cast<double>(sums[2]);
        currentSquares += static_cast<double>(sums[3]);
        return;
    }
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
                   std::span<HalfCycleSums> segments, std::int32_t signalLevel)
{
    std::fill(segments.begin(), segments.end(), HalfCycleSums{});
    if (v.empty() || !(samplesPerHalfCycle > 0.0))
        return;
    if (samplesPerHalfCycle == std::floor(samplesPerHalfCycle))
        sumAtCrossings(v, i, static_cast<int>(samplesPerHalfCycle), segments, signalLevel);
    else
        sumAtBorders(v, i, samplesPerHalfCycle, segments);
}

double halfCycleRms(double sumOfSquares, double samplesPerHalfCycle, double scale)
{
    return scale * std::sqrt(sumOfSquares / samplesPerHalfCycle);
}

} // namespace harlo
