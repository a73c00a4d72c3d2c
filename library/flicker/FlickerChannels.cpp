#include "FlickerChannels.h"

#include "AvxClones.h"

#include "Measurements.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace harlo {
namespace {

int16_t toCounts(double value)
{
    constexpr double kLow = std::numeric_limits<int16_t>::min();
    constexpr double kHigh = std::numeric_limits<int16_t>::max();
    // Clamped first, then cut toward zero by the conversion: the same as
    // cutting first, since the bounds are whole numbers.
    return static_cast<int16_t>(std::clamp(value, kLow, kHigh));
}

// toCounts for a float, whose bounds are the same whole floats: in float
// arithmetic, which the compiler can vectorise.
int16_t floatToCounts(float value)
{
    constexpr float kLow = std::numeric_limits<int16_t>::min();
    constexpr float kHigh = std::numeric_limits<int16_t>::max();
    const float low = value < kLow ? kLow : value;
    return static_cast<int16_t>(static_cast<int32_t>(kHigh < low ? kHigh : low));
}

// A magnitude of 32768 (a sample of -32768) is kept as 32767.
ChannelPeak peakOf(std::span<const int16_t> samples)
{
    const largest_magnitude largest = first_largest_magnitude(samples);
    return {static_cast<int16_t>(std::min(largest.magnitude, int32_t{32767})), largest.index};
}

} // namespace

PhaseChannels flickerPhaseChannels(int phase, int curChan, int channels, int phaseCount)
{
    PhaseChannels result;
    result.phase = phase;
    result.voltagePosition = phase;
    result.currentRange = flickerCurrentRange(curChan);
    const int position = flickerCurrentPosition(phase, curChan);
    const bool onAVoltage = position < phaseCount;
    result.currentPosition = position < channels && !onAVoltage ? position : -1;
    return result;
}

HARLO_AVX2_CLONES float extractVoltageChannel(std::span<int16_t> block, int channels, int position, std::span<int16_t> out,
                            ChannelPeak& peak)
{
    const std::size_t n = out.size();
    const auto stride = static_cast<std::size_t>(channels);
    int16_t* const channel = block.data() + position;
    // The channel is read from the block once and written back once; its DC
    // part comes off in between, on the copy.
    std::int64_t sum = 0;
    for (std::size_t k = 0; k < n; ++k) {
        out[k] = channel[k * stride];
        sum += out[k];
    }
    // A block the supply went in for a while takes its DC part from the
    // cycles that had a signal: the cycles the gap cut short would shift it.
    const float mean = signal_cycles_mean(std::span<const int16_t>(out.data(), n))
                           .value_or(static_cast<float>(sum) / static_cast<float>(n));
    // The subtraction and the cut keep the samples' order, so the DC-free
    // counts pass the 16-bit range only where the channel's extremes do;
    // inside it, the clamp is left out. Between -32769 and 32768 the cut
    // alone gives what the clamp and the cut give.
    int16_t lowest = std::numeric_limits<int16_t>::max();
    int16_t highest = std::numeric_limits<int16_t>::min();
    for (std::size_t k = 0; k < n; ++k) {
        lowest = std::min(lowest, out[k]);
        highest = std::max(highest, out[k]);
    }
    if (static_cast<float>(lowest) - mean > -32769.0f && static_cast<float>(highest) - mean < 32768.0f) {
        for (std::size_t k = 0; k < n; ++k)
            out[k] = static_cast<int16_t>(static_cast<int32_t>(static_cast<float>(out[k]) - mean));
    } else {
        for (std::size_t k = 0; k < n; ++k)
            out[k] = floatToCounts(static_cast<float>(out[k]) - mean);
    }
    for (std::size_t k = 0; k < n; ++k)
        channel[k * stride] = out[k];
    peak = peakOf(out);
    return mean;
}

HARLO_AVX2_CLONES void extractCurrentChannel(std::span<const int16_t> block, int channels, int position, int16_t zero,
                           std::span<int16_t> out, ChannelPeak& peak)
{
    if (position < 0) {
        std::fill(out.begin(), out.end(), int16_t{0});
        peak = ChannelPeak{};
        return;
    }
    const auto stride = static_cast<std::size_t>(channels);
    // A reading less its zero is a whole number, clamped as toCounts would
    // clamp it, in integers.
    constexpr int32_t kLow = std::numeric_limits<int16_t>::min();
    constexpr int32_t kHigh = std::numeric_limits<int16_t>::max();
    for (std::size_t k = 0; k < out.size(); ++k) {
        const int32_t counts = block[k * stride + static_cast<std::size_t>(position)] - zero;
        out[k] = static_cast<int16_t>(std::clamp(counts, kLow, kHigh));
    }
    peak = peakOf(out);
}

int displaySign(std::span<const int16_t> src, std::int32_t center)
{
    const bool inside = center >= 0 && static_cast<std::size_t>(center) < src.size();
    return inside && src[static_cast<std::size_t>(center)] > 0 ? 1 : -1;
}

void cutDisplayWindow(std::span<const int16_t> src, std::int32_t center, int samplesPerCycle, int sign,
                      std::span<int16_t> dst)
{
    const auto n = static_cast<std::int64_t>(src.size());
    const std::int64_t c = samplesPerCycle;
    std::int64_t start = center;
    if (center >= c && center + c <= n - 1)
        start = center - c;
    else if (center + c > n - 1)
        start = center - 2 * c;
    // A block too short for two cycles shows what it has.
    start = std::max<std::int64_t>(start, 0);
    const std::int64_t length =
        std::min({2 * c, static_cast<std::int64_t>(dst.size()), std::max<std::int64_t>(n - start, 0)});
    std::fill(dst.begin(), dst.end(), int16_t{0});
    for (std::int64_t k = 0; k < length; ++k)
        dst[static_cast<std::size_t>(k)] = toCounts(sign * static_cast<double>(src[static_cast<std::size_t>(start + k)]));
}

} // namespace harlo
