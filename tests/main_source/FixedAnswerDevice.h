#pragma once

#include "gpib/SimulatedBus.h"

#include <optional>
#include <string>
#include <vector>

namespace harlo::testing {

// A GPIB device that keeps what it hears and gives the same answer to every
// read (or none at all).
class FixedAnswerDevice final : public gpib::Device {
public:
    void listen(std::string_view bytes, bool) override { heard.emplace_back(bytes); }
    std::optional<std::string> talk() override { return answer; }

    std::optional<std::string> answer;
    std::vector<std::string> heard;
};

} // namespace harlo::testing
