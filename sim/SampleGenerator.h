#pragma once

#include "ScanLayout.h"
#include "SignalSynthesiser.h"

#include <cstdint>
#include <span>

namespace harlo::sim {

// Turns the synthesised signals into interleaved 16-bit blocks as a card
// delivers them: sample k of scan position c at block[k * channels + c],
// rounded to the nearest point and held at the ends of the 16-bit range as a
// saturated converter would.
class SampleGenerator {
public:
    // Throws std::invalid_argument when the layout names a phase the
    // synthesiser does not have.
    SampleGenerator(const SignalSynthesiser& synthesiser, ScanLayout layout);

    std::size_t channels() const { return layout_.size(); }

    // Fills whole scans, the first being scan number `firstScan` of the run;
    // the block's length must be a multiple of the channel count.
    void fill(std::span<int16_t> block, std::int64_t firstScan) const;

    int16_t point(const ScanChannel& channel, std::int64_t scan) const;

private:
    const SignalSynthesiser& synthesiser_;
    ScanLayout layout_;
};

} // namespace harlo::sim
