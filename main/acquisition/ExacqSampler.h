#pragma once

#include "CardSampler.h"

#include <array>
#include <cstdint>
#include <vector>

namespace harlo {

class Exacq;

// Port 0 of the board as outputs, its line 2 (the impedance relay) low.
void releaseExacqOutputs(Exacq& exacq, int16_t board);

// The Exacq boards fill the ring attached to them as two halves and hand
// out one filled half at a time, which is one block of the test.
class ExacqSampler final : public CardSampler {
public:
    // The scan and the ring belong to the card preparation, which fills and
    // detaches them.
    ExacqSampler(const SamplerContext& context, const std::array<int32_t, 12>& channels,
                 const std::array<double, 12>& ranges, std::vector<int16_t>& ring)
        : c_(context), channels_(channels), ranges_(ranges), ExacqRing(ring)
    {
    }

    int32_t start() override;
    std::optional<int32_t> firstBlock(std::span<int16_t> block, int32_t scans, int32_t count,
                                      uint32_t timeoutMs) override;
    CardPoll poll() override;
    int32_t copyBlock(std::span<int16_t> data, const BlockRequest& request) override;
    int16_t stop() override;

    // One half of the ring, as the last multi-buffer copy left it.
    std::vector<int16_t> ExacqBuffer;

private:
    void copyHalf();

    SamplerContext c_;
    const std::array<int32_t, 12>& channels_;
    const std::array<double, 12>& ranges_;
    std::vector<int16_t>& ExacqRing;
    int32_t lastCopyCount_ = 0;
};

} // namespace harlo
