#include "FlickerClassifier.h"
#include "FlickerSeverity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <span>

namespace harlo {
namespace {

TEST(FlickerClassifier, HighestClassReachedAtEveryThresholdEdge)
{
    struct Case {
        double sensation;
        int highestClass;
    };
    const Case cases[] = {
        {0.0, 0},      {0.0199, 0},   {0.02, 1},     {0.05, 2},      {0.0999, 2},  {0.1, 3},
        {1.0, 12},     {3.0, 32},     {3.1, 32},     {3.2, 33},      {7.0, 52},    {7.4999, 52},
        {7.5, 53},     {10.0, 58},    {11.0, 59},    {20.0, 68},     {22.0, 69},   {40.0, 78},
        {45.0, 79},    {100.0, 90},   {110.0, 91},   {300.0, 110},   {320.0, 111}, {500.0, 120},
        {550.0, 121},  {1000.0, 130}, {1100.0, 131}, {2000.0, 140},  {2500.0, 141}, {4000.0, 144},
        {5000.0, 145}, {10000.0, 150}, {19999.0, 150}, {20000.0, -1}, {25000.0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlickerClassifier::highestClass(c.sensation), c.highestClass) << c.sensation;
}

TEST(FlickerClassifier, EveryThresholdCountsFromItsOwnValueNotFromTheDoubleBelowIt)
{
    // The class is found from the sensation's tenths and then moved on by
    // comparisons: each edge must still fall on the threshold to the bit.
    for (int k = 1; k < FlickerClassifier::kCounters; ++k) {
        const double t = FlickerClassifier::threshold(k);
        EXPECT_EQ(FlickerClassifier::highestClass(t), k) << t;
        EXPECT_EQ(FlickerClassifier::highestClass(std::nextafter(t, 0.0)), k - 1) << t;
        EXPECT_EQ(FlickerClassifier::highestClass(std::nextafter(t, 1e9)), k) << t;
    }
    EXPECT_EQ(FlickerClassifier::highestClass(-1.0), 0);
    EXPECT_EQ(FlickerClassifier::highestClass(std::nan("")), -1);
}

// The counters as the cumulative rule fills them: every sample below the
// ceiling adds one to counter 0 and to each counter whose threshold it
// reached.
FlickerClassifier::Counters countOneByOne(const std::vector<double>& sensations)
{
    FlickerClassifier::Counters counters{};
    for (const double s : sensations) {
        if (s >= FlickerClassifier::kCeiling)
            continue;
        counters[0] += 1.0;
        for (int k = 1; k < FlickerClassifier::kCounters; ++k)
            if (s >= FlickerClassifier::threshold(k))
                counters[static_cast<std::size_t>(k)] += 1.0;
    }
    return counters;
}

TEST(FlickerClassifier, CountsAsTheCumulativeRule)
{
    std::mt19937 random(7);
    std::lognormal_distribution<double> spread(0.0, 3.0);
    std::vector<double> sensations;
    for (int n = 0; n < 20000; ++n)
        sensations.push_back(spread(random));
    for (int k = 1; k < FlickerClassifier::kCounters; ++k)
        sensations.push_back(FlickerClassifier::threshold(k));
    sensations.push_back(20000.0);
    sensations.push_back(25000.0);

    FlickerClassifier classifier;
    for (const double s : sensations)
        classifier.add(s);
    EXPECT_EQ(classifier.counters(), countOneByOne(sensations));
    EXPECT_EQ(classifier.total(), static_cast<double>(sensations.size()));
}

// A slowly moving sensation, as the meter gives, stays in a class for
// stretches; added in runs of any length it counts as sample by sample, with
// samples at and above the ceiling inside a stretch of the top class.
TEST(FlickerClassifier, RunsCountAsTheCumulativeRule)
{
    std::vector<double> sensations;
    for (int n = 0; n < 6000; ++n)
        sensations.push_back(std::exp(5.0 * std::sin(n * 0.002)) * 0.3);
    for (const double s : {9000.0, 15000.0, 15000.0, 20000.0, 15000.0, 25000.0, 19999.0, 0.05, 0.05})
        sensations.push_back(s);
    for (const std::size_t run : {std::size_t{1}, std::size_t{7}, std::size_t{256}, sensations.size()}) {
        FlickerClassifier classifier;
        for (std::size_t first = 0; first < sensations.size(); first += run)
            classifier.add(std::span<const double>(sensations).subspan(first, std::min(run, sensations.size() - first)));
        EXPECT_EQ(classifier.counters(), countOneByOne(sensations)) << run;
        EXPECT_EQ(classifier.total(), static_cast<double>(sensations.size())) << run;
    }
}

TEST(FlickerClassifier, EdgeSamples)
{
    FlickerClassifier classifier;
    classifier.add(1.0);
    classifier.add(25000.0);
    const FlickerClassifier::Counters counters = classifier.counters();
    for (int k = 0; k < FlickerClassifier::kCounters; ++k)
        EXPECT_EQ(counters[static_cast<std::size_t>(k)], k <= 12 ? 1.0 : 0.0) << k;
    EXPECT_EQ(classifier.total(), 2.0);

    classifier.clear();
    for (int n = 0; n < 10000; ++n)
        classifier.add(0.01);
    EXPECT_EQ(classifier.counters()[0], 10000.0);
    EXPECT_EQ(classifier.counters()[1], 0.0);
}

FlickerClassifier::Counters countersOf(std::initializer_list<std::pair<double, int>> samples, double& total)
{
    FlickerClassifier classifier;
    for (const auto& [sensation, count] : samples)
        for (int n = 0; n < count; ++n)
            classifier.add(sensation);
    total = classifier.total();
    return classifier.counters();
}

TEST(FlickerPercentiles, TakeTheUpperThresholdOfTheirClass)
{
    // 85 % of the samples in class 52 (7.0 <= s < 7.5), the rest far below.
    double total = 0.0;
    const auto counters = countersOf({{7.2, 850}, {0.01, 150}}, total);
    FlickerPercentiles percentiles;
    updatePercentiles(counters, total, percentiles);
    for (int index = 0; index < FlickerPercentiles::kCount; ++index)
        EXPECT_EQ(percentiles.values[static_cast<std::size_t>(index)], 7.5) << index;
}

TEST(FlickerPercentiles, EmptyBandsTakeTheNextLowerPercentile)
{
    // 90 % at 1.0 (class 12) and 10 % at 3.05 (class 32): P80 is 1.1, no
    // counter falls between 50 % and 80 %, and the upper percentiles take
    // class 32.
    double total = 0.0;
    const auto counters = countersOf({{1.0, 900}, {3.05, 100}}, total);
    FlickerPercentiles percentiles;
    updatePercentiles(counters, total, percentiles);
    const auto& p = percentiles.values;
    EXPECT_EQ(p[0], 1.1);  // P80
    EXPECT_EQ(p[1], 1.1);  // P50
    EXPECT_EQ(p[4], 1.1);  // P13
    EXPECT_EQ(p[5], 1.1);  // P10: exactly 10 % exceed 3.0, not more
    EXPECT_EQ(p[6], 3.2);  // P8
    EXPECT_EQ(p[14], 3.2); // P0.1
}

TEST(FlickerPercentiles, KeepTheirValueWhenNoCounterLiesInTheirBand)
{
    FlickerPercentiles percentiles;
    percentiles.values.fill(2.0);
    FlickerClassifier::Counters none{};
    updatePercentiles(none, 0.0, percentiles);
    for (const double value : percentiles.values)
        EXPECT_EQ(value, 2.0);
}

TEST(FlickerSeverity, ShortTermFromPercentiles)
{
    FlickerPercentiles ones;
    ones.values.fill(1.0);
    EXPECT_NEAR(shortTermSeverity(ones), 0.71386, 1e-5);

    // A steady sensation of 1.0 puts every percentile at 1.1.
    double total = 0.0;
    const auto counters = countersOf({{1.0, 1000}}, total);
    FlickerPercentiles steady;
    updatePercentiles(counters, total, steady);
    EXPECT_NEAR(shortTermSeverity(steady), std::sqrt(0.5096 * 1.1), 1e-12);
}

TEST(FlickerSeverity, LongTermDividesByTheWholeGroup)
{
    EXPECT_NEAR(longTermSeverity(severityCube(1.0)), 1.0 / 2.2894, 1e-4);
    double sum = 0.0;
    for (int period = 0; period < kPeriodsPerPltGroup; ++period)
        sum += severityCube(0.8);
    EXPECT_NEAR(longTermSeverity(sum), 0.8, 1e-9);
}

} // namespace
} // namespace harlo
