#include "Measurements.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace harlo {
namespace {

std::vector<int16_t> sine(int n, double rate, double hz, double crest, double phase = 0.0, double offset = 0.0)
{
    std::vector<int16_t> s(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        s[k] = static_cast<int16_t>(std::lround(offset + crest * std::sin(2.0 * std::numbers::pi * hz * k / rate + phase)));
    return s;
}

TEST(EstimateFrequency, ReadsTheFrequencyOfAQuantisedSine)
{
    struct Case { double rate; double hz; int n; };
    const Case cases[] = {{30720.0, 50.0, 6144}, {30720.0, 60.0, 6144}, {30720.0, 49.73, 6144}, {19200.0, 50.0, 6144}};
    for (const Case& c : cases) {
        const std::vector<int16_t> s = sine(c.n, c.rate, c.hz, 16000.0, 0.3);
        crossings_record crossings;
        EXPECT_NEAR(estimate_frequency(s, static_cast<float>(c.rate), &crossings), c.hz, 1e-3) << c.hz;
        EXPECT_GE(crossings.count, static_cast<int32_t>(c.hz * c.n / c.rate) - 1);
    }
}

TEST(EstimateFrequency, FewerThanTwoCrossingsCountAsOnePeriodOfTheWindow)
{
    // Half a period of a falling and then rising wave: one rising crossing.
    const std::vector<int16_t> one = sine(600, 30000.0, 50.0, 1000.0, std::numbers::pi);
    crossings_record crossings;
    EXPECT_FLOAT_EQ(estimate_frequency(one, 30000.0f, &crossings), 30000.0f / 600.0f);
    EXPECT_EQ(crossings.count, 1);
    const std::vector<int16_t> flat(500, 0);
    EXPECT_FLOAT_EQ(estimate_frequency(flat, 10000.0f), 20.0f);
    EXPECT_FLOAT_EQ(estimate_frequency({}, 10000.0f), 10000.0f);
}

TEST(WindowRms, GivesTheRmsAndTheDcPart)
{
    const std::vector<int16_t> s = sine(6144, 30720.0, 50.0, 10000.0, 0.0, 250.0);
    const window_level level = window_rms(s);
    EXPECT_NEAR(level.mean, 250.0, 0.01);
    EXPECT_NEAR(level.rms, std::sqrt(10000.0 * 10000.0 / 2.0 + 250.0 * 250.0), 0.05);
    EXPECT_EQ(window_rms({}).rms, 0.0f);
}

TEST(WindowActivePower, IsTheMeanProduct)
{
    const int n = 6144;
    const std::vector<int16_t> v = sine(n, 30720.0, 50.0, 10000.0);
    const std::vector<int16_t> i = sine(n, 30720.0, 50.0, 2000.0, std::numbers::pi / 3.0);
    EXPECT_NEAR(window_active_power(v, i), 10000.0 * 2000.0 / 2.0 * std::cos(std::numbers::pi / 3.0), 20.0);
}

TEST(WindowActivePower, DelayedCurrentTakesTheCurrentTwoSamplesEarlierAndStaysInTheWindow)
{
    std::vector<int16_t> v(9000, 2);
    std::vector<int16_t> i(9000, 3);
    i[8191] = 1003; // paired with v[8193], the last product taken
    i[8192] = 5000; // would pair with v[8194], beyond the products taken
    EXPECT_FLOAT_EQ(window_active_power(v, i, true), (8192.0f * 6.0f + 2000.0f) / 8194.0f);
    // A window shorter than the products the rule names stops at its end.
    std::vector<int16_t> shortV(8100, 2);
    std::vector<int16_t> shortI(8100, 3);
    EXPECT_FLOAT_EQ(window_active_power(shortV, shortI, true), 8098.0f * 6.0f / 8194.0f);
}

TEST(MagnitudeMean, AveragesMagnitudesPastSixteenBitCounts)
{
    magnitude_mean mean;
    add_to_magnitude_mean(mean, -4.0);
    add_to_magnitude_mean(mean, 2.0);
    EXPECT_FLOAT_EQ(mean.mean, 3.0f);
    for (int k = 0; k < 40000; ++k)
        add_to_magnitude_mean(mean, 3.0);
    EXPECT_EQ(mean.count, 40002);
    EXPECT_FLOAT_EQ(mean.mean, 3.0f);
}

} // namespace
} // namespace harlo
