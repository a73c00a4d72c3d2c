#pragma once

#include "CardSampler.h"
#include "ScanBlockCopy.h"

#include <vector>

namespace harlo {

// The traditional NI-DAQ cards fill a ring that the program owns: the
// scanning card from its channel list, the interval-scanning card from its
// physical channels, each scan from the last channel down.
class NiDaqSampler final : public CardSampler {
public:
    explicit NiDaqSampler(const SamplerContext& context) : c_(context) {}

    int32_t start() override;
    std::optional<int32_t> firstBlock(std::span<int16_t> block, int32_t scans, int32_t count,
                                      uint32_t timeoutMs) override;
    CardPoll poll() override;
    int32_t copyBlock(std::span<int16_t> data, const BlockRequest& request) override;
    int16_t stop() override;

    // Filled by the driver from the start to DAQ_Clear.
    std::vector<int16_t> NiRingBuffer;
    int16_t NiStopped = 0;

private:
    bool intervalScanning() const { return c_.card.CardCode == NiDaqIntervalCard; }
    int16_t check(int32_t& retrieved);
    void copy(int32_t start, std::span<int16_t> destination, int32_t destinationStart, int32_t count);

    SamplerContext c_;
};

} // namespace harlo
