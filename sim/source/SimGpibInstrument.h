#pragma once

#include "SimulatedSource.h"
#include "gpib/SimulatedBus.h"

#include <deque>
#include <optional>
#include <string>

namespace harlo::sim {

// The simulated source as an instrument on the simulated GPIB bus.
class SimGpibInstrument final : public gpib::Device {
public:
    explicit SimGpibInstrument(SourcePersonality personality = {}) : source_(std::move(personality)) {}

    void listen(std::string_view bytes, bool end) override;
    std::optional<std::string> talk() override;
    void setRemote(bool remote) override { source_.state().remote = remote; }
    bool takes(std::string_view bytes) override;

    SimulatedSource& source() { return source_; }
    // The next send of `message` (without its line end; any message when
    // empty) finds the source busy, once: a passing fault of the bus.
    void busyAt(std::string message);

private:
    SimulatedSource source_;
    std::deque<std::string> replies_;
    std::optional<std::string> busyAt_;
};

} // namespace harlo::sim
