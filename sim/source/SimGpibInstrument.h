#pragma once

#include "SimulatedSource.h"
#include "gpib/SimulatedBus.h"

#include <deque>

namespace harlo::sim {

// The simulated source as an instrument on the simulated GPIB bus.
class SimGpibInstrument final : public gpib::Device {
public:
    explicit SimGpibInstrument(SourcePersonality personality = {}) : source_(std::move(personality)) {}

    void listen(std::string_view bytes, bool end) override;
    std::optional<std::string> talk() override;
    void setRemote(bool remote) override { source_.state().remote = remote; }

    SimulatedSource& source() { return source_; }

private:
    SimulatedSource source_;
    std::deque<std::string> replies_;
};

} // namespace harlo::sim
