#include "Measurements.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <optional>
#include <random>
#include <utility>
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

// The rising crossings as their rule states them: sample j (3 to n - 4)
// where the five-sample sum around j is above zero and the one around j - 1
// is not, placed at j + b / (a - b).
crossings_record crossingsByTheRule(const std::vector<int16_t>& s, double& firstPosition, double& lastPosition)
{
    const int n = static_cast<int>(s.size());
    auto sumAround = [&](int j) { return s[j - 2] + s[j - 1] + s[j] + s[j + 1] + s[j + 2]; };
    crossings_record record;
    int lastIndex = 0;
    for (int j = 3; j <= n - 4; ++j) {
        const int a = sumAround(j - 1);
        const int b = sumAround(j);
        if (b > 0 && a <= 0) {
            const double position = j + static_cast<double>(b) / (a - b);
            if (record.count == 0) {
                record.first_index = j;
                firstPosition = position;
            }
            lastIndex = j;
            lastPosition = position;
            ++record.count;
        }
    }
    record.span = lastIndex - record.first_index;
    return record;
}

TEST(EstimateFrequency, FindsEveryCrossingOfANoisyWaveOfAnyLength)
{
    // Noise on a fast wave crosses zero often, at every place of the runs
    // the search works in, and near both ends of the window.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-300, 300);
    for (const int n : {0, 6, 7, 8, 66, 67, 68, 69, 70, 131, 132, 133, 500, 6144}) {
        std::vector<int16_t> s = sine(n, 1000.0, 37.0, 400.0, 0.1);
        for (int16_t& x : s)
            x = static_cast<int16_t>(x + noise(random));
        double first = 0.0, last = 0.0;
        const crossings_record expected = crossingsByTheRule(s, first, last);
        crossings_record found;
        const float hz = estimate_frequency(s, 1000.0f, &found);
        EXPECT_EQ(found.count, expected.count) << n;
        EXPECT_GE(expected.count, n / 1000 * 37) << n;
        EXPECT_EQ(found.first_index, expected.first_index) << n;
        EXPECT_EQ(found.span, expected.span) << n;
        if (expected.count >= 2 && last > first) {
            EXPECT_EQ(found.per_sample, static_cast<float>((expected.count - 1) / (last - first))) << n;
            // Noise that crosses zero between the wave's crossings leaves
            // cycles out of the period.
            if (found.signal_cycles == expected.count - 1) {
                EXPECT_EQ(hz, static_cast<float>(1000.0f / ((last - first) / (expected.count - 1)))) << n;
            }
        }
    }
}

// Slow waves hold long stretches on one side of zero, and stretches that
// only fall through it, which the search passes over: a crossing must still
// be found wherever it falls against those stretches, also where samples sit
// at zero or a lone sample crosses.
TEST(EstimateFrequency, FindsEveryCrossingBesideStretchesOnOneSideOfZero)
{
    struct shape {
        const char* what;
        std::vector<int16_t> period; // repeated over the window
    };
    auto stretch = [](std::vector<int16_t>& to, int count, int16_t value) { to.insert(to.end(), count, value); };
    std::vector<shape> shapes(7);
    shapes[0].what = "square wave";
    stretch(shapes[0].period, 150, 900);
    stretch(shapes[0].period, 150, -900);
    shapes[1].what = "zeros between the halves";
    stretch(shapes[1].period, 90, 7);
    stretch(shapes[1].period, 40, 0);
    stretch(shapes[1].period, 90, -7);
    stretch(shapes[1].period, 40, 0);
    shapes[2].what = "a lone sample across zero";
    stretch(shapes[2].period, 100, -3);
    stretch(shapes[2].period, 1, 20);
    stretch(shapes[2].period, 100, -3);
    shapes[3].what = "positive with sums at zero";
    stretch(shapes[3].period, 70, 1);
    shapes[3].period.insert(shapes[3].period.end(), {-2, -2, 0, 0, 0, 1, 3});
    shapes[4].what = "a lone deep sample in a positive stretch";
    stretch(shapes[4].period, 69, 2);
    stretch(shapes[4].period, 1, -30);
    shapes[5].what = "a slow rise and a sudden fall";
    for (int k = 0; k < 300; ++k)
        shapes[5].period.push_back(static_cast<int16_t>(6 * k - 900));
    shapes[6].what = "a sudden rise and a slow fall";
    for (int k = 0; k < 300; ++k)
        shapes[6].period.push_back(static_cast<int16_t>(900 - 6 * k));
    for (const shape& c : shapes) {
        // Every shift of the wave against the search's runs of samples.
        for (int shift = 0; shift < 70; ++shift) {
            std::vector<int16_t> s(2000);
            for (std::size_t k = 0; k < s.size(); ++k)
                s[k] = c.period[(k + static_cast<std::size_t>(shift)) % c.period.size()];
            double first = 0.0, last = 0.0;
            const crossings_record expected = crossingsByTheRule(s, first, last);
            crossings_record found;
            estimate_frequency(s, 1000.0f, &found);
            EXPECT_GE(expected.count, 2) << c.what << ", shift " << shift;
            EXPECT_EQ(found.count, expected.count) << c.what << ", shift " << shift;
            EXPECT_EQ(found.first_index, expected.first_index) << c.what << ", shift " << shift;
            EXPECT_EQ(found.span, expected.span) << c.what << ", shift " << shift;
            EXPECT_EQ(found.per_sample, static_cast<float>((expected.count - 1) / (last - first)))
                << c.what << ", shift " << shift;
        }
    }
}

