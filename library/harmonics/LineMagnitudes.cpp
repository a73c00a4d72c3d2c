#include "LineMagnitudes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace harlo {
namespace {

// The ordinary range of the larger part a and the smaller part b: within it
// a^2 + b^2 neither overflows nor loses b, and the C library takes the
// square root with its correction step unscaled.
constexpr double kLargestPart = 0x1p511;
constexpr double kSmallestPart = 0x1p-459;
constexpr double kSmallestRatio = 0x1p-54; // b at most a x 2^-54 gives a + b

// Both parts as numbers, the larger a and the smaller b in that range;
// without a branch, so that a loop over lines takes several at once.
bool ordinary(double x, double y, double a, double b)
{
    return !std::isunordered(x, y) & (a <= kLargestPart) & (b >= kSmallestPart) & (b > a * kSmallestRatio);
}

// sqrt(a^2 + b^2) for a >= b in the ordinary range, corrected by the
// rounding error of the squares' sum (C. F. Borges, "An improved algorithm
// for hypot(a, b)", without fused multiply-add). The correction has one form
// for parts near each other and one for the rest; both are worked out and
// one is chosen, so that a loop over lines has no branch.
double corrected(double a, double b)
{
    const double h = std::sqrt(a * a + b * b);
    const double nearDelta = h - b;
    const double nearCorrection = a * (2.0 * nearDelta - a) + (nearDelta - 2.0 * (a - b)) * nearDelta;
    const double farDelta = h - a;
    const double farCorrection = 2.0 * farDelta * (a - 2.0 * b) + ((4.0 * farDelta - b) * b + farDelta * farDelta);
    const double correction = h <= 2.0 * b ? nearCorrection : farCorrection;
    return h - correction / (2.0 * h);
}

} // namespace

void line_magnitudes(std::span<const std::complex<double>> lines, std::span<double> out)
{
    const std::size_t count = std::min(lines.size(), out.size());
    // The lines outside the ordinary range are marked with a NaN here and
    // taken by std::abs after.
    for (std::size_t k = 0; k < count; ++k) {
        const double x = std::fabs(lines[k].real());
        const double y = std::fabs(lines[k].imag());
        const double a = std::max(x, y);
        const double b = std::min(x, y);
        out[k] = ordinary(x, y, a, b) ? corrected(a, b) : std::numeric_limits<double>::quiet_NaN();
    }
    for (std::size_t k = 0; k < count; ++k)
        if (std::isnan(out[k]))
            out[k] = std::abs(lines[k]);
}

} // namespace harlo
