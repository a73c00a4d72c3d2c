#pragma once

#include "FlickerClassifier.h"

#include <array>

namespace harlo {

// The fifteen percentiles of the instantaneous flicker sensation that the
// short-term severity is formed from, in this order: P80, P50, P30, P17, P13,
// P10, P8, P6, P4, P3, P2.2, P1.5, P1, P0.7, P0.1.
struct FlickerPercentiles {
    static constexpr int kCount = 15;
    std::array<double, kCount> values{};

    // The share of the period that a percentile's sensation was exceeded
    // (0.8 for P80, ..., 0.001 for P0.1).
    static double exceededShare(int index);
};

// L[k]: the sensation a percentile takes when it falls in class k, the upper
// threshold of the class (0.008 below the first threshold, 20000 above the
// last).
double percentileClassValue(int k);

// Updates the percentiles from the cumulative counters of the period: each
// percentile takes L of the last class whose counter lies in its band and
// keeps its value when no counter does; then they are made monotone from P80
// down to P0.1.
void updatePercentiles(const FlickerClassifier::Counters& counters, double total,
                       FlickerPercentiles& percentiles);

// Short-term severity from the percentiles, with the smoothed P1s, P3s, P10s
// and P50s.
double shortTermSeverity(const FlickerPercentiles& percentiles);

// Long-term severity from the sum of the cubes of the group's short-term
// severities, always over the twelve periods of a full group.
double longTermSeverity(double sumOfCubes);

// The cube that one short-term severity adds to that sum.
double severityCube(double pst);

inline constexpr int kPeriodsPerPltGroup = 12;

} // namespace harlo
