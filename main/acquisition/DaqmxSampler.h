#pragma once

#include "CardSampler.h"

#include <vector>

namespace harlo {

class FlickerRing;

// The NI-DAQmx cards: one continuous analog input task whose buffer the
// driver keeps; every read is built into a block by the flicker ring, cut on
// a zero crossing for flicker tests.
class DaqmxSampler final : public CardSampler {
public:
    DaqmxSampler(const SamplerContext& context, FlickerRing& flickerRing) : c_(context), flickerRing_(flickerRing) {}

    int32_t start() override;
    std::optional<int32_t> firstBlock(std::span<int16_t> block, int32_t scans, int32_t count,
                                      uint32_t timeoutMs) override;
    CardPoll poll() override;
    int32_t copyBlock(std::span<int16_t> data, const BlockRequest& request) override;
    // The device reset of the digital line write stops the task.
    int16_t stop() override { return 0; }

    // Receives each read, interleaved by scan.
    std::vector<int16_t> DaqmxBuffer;
    uint32_t DaqmxAvailable = 0;

private:
    SamplerContext c_;
    FlickerRing& flickerRing_;
};

} // namespace harlo
