#pragma once

#include "CardSampler.h"

namespace harlo {

// The DATAQ card: it keeps its own ring, whose positions and counts pass as
// 16-bit values, and reports no status while it samples.
class DataqSampler final : public CardSampler {
public:
    explicit DataqSampler(const SamplerContext& context) : c_(context) {}

    int32_t start() override;
    std::optional<int32_t> firstBlock(std::span<int16_t> block, int32_t scans, int32_t count,
                                      uint32_t timeoutMs) override;
    CardPoll poll() override;
    int32_t copyBlock(std::span<int16_t> data, const BlockRequest& request) override;
    int16_t stop() override;

private:
    SamplerContext c_;
};

} // namespace harlo
