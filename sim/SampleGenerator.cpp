#include "SampleGenerator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace harlo::sim {

SampleGenerator::SampleGenerator(const SignalSynthesiser& synthesiser, ScanLayout layout)
    : synthesiser_(synthesiser), layout_(std::move(layout))
{
    if (layout_.empty())
        throw std::invalid_argument("a scan needs at least one channel");
    for (const ScanChannel& channel : layout_) {
        if (channel.quantity == Quantity::Unused)
            continue;
        if (channel.phase < 0 || channel.phase >= synthesiser_.phaseCount())
            throw std::invalid_argument("the scan names a phase the signal does not have");
        if (!(channel.unitsPerPoint > 0.0))
            throw std::invalid_argument("a channel's scale must be positive");
    }
}

int16_t SampleGenerator::point(const ScanChannel& channel, std::int64_t scan) const
{
    double value = 0.0;
    if (channel.quantity == Quantity::Voltage)
        value = synthesiser_.voltage(channel.phase, scan);
    else if (channel.quantity == Quantity::Current)
        value = synthesiser_.current(channel.phase, scan);
    const double points = std::round(channel.zeroPoints + value / channel.unitsPerPoint);
    return static_cast<int16_t>(std::clamp(points, -32768.0, 32767.0));
}

void SampleGenerator::fill(std::span<int16_t> block, std::int64_t firstScan) const
{
    if (block.size() % layout_.size() != 0)
        throw std::invalid_argument("a block holds whole scans");
    const std::size_t scans = block.size() / layout_.size();
    for (std::size_t k = 0; k < scans; ++k)
        for (std::size_t c = 0; c < layout_.size(); ++c)
            block[k * layout_.size() + c] = point(layout_[c], firstScan + static_cast<std::int64_t>(k));
}

} // namespace harlo::sim
