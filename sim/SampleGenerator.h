#pragma once

#include "ScanLayout.h"
#include "SignalSynthesiser.h"

#include <cstdint>
#include <span>

namespace harlo::sim {

// Converter noise added to every point: zero-mean, of the given RMS in A/D
// points, the same for the same seed, scan and scan position whatever
// blocks the scans are asked for in, so that runs can be repeated exactly.
struct ConverterNoise {
    double rmsPoints = 0.0;
    std::uint64_t seed = 0;
};

// Turns the synthesised signals into interleaved 16-bit blocks as a card
// delivers them: sample k of scan position c at block[k * channels + c],
// rounded to the nearest point and held at the ends of the 16-bit range as a
// saturated converter would.
class SampleGenerator {
public:
    // Throws std::invalid_argument when the layout names a phase the
    // synthesiser does not have.
    SampleGenerator(const SignalSynthesiser& synthesiser, ScanLayout layout, ConverterNoise noise = {});

    std::size_t channels() const { return layout_.size(); }

    // Fills whole scans, the first being scan number `firstScan` of the run;
    // the block's length must be a multiple of the channel count.
    void fill(std::span<int16_t> block, std::int64_t firstScan) const;

    // The point of a channel in scan number `scan`, without converter noise.
    int16_t point(const ScanChannel& channel, std::int64_t scan) const;

private:
    double noisePoints(std::size_t position, std::int64_t scan) const;
    int16_t toPoint(const ScanChannel& channel, std::int64_t scan, double noise) const;

    const SignalSynthesiser& synthesiser_;
    ScanLayout layout_;
    ConverterNoise noise_;
};

} // namespace harlo::sim
