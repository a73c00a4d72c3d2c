#include "ConverterNoise.h"

namespace harlo::sim {
namespace {

// SplitMix64: a counter-based generator, so any sample's noise can be had
// without drawing all the samples before it.
std::uint64_t mix(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Uniform in [-1, 1) from the top 53 bits.
double uniform(std::uint64_t bits)
{
    return static_cast<double>(bits >> 11) * 0x1.0p-52 - 1.0;
}

} // namespace

double ConverterNoise::points(std::uint64_t sample) const
{
    if (rmsPoints == 0.0)
        return 0.0;
    // The sum of two uniform values: a triangular spread, made only of exact
    // arithmetic so that the same seed gives the same points on any machine.
    // Each uniform on [-a, a] has variance a^2 / 3, so a = rms * sqrt(1.5).
    const std::uint64_t key = mix(seed ^ mix(sample));
    const double amplitude = rmsPoints * 1.224744871391589;
    return amplitude * (uniform(mix(key)) + uniform(mix(key + 1)));
}

} // namespace harlo::sim
