/*
 * Samples a synthesised signal at each position of a scan and converts the values to 16-bit
 * points, with noise added before rounding. The constructor checks the layout once, so the
 * conversion can divide by the scales and look up phases without further tests. The synthesiser is
 * held by reference and must outlive the generator.
 */
#include "SampleGenerator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace harlo::sim {

SampleGenerator::SampleGenerator(const SignalSynthesiser& synthesiser, ScanLayout layout, ConverterNoise noise)
    : synthesiser_(synthesiser), layout_(std::move(layout)), noise_(noise)
{
    // Written as a negated comparison so that NaN is refused too; the scale check below does the
    // same.
    if (!(noise_.rmsPoints >= 0.0))
        throw std::invalid_argument("the noise RMS must not be negative");
    if (layout_.empty())
        throw std::invalid_argument("a scan needs at least one channel");
    for (const ScanChannel& channel : layout_) {
        // An unused position never reads the signal, so its phase and scale do not matter.
        if (channel.quantity == Quantity::Unused)
            continue;
        if (channel.phase < 0 || channel.phase >= synthesiser_.phaseCount())
            throw std::invalid_argument("the scan names a phase the signal does not have");
        if (!(channel.unitsPerPoint > 0.0))
            throw std::invalid_argument("a channel's scale must be positive");
    }
}

int16_t SampleGenerator::toPoint(const ScanChannel& channel, std::int64_t scan, double noise) const
{
    double value = 0.0;
    // The lag may be a fraction of a sample. At 1000 samples per second, scan 100 with a lag of 2
    // is read at 0.098 s; scan 0 is then read at a negative time.
    const double seconds = (static_cast<double>(scan) - channel.lagSamples) / synthesiser_.sampleRate();
    if (channel.quantity == Quantity::Voltage)
        value = synthesiser_.voltageAt(channel.phase, seconds);
    else if (channel.quantity == Quantity::Current)
        value = synthesiser_.currentAt(channel.phase, seconds);
    // An unused position comes out as its zero plus noise.
    const double points = std::round(channel.zeroPoints + value / channel.unitsPerPoint + noise);
    // The clamp must come before the cast, since converting a double outside the 16-bit range is
    // undefined.
    return static_cast<int16_t>(std::clamp(points, -32768.0, 32767.0));
}

int16_t SampleGenerator::point(const ScanChannel& channel, std::int64_t scan) const
{
    return toPoint(channel, scan, 0.0);
}

void SampleGenerator::fill(std::span<int16_t> block, std::int64_t firstScan) const
{
    if (block.size() % layout_.size() != 0)
        throw std::invalid_argument("a block holds whole scans");
    const std::size_t scans = block.size() / layout_.size();
    for (std::size_t k = 0; k < scans; ++k) {
        // Numbered from the start of the run, so that signal and noise do not depend on how the
        // run is cut into blocks.
        const std::int64_t scan = firstScan + static_cast<std::int64_t>(k);
        for (std::size_t c = 0; c < layout_.size(); ++c)
            block[k * layout_.size() + c] =
                toPoint(layout_[c], scan, noise_.points(static_cast<std::uint64_t>(scan) * layout_.size() + c));
    }
}

} // namespace harlo::sim
