#include "SampleGenerator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace harlo::sim {

namespace {

// SplitMix64: a counter-based generator, so any sample's noise can be had
// without drawing all the samples before it.
std::uint64_t mix(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Uniform in [-1, 1) from the top 53 bits.
double uniform(std::uint64_t bits)
{
    return static_cast<double>(bits >> 11) * 0x1.0p-52 - 1.0;
}

} // namespace

SampleGenerator::SampleGenerator(const SignalSynthesiser& synthesiser, ScanLayout layout, ConverterNoise noise)
    : synthesiser_(synthesiser), layout_(std::move(layout)), noise_(noise)
{
    if (!(noise_.rmsPoints >= 0.0))
        throw std::invalid_argument("the noise RMS must not be negative");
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

double SampleGenerator::noisePoints(std::size_t position, std::int64_t scan) const
{
    if (noise_.rmsPoints == 0.0)
        return 0.0;
    // The sum of two uniform values: a triangular spread, made only of exact
    // arithmetic so that the same seed gives the same points on any machine.
    // Each uniform on [-a, a] has variance a^2 / 3, so a = rms * sqrt(1.5).
    const std::uint64_t key = mix(noise_.seed ^ mix(static_cast<std::uint64_t>(scan) * layout_.size() + position));
    const double amplitude = noise_.rmsPoints * 1.224744871391589;
    return amplitude * (uniform(mix(key)) + uniform(mix(key + 1)));
}

int16_t SampleGenerator::toPoint(const ScanChannel& channel, std::int64_t scan, double noise) const
{
    double value = 0.0;
    const double seconds = (static_cast<double>(scan) - channel.lagSamples) / synthesiser_.sampleRate();
    if (channel.quantity == Quantity::Voltage)
        value = synthesiser_.voltageAt(channel.phase, seconds);
    else if (channel.quantity == Quantity::Current)
        value = synthesiser_.currentAt(channel.phase, seconds);
    const double points = std::round(channel.zeroPoints + value / channel.unitsPerPoint + noise);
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
        const std::int64_t scan = firstScan + static_cast<std::int64_t>(k);
        for (std::size_t c = 0; c < layout_.size(); ++c)
            block[k * layout_.size() + c] = toPoint(layout_[c], scan, noisePoints(c, scan));
    }
}

} // namespace harlo::sim
