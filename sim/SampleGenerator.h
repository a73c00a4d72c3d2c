#pragma once

#include "ConverterNoise.h"
#include "ScanLayout.h"
#include "SignalSynthesiser.h"

#include <cstdint>
#include <span>

namespace harlo::sim {

// Turns the synthesised signals into interleaved 16-bit blocks as a card
// delivers them: sample k of scan position c at block[k * channels + c],
// rounded to the nearest point and held at the ends of the 16-bit range as a
// saturated converter would. The converter noise of scan position c in scan
// k is that of sample number k * channels + c.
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
    int16_t toPoint(const ScanChannel& channel, std::int64_t scan, double noise) const;

    const SignalSynthesiser& synthesiser_;
    ScanLayout layout_;
    ConverterNoise noise_;
};

} // namespace harlo::sim
