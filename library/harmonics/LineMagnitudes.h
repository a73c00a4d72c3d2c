#pragma once

#include <complex>
#include <span>

namespace harlo {

// |z| of each line into out (out.size() >= lines.size()), to the same bits
// as std::abs(z) gives one line at a time. The C library works |z| out by a
// square root and one correction step, in a function called per line; the
// same steps over a run of lines let the compiler take several at once.
// Lines outside the ordinary range (zero, very large or very unequal parts,
// not finite) are left to std::abs.
void line_magnitudes(std::span<const std::complex<double>> lines, std::span<double> out);

} // namespace harlo