// A supply gap: the samples from `from` for `length` read the converter's
// zero, with noise of up to `noise` counts either way.
void cutOut(std::vector<int16_t>& s, int from, int length, int zero = 0, int noise = 0)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int> spread(-noise, noise);
    for (int k = from; k < from + length && k < static_cast<int>(s.size()); ++k)
        s[static_cast<std::size_t>(k)] = static_cast<int16_t>(zero + spread(random));
}

// Whatever a gap leaves of the window, its frequency is that of the cycles
// that had a signal: at its start, in the middle, at its end, with noise in
// it, at 50 and 60 Hz, over a flicker block of a second and a harmonics
// window of ten or twelve cycles.
TEST(EstimateFrequency, ReadsTheSupplysFrequencyAcrossAGap)
{
    struct Case {
        const char* what;
        double rate;
        double hz;
        int n;
        int from;
        int length;
        int noise;
    };
    const Case cases[] = {
        {"flicker block, middle", 10000.0, 50.0, 10000, 3117, 5230, 0},
        {"flicker block, start", 10000.0, 50.0, 10000, 0, 5150, 0},
        {"flicker block, end", 10000.0, 50.0, 10000, 4850, 5150, 0},
        {"flicker block, noise", 10000.0, 50.0, 10000, 3117, 5230, 4},
        {"flicker block 60 Hz", 12000.0, 60.0, 12000, 2003, 6240, 0},
        {"flicker block 60 Hz, three phases", 9600.0, 60.0, 9600, 1234, 4567, 3},
        {"half a period", 10000.0, 50.0, 10000, 4321, 100, 0},
        {"harmonics window", 30720.0, 50.0, 6144, 2222, 1700, 0},
        {"harmonics window 60 Hz", 30720.0, 60.0, 6144, 611, 2899, 2},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> s = sine(c.n, c.rate, c.hz, 16000.0, 0.4);
        cutOut(s, c.from, c.length, 0, c.noise);
        crossings_record crossings;
        EXPECT_NEAR(estimate_frequency(s, static_cast<float>(c.rate), &crossings), c.hz, 0.002) << c.what;
        EXPECT_GT(crossings.signal_cycles, 0) << c.what;
    }
}

// A supply that goes and comes back on crossings: where it comes back the
// zeros before it move the crossing a few samples early, and the cycle from
// there is no cycle of the supply's period.
TEST(EstimateFrequency, ReadsTheSupplysFrequencyWhereItComesBackOnACrossing)
{
    struct Case {
        const char* what;
        double hz;
        int from;   // samples, on a crossing
        int length; // samples
    };
    // 200 samples a cycle: the rising crossings lie on multiples of 200, the
    // falling ones half-way between.
    const Case cases[] = {
        {"rising to rising", 50.0, 2000, 5000},
        {"rising to falling", 50.0, 2000, 5100},
        {"falling to rising", 50.0, 2100, 4900},
        {"falling to falling", 50.0, 2100, 5000},
        {"rising to rising, early in the window", 50.0, 400, 3000},
        {"rising to rising, late in the window", 50.0, 6000, 3200},
        {"rising to rising at 60 Hz", 60.0, 2400, 6000},
    };
    for (const Case& c : cases) {
        const double rate = 200.0 * c.hz;
        const int n = static_cast<int>(rate);
        std::vector<int16_t> s = sine(n, rate, c.hz, 16000.0);
        cutOut(s, c.from, c.length);
        crossings_record crossings;
        EXPECT_NEAR(estimate_frequency(s, static_cast<float>(rate), &crossings), c.hz, 0.01) << c.what;
        EXPECT_TRUE(crossings.gap) << c.what;
        EXPECT_GT(crossings.signal_cycles, 0) << c.what;
    }
}

