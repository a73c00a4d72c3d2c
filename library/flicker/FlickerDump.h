#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace harlo {

// Where a flicker session writes its diagnostic dump: the samples it
// analyses and, when asked for, the lines of the change estimate. Numbers
// are written as printf would in the C locale ("%<width>.<precision>f",
// "%<width>d").
class FlickerDump {
public:
    virtual ~FlickerDump() = default;
    // "\nPhase A V\t", the scale and the DC-free voltage counts of the block.
    virtual void voltageSamples(int phase, float scale, std::span<const int16_t> samples) = 0;
    virtual void text(std::string_view text) = 0;
    virtual void fixed(double value, int width, int precision) = 0;
    virtual void integer(long long value, int width) = 0;
};

} // namespace harlo
