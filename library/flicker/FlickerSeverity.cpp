/*
 * Forms flicker severities from a classifier's counters. updatePercentiles reduces the counters to
 * fifteen percentiles, which shortTermSeverity weighs into one Pst. severityCube turns a Pst into
 * a term of a sum that the caller keeps, and longTermSeverity turns that sum into a Plt.
 */
#include "FlickerSeverity.h"

#include <algorithm>
#include <cmath>

namespace harlo {
namespace {

// Must stay in falling order and in step with Percentile, because updatePercentiles takes the
// first share that a counter exceeds.
constexpr std::array<double, FlickerPercentiles::kCount> kExceededShares = {
    0.8, 0.5, 0.3, 0.17, 0.13, 0.1, 0.08, 0.06, 0.04, 0.03, 0.022, 0.015, 0.01, 0.007, 0.001};

enum Percentile { P80, P50, P30, P17, P13, P10, P8, P6, P4, P3, P2_2, P1_5, P1, P0_7, P0_1 };

// Keeps a floor under the logarithms of a zero severity.
constexpr double kTiny = 1e-10;

} // namespace

double FlickerPercentiles::exceededShare(int index) { return kExceededShares.at(static_cast<std::size_t>(index)); }

double percentileClassValue(int k)
{
    if (k <= 0)
        return 0.008;
    if (k >= FlickerClassifier::kCounters - 1)
        return FlickerClassifier::kCeiling;
    return FlickerClassifier::threshold(k + 1);
}

void updatePercentiles(const FlickerClassifier::Counters& counters, double total, FlickerPercentiles& percentiles)
{
    auto& p = percentiles.values;
    for (int k = 0; k < FlickerClassifier::kCounters; ++k) {
        const double count = counters[static_cast<std::size_t>(k)];
        for (int index = 0; index < FlickerPercentiles::kCount; ++index) {
            // With a total of 1000, a counter of 120 exceeds 100 but not 130, so its class goes to
            // P10; a later class in the same band overwrites it.
            if (count > kExceededShares[static_cast<std::size_t>(index)] * total) {
                p[static_cast<std::size_t>(index)] = percentileClassValue(k);
                break;
            }
        }
    }
    for (int index = 1; index < FlickerPercentiles::kCount; ++index)
        p[static_cast<std::size_t>(index)] =
            std::max(p[static_cast<std::size_t>(index)], p[static_cast<std::size_t>(index - 1)]);
}

double shortTermSeverity(const FlickerPercentiles& percentiles)
{
    const auto& p = percentiles.values;
    const double p1s = (p[P0_7] + p[P1] + p[P1_5]) / 3.0;
    const double p3s = (p[P2_2] + p[P3] + p[P4]) / 3.0;
    const double p10s = (p[P6] + p[P8] + p[P10] + p[P13] + p[P17]) / 5.0;
    const double p50s = (p[P30] + p[P50] + p[P80]) / 3.0;
    // With all percentiles at 1 the weights sum to 0.5096 and Pst is about 0.714.
    return std::sqrt(0.0314 * p[P0_1] + 0.0525 * p1s + 0.0657 * p3s + 0.28 * p10s + 0.08 * p50s);
}

double severityCube(double pst) { return std::exp(3.0 * std::log(kTiny + pst)); }

double longTermSeverity(double sumOfCubes)
{
    // A single Pst of 1 gives the cube root of 1/12, about 0.44.
    return std::exp(std::log(kTiny + sumOfCubes / kPeriodsPerPltGroup) / 3.0);
}

} // namespace harlo