// A window without a gap keeps the period of its span from the first
// crossing to the last, whose cycles all had a signal.
TEST(EstimateFrequency, EveryCycleOfAWholeSignalCounts)
{
    for (const double hz : {49.8, 50.0, 50.2, 60.0}) {
        const std::vector<int16_t> s = sine(10000, 10000.0, hz, 16000.0, 0.4, 37.0);
        double first = 0.0, last = 0.0;
        const crossings_record expected = crossingsByTheRule(s, first, last);
        crossings_record found;
        EXPECT_EQ(estimate_frequency(s, 10000.0f, &found),
                  static_cast<float>(10000.0 / ((last - first) / (expected.count - 1))))
            << hz;
        EXPECT_EQ(found.signal_cycles, expected.count - 1) << hz;
    }
}

// A window whose signal lasts less than a cycle has no cycle with a signal
// to tell its frequency.
TEST(EstimateFrequency, NoWholeCycleWithASignalIsTold)
{
    std::vector<int16_t> s = sine(10000, 10000.0, 50.0, 16000.0, 0.4);
    cutOut(s, 150, 9700);
    crossings_record crossings;
    estimate_frequency(s, 10000.0f, &crossings);
    EXPECT_EQ(crossings.signal_cycles, 0);
}

// The DC part of a window with a gap is that of the cycles with a signal:
// the part of a cycle the gap cut short would shift the window's mean.
TEST(SignalCyclesMean, IsTheDcPartOfTheCyclesWithASignal)
{
    for (const int from : {0, 1234, 3117, 5000}) {
        std::vector<int16_t> s = sine(10000, 10000.0, 50.0, 16000.0, 0.4, 120.0);
        cutOut(s, from, 4567, 120);
        const std::optional<float> mean = signal_cycles_mean(s);
        ASSERT_TRUE(mean.has_value()) << from;
        EXPECT_NEAR(*mean, 120.0, 2.0) << from;
        EXPECT_GT(std::abs(window_rms(s).mean - 120.0f), 5.0f) << from << ": the window's mean is off";
    }
    EXPECT_FALSE(signal_cycles_mean(sine(10000, 10000.0, 50.0, 16000.0, 0.4, 120.0)).has_value())
        << "every cycle had a signal";
    EXPECT_FALSE(signal_cycles_mean(std::vector<int16_t>(10000, 120)).has_value()) << "none had";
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

TEST(FirstLargestMagnitude, FindsTheLargestAndItsFirstPlaceInAnyRun)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::size_t, int16_t>> set; // place, value; the rest 0
        std::size_t length;
        int32_t magnitude;
        int32_t index;
    };
    const Case cases[] = {
        {"no samples", {}, 0, 0, 0},
        {"all zero", {}, 300, 0, 0},
        {"a negative peak", {{5, -700}, {9, 699}}, 20, 700, 5},
        {"-32768 is 32768", {{130, 32767}, {140, -32768}}, 200, 32768, 140},
        {"equal magnitudes across a run's end", {{63, 400}, {64, -400}}, 200, 400, 63},
        {"equal magnitudes, the later run first reached", {{70, -400}, {250, 400}}, 300, 400, 70},
        {"a larger one in a later run", {{3, 400}, {191, -401}}, 192, 401, 191},
        {"the last sample of a short tail", {{199, -9}}, 200, 9, 199},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> samples(c.length, 0);
        for (const auto& [place, value] : c.set)
            samples[place] = value;
        const largest_magnitude largest = first_largest_magnitude(samples);
        EXPECT_EQ(largest.magnitude, c.magnitude) << c.what;
        EXPECT_EQ(largest.index, c.index) << c.what;
    }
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
