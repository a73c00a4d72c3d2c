// The transform layer against a direct DFT in long double.

#include "RealFft.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <vector>

namespace harlo {
namespace {

// exp(-2 pi i m / n) for m < n, exact to long double.
std::vector<std::complex<long double>> twiddles(std::size_t n)
{
    std::vector<std::complex<long double>> table(n);
    for (std::size_t m = 0; m < n; ++m) {
        const long double angle = -2.0L * std::numbers::pi_v<long double> * static_cast<long double>(m) / n;
        table[m] = {std::cos(angle), std::sin(angle)};
    }
    return table;
}

// Multiplies the samples by the table entries and sums them for line k. The factor repeats every n
// steps, so k * j is reduced modulo n: with n = 2048, k = 3 and j = 1000, 3000 becomes entry 952.
// The table must therefore have been built for x.size().
std::complex<long double> directLine(const std::vector<double>& x, std::size_t k,
                                     const std::vector<std::complex<long double>>& table)
{
    std::complex<long double> sum;
    for (std::size_t j = 0; j < x.size(); ++j)
        sum += static_cast<long double>(x[j]) * table[(k * j) % x.size()];
    return sum;
}

class RealFftSizes : public ::testing::TestWithParam<std::size_t> {};

TEST_P(RealFftSizes, AgreesWithADirectTransform)
{
    const std::size_t n = GetParam();
    // Seeding with the length gives each size the same samples on every run.
    std::mt19937 random(static_cast<unsigned>(n));
    std::uniform_int_distribution<int> points(-32768, 32767);
    std::vector<double> x(n);
    for (double& value : x)
        value = points(random);

    RealFft fft(n);
    std::copy(x.begin(), x.end(), fft.input().begin());
    const auto spectrum = fft.execute();
    // Real input needs only the lines from 0 to n / 2, 3073 of them for 6144 points; a wrong count
    // stops here, before the loops index the spectrum.
    ASSERT_EQ(spectrum.size(), n / 2 + 1);

    // Every line, compared with the largest line as the scale of the error.
    const auto table = twiddles(n);
    std::vector<std::complex<long double>> reference(n / 2 + 1);
    long double largest = 0.0L;
    for (std::size_t k = 0; k <= n / 2; ++k) {
        reference[k] = directLine(x, k, table);
        largest = std::max(largest, std::abs(reference[k]));
    }
    long double worst = 0.0L;
    for (std::size_t k = 0; k <= n / 2; ++k) {
        const std::complex<long double> got(spectrum[k].real(), spectrum[k].imag());
        // Dividing by the largest line, complete only after the first loop, keeps a nearly
        // cancelled line from inflating its rounding error.
        worst = std::max(worst, std::abs(got - reference[k]) / largest);
    }
    EXPECT_LT(static_cast<double>(worst), 1e-12);
}

INSTANTIATE_TEST_SUITE_P(WindowLengths, RealFftSizes, ::testing::Values(6144, 4096, 2048, 1536, 6000),
                         [](const auto& info) { return "Points" + std::to_string(info.param); });

TEST(RealFft, RunsAgainWithoutReplanningAndMovesItsPlan)
{
    RealFft fft(2048);
    std::fill(fft.input().begin(), fft.input().end(), 1.0);
    EXPECT_DOUBLE_EQ(fft.execute()[0].real(), 2048.0);
    RealFft moved(std::move(fft));
    EXPECT_FALSE(fft.planned());
    ASSERT_TRUE(moved.planned());
    std::fill(moved.input().begin(), moved.input().end(), 0.0);
    // A single 1 at sample 0 gives 1 in every line, up to the last, 1024.
    moved.input()[0] = 1.0;
    const auto flat = moved.execute();
    EXPECT_DOUBLE_EQ(flat[0].real(), 1.0);
    EXPECT_DOUBLE_EQ(flat[1024].real(), 1.0);
    // The moved-from object has no plan left, so it yields an empty spectrum.
    EXPECT_TRUE(fft.execute().empty());
}

} // namespace
} // namespace harlo
