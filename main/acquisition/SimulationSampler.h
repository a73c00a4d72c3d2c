#pragma once

#include "CardSampler.h"
#include "SimulationLibrary.h"

#include <string>

namespace harlo {

// Simulation mode: the analysis library reads a recorded sample file in
// place of the card, and a block is always there.
class SimulationSampler final : public CardSampler {
public:
    SimulationSampler(const SamplerContext& context, SimulationLibrary& library) : c_(context), library_(library) {}

    // Opens the recording. Its header is read into records of its own, so
    // the recording does not change the test; a recording made for another
    // sample rate, window, channel layout or mains frequency than the test's
    // acquisition ends the program after a message that names the file and
    // what differs.
    int32_t start() override;
    // No wait and no copy: the first block stays empty.
    std::optional<int32_t> firstBlock(std::span<int16_t>, int32_t, int32_t count, uint32_t) override { return count; }
    CardPoll poll() override { return {}; }
    int32_t copyBlock(std::span<int16_t> data, const BlockRequest& request) override;
    int16_t stop() override;

private:
    void refuseAnotherSetUp(const harlo_ini& recorded);

    SamplerContext c_;
    SimulationLibrary& library_;
    // The library holds on to the name while the file is open.
    std::string fileName_;
};

} // namespace harlo
