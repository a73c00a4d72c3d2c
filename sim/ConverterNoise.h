#pragma once

#include <cstdint>

namespace harlo::sim {

// Converter noise added to every point: zero-mean, of the given RMS in A/D
// points, the same for the same seed and sample number whatever blocks the
// samples are asked for in, so that runs can be repeated exactly.
struct ConverterNoise {
    double rmsPoints = 0.0;
    std::uint64_t seed = 0;

    // The noise of sample number `sample` (A/D points, not rounded).
    double points(std::uint64_t sample) const;
};

} // namespace harlo::sim
