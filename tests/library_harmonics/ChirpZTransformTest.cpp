// The transform at lines that need not be whole, against a direct sum in
// long double.

#include "ChirpZTransform.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <vector>

namespace harlo {
namespace {

// Evaluates the unnormalised forward sum at one line, at the cost of a full pass over the samples.
// The phase is divided by x.size(), so x must hold the whole window: a shortened one would place
// its lines on the shorter length.
std::complex<long double> directValue(const std::vector<int16_t>& x, long double line)
{
    const auto n = static_cast<long double>(x.size());
    std::complex<long double> sum;
    for (std::size_t j = 0; j < x.size(); ++j) {
        const long double angle = -2.0L * std::numbers::pi_v<long double> * line * static_cast<long double>(j) / n;
        sum += static_cast<long double>(x[j]) * std::complex<long double>(std::cos(angle), std::sin(angle));
    }
    return sum;
}

struct LinesCase {
    const char* what;
    std::size_t size;
    double first;
    double step;
    int count;
    int maxShift;
};

// Card windows: 2048 samples at 16 MHz / (142 x 11) of 50 Hz; 8196 at
// 20 MHz / 488 of 50 Hz; 1538 at 1 MHz / (10 x 13) of 60 Hz.
constexpr double kDataqCycles = 2048 * 50 / (16e6 / (142.0 * 11.0));
constexpr double kNiDaqCycles = 8196 * 50 / (20e6 / 488.0);
constexpr double kDaqCardCycles = 1538 * 60 / (1e6 / (10.0 * 13.0));

class ChirpZLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(ChirpZLines, AgreeWithADirectSumAtEveryLineAndShift)
{
    const LinesCase& c = GetParam();
    // Seeding with the window size gives each case its own samples and repeats them from run to
    // run, so a failure can be reproduced.
    std::mt19937 random(static_cast<unsigned>(c.size));
    std::uniform_int_distribution<int> points(-32768, 32767);
    std::vector<int16_t> x(c.size);
    for (int16_t& value : x)
        value = static_cast<int16_t>(points(random));

    ChirpZTransform transform(c.size, c.first, c.step, c.count, c.maxShift);
    ASSERT_TRUE(transform.planned());
    transform.execute(x, c.maxShift);

    // The error is scaled by the window's energy: sqrt(N) x RMS is the size
    // of a line of a random window.
    long double energy = 0.0L;
    for (int16_t value : x)
        energy += static_cast<long double>(value) * value;
    // For 2048 full-range random samples the RMS is about 18900 and the scale about 856000, so the
    // bound of 1e-12 allows an absolute error near 1e-6.
    const long double scale = std::sqrt(energy);
    long double worst = 0.0L;
    for (int shift = -c.maxShift; shift <= c.maxShift; ++shift) {
        const auto values = transform.at(shift);
        ASSERT_EQ(values.size(), static_cast<std::size_t>(c.count));
        for (int k = 0; k < c.count; ++k) {
            const long double line = c.first + static_cast<long double>(k) * c.step + shift;
            const std::complex<long double> got(values[k].real(), values[k].imag());
            worst = std::max(worst, std::abs(got - directValue(x, line)) / scale);
        }
    }
    EXPECT_LT(static_cast<double>(worst), 1e-12) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ChirpZLines,
    ::testing::Values(LinesCase{"2048 samples over 9.9968 cycles", 2048, kDataqCycles, kDataqCycles, 50, 5},
                      LinesCase{"8196 samples over 9.9991 cycles", 8196, kNiDaqCycles, kNiDaqCycles, 50, 2},
                      LinesCase{"1538 samples over 11.9964 cycles", 1538, kDaqCardCycles, kDaqCardCycles, 50, 0},
                      LinesCase{"whole lines", 1024, 16.0, 16.0, 30, 1},
                      LinesCase{"lines closer than a whole line", 999, 3.3, 0.7, 40, 3}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The plan allows shifts up to 2, so shift 3 yields an empty result, while execute may ask for
// fewer shifts than planned. The 412 samples not supplied must count as zeros, still on a window
// of 512.
TEST(ChirpZTransform, ReadsOnlyTheShiftsItWasAskedForAndPadsAShortWindow)
{
    ChirpZTransform transform(512, 4.5, 4.5, 10, 2);
    EXPECT_EQ(transform.count(), 10);
    EXPECT_EQ(transform.size(), 512u);
    EXPECT_TRUE(transform.at(3).empty());

    // A constant over the first 100 of 512 samples: the sum of a geometric
    // series at each line.
    const std::vector<int16_t> samples(100, 1000);
    transform.execute(samples, 1);
    for (int k = 0; k < 10; ++k) {
        for (int shift : {-1, 0, 1}) {
            const double line = 4.5 * (k + 1) + shift;
            const std::complex<double> ratio = std::polar(1.0, -2.0 * std::numbers::pi * line / 512.0);
            // The closed form needs a ratio other than 1. The lines run from 3.5 to 46, so none is
            // a multiple of 512 and the divisor stays away from zero.
            const std::complex<double> expected = 1000.0 * (1.0 - std::pow(ratio, 100)) / (1.0 - ratio);
            EXPECT_NEAR(std::abs(transform.at(shift)[k] - expected), 0.0, 1e-8 * 1000.0 * 100.0)
                << "line " << line;
        }
    }
}

// Moving hands the plan over and leaves the source unplanned. A single 1 at sample 0 has a phase
// of zero at every line, so each value must be exactly 1 whatever the line spacing.
TEST(ChirpZTransform, MovesItsPlan)
{
    ChirpZTransform transform(256, 2.5, 2.5, 5, 0);
    ChirpZTransform moved(std::move(transform));
    EXPECT_FALSE(transform.planned());
    ASSERT_TRUE(moved.planned());
    const std::vector<int16_t> impulse{1};
    moved.execute(impulse, 0);
    for (const std::complex<double>& value : moved.at(0))
        EXPECT_NEAR(std::abs(value - 1.0), 0.0, 1e-12);
}

} // namespace
} // namespace harlo
