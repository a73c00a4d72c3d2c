#include "AlignedPower.h"

#include "AvxClones.h"
#include "Measurements.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace harlo {
namespace {

// The current at a voltage's moment, which lies between the current sample
// paired with the voltage and the next, is taken from four samples: the
// paired one, the one before it and the two after it.
constexpr std::size_t kPoints = 4;
using cubic_weights = std::array<double, kPoints>;

// The weights of four samples at 0, 1, 2 and 3 in the value at t of the
// cubic through them.
cubic_weights cubicWeights(double t)
{
    return {-(t - 1.0) * (t - 2.0) * (t - 3.0) / 6.0, t * (t - 2.0) * (t - 3.0) / 2.0,
            -t * (t - 1.0) * (t - 3.0) / 2.0, t * (t - 1.0) * (t - 2.0) / 6.0};
}

// Current sample j, from -1 to n + 1: outside the window the cubic through
// the four samples at its nearer end.
double currentSample(std::span<const int16_t> i, std::ptrdiff_t j)
{
    const auto n = static_cast<std::ptrdiff_t>(i.size());
    if (j >= 0 && j < n)
        return i[static_cast<std::size_t>(j)];
    const std::ptrdiff_t first = j < 0 ? 0 : n - static_cast<std::ptrdiff_t>(kPoints);
    const cubic_weights weights = cubicWeights(static_cast<double>(j - first));
    double value = 0.0;
    for (std::size_t m = 0; m < kPoints; ++m)
        value += weights[m] * i[static_cast<std::size_t>(first) + m];
    return value;
}

// The current at the moment of the voltage paired with current sample j.
double currentAtVoltage(std::span<const int16_t> i, std::ptrdiff_t j, const cubic_weights& weights)
{
    double value = 0.0;
    for (std::size_t m = 0; m < kPoints; ++m)
        value += weights[m] * currentSample(i, j - 1 + static_cast<std::ptrdiff_t>(m));
    return value;
}

// The sums over `count` voltage samples of each with the four current
// samples around the one paired with it: with around[k + m] for m = 0 to 3
// beside v[k]. Whole numbers, exact.
struct lagged_sums {
    std::array<int64_t, kPoints> at{};
};

// Samples summed at once. Each current is taken as 256 high + low, low from
// 0 to 255: a voltage's product with either part is at most 255 * 2^15 in
// size, so that the sums of 256 of them stay within 32 bits, which the
// compiler adds a pair of 16-bit products at a time. Whole products would
// need 64-bit sums at twice the work.
constexpr std::size_t kRun = 256;

HARLO_AVX2_CLONES lagged_sums laggedProductSums(const int16_t* v, const int16_t* around, std::size_t count)
{
    lagged_sums sums;
    std::array<int16_t, kRun + kPoints - 1> high;
    std::array<int16_t, kRun + kPoints - 1> low;
    for (std::size_t from = 0; from < count; from += kRun) {
        const std::size_t length = std::min(kRun, count - from);
        for (std::size_t k = 0; k < length + kPoints - 1; ++k) {
            const int16_t current = around[from + k];
            high[k] = static_cast<int16_t>(current >> 8);
            low[k] = static_cast<int16_t>(current - high[k] * 256);
        }
        const int16_t* const voltage = v + from;
        int32_t high0 = 0, high1 = 0, high2 = 0, high3 = 0;
        int32_t low0 = 0, low1 = 0, low2 = 0, low3 = 0;
        for (std::size_t k = 0; k < length; ++k) {
            const int16_t x = voltage[k];
            high0 += x * high[k];
            high1 += x * high[k + 1];
            high2 += x * high[k + 2];
            high3 += x * high[k + 3];
            low0 += x * low[k];
            low1 += x * low[k + 1];
            low2 += x * low[k + 2];
            low3 += x * low[k + 3];
        }
        sums.at[0] += 256 * int64_t{high0} + low0;
        sums.at[1] += 256 * int64_t{high1} + low1;
        sums.at[2] += 256 * int64_t{high2} + low2;
        sums.at[3] += 256 * int64_t{high3} + low3;
    }
    return sums;
}

} // namespace

float window_active_power_aligned(std::span<const int16_t> v, std::span<const int16_t> i, bool delayedCurrent,
                                  double lag)
{
    const std::size_t n = std::min(v.size(), i.size());
    if (n < kPoints)
        return window_active_power(v, i, delayedCurrent);
    i = i.first(n);
    const product_pairing pairing = pairing_of(n, delayedCurrent);
    const cubic_weights weights = cubicWeights(1.0 + lag);
    // The voltage samples whose current has all four samples inside the
    // window are summed in whole numbers; the few at its ends one by one.
    const std::size_t inner = pairing.first + 1;
    const std::size_t innerEnd = std::max(inner, std::min(pairing.end, n - 2 + pairing.first));
    const lagged_sums sums =
        laggedProductSums(v.data() + inner, i.data() + inner - pairing.first - 1, innerEnd - inner);
    double total = 0.0;
    for (std::size_t m = 0; m < kPoints; ++m)
        total += weights[m] * static_cast<double>(sums.at[m]);
    auto addOneByOne = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) {
            const auto j = static_cast<std::ptrdiff_t>(k - pairing.first);
            total += v[k] * currentAtVoltage(i, j, weights);
        }
    };
    addOneByOne(pairing.first, std::min(inner, pairing.end));
    addOneByOne(innerEnd, pairing.end);
    return static_cast<float>(total / pairing.divisor);
}

} // namespace harlo
