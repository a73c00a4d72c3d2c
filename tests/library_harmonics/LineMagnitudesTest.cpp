// The line magnitudes against std::abs, bit for bit: the spectrum's
// amplitudes, and so every record, must not move by a last bit.

#include "LineMagnitudes.h"

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace harlo {
namespace {

using line = std::complex<double>;

void expectSameBitsAsAbs(const std::vector<line>& lines)
{
    std::vector<double> magnitudes(lines.size(), -1.0);
    line_magnitudes(lines, magnitudes);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const double expected = std::abs(lines[k]);
        EXPECT_EQ(std::bit_cast<uint64_t>(magnitudes[k]), std::bit_cast<uint64_t>(expected))
            << "line " << lines[k] << ": " << magnitudes[k] << " against " << expected;
    }
}

TEST(LineMagnitudes, EdgeCasesGiveTheBitsOfAbs)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double tiny = std::numeric_limits<double>::denorm_min();
    expectSameBitsAsAbs({
        {0.0, 0.0}, {-0.0, 0.0}, {3.0, 4.0}, {-3.0, -4.0}, {4.0, -3.0},  // exact
        {1.0, 1.0}, {-7.25, 7.25}, {1.0, 0x1p-26}, {1.0, 0x1p-27},       // equal, near the ratio's edge
        {1.0, 0x1p-53}, {1.0, 0x1p-54}, {1.0, 0x1.0000000000001p-54},    // one part lost beside the other
        {0x1p511, 1.0}, {0x1.0000000000001p511, 1.0}, {1e300, 1e300},    // about the largest unscaled part
        {0x1p-459, 0x1p-459}, {0x1.fffffffffffffp-460, 1.0}, {1e-300, 1e-300}, {tiny, tiny}, // small parts
        {inf, 1.0}, {1.0, -inf}, {inf, nan}, {nan, 1.0}, {1.0, nan}, {nan, nan}, // not finite
        {123456.0, 0.5}, {0.1, 0.2}, {32767.0 * 6144, -32768.0 * 6144},   // spectrum-like
    });
}

// Lines of every ratio of their parts and of the sizes a window's
// spectrum holds, and far beyond.
TEST(LineMagnitudes, SeededLinesOfEverySizeGiveTheBitsOfAbs)
{
    std::mt19937_64 random(40);
    std::uniform_real_distribution<double> part(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-80, 80);
    std::uniform_int_distribution<int> ratio(-30, 30);
    std::vector<line> lines;
    for (int k = 0; k < 200000; ++k) {
        const double scale = std::ldexp(1.0, exponent(random));
        lines.emplace_back(part(random) * scale, part(random) * std::ldexp(scale, ratio(random)));
    }
    // Whole points, as a transform of int16 samples gives near its orders.
    for (int k = 0; k < 50000; ++k)
        lines.emplace_back(std::round(part(random) * 2e8), std::round(part(random) * 2e8));
    expectSameBitsAsAbs(lines);
}

TEST(LineMagnitudes, WritesNoMoreThanTheShorterSpanHolds)
{
    const std::vector<line> lines{{3.0, 4.0}, {6.0, 8.0}, {5.0, 12.0}};
    std::vector<double> magnitudes(2, -1.0);
    line_magnitudes(lines, magnitudes);
    EXPECT_EQ(magnitudes, (std::vector<double>{5.0, 10.0}));
    std::vector<double> more(4, -1.0);
    line_magnitudes(lines, more);
    EXPECT_EQ(more, (std::vector<double>{5.0, 10.0, 13.0, -1.0}));
}

} // namespace
} // namespace harlo
