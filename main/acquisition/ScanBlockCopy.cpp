#include "ScanBlockCopy.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <string>

namespace harlo {
namespace {

constexpr int32_t Span16 = 65536;
constexpr int32_t LargestPiece = 30000;

// A 16-bit position or count as the unsigned value it stands for.
int32_t fromSigned16Form(int32_t value) { return value < 0 ? value + Span16 : value; }

// Full-scale codes of a 12-bit card times 16 fill the 16-bit range; a code
// beyond its card's range is held at full scale as the converter would.
int16_t scaled(int16_t sample, int16_t signScale)
{
    const int32_t value = int32_t(sample) * signScale;
    return static_cast<int16_t>(std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

void copyLoop(const ScanSource& ring, int32_t start, std::span<int16_t> destination, int32_t destinationStart,
              int32_t count)
{
    const int32_t s = fromSigned16Form(start);
    const int32_t n = fromSigned16Form(count);
    const auto ringSize = static_cast<std::size_t>(ring.RingSize);
    if (n == 0)
        return;
    if (ring.RingSize <= 0 || ringSize > ring.samples.size() || s + n > 2 * ring.RingSize || destinationStart < 0
        || std::size_t(destinationStart) + std::size_t(n) > destination.size())
        throw std::out_of_range("a block copy of " + std::to_string(n) + " samples from ring position "
                                + std::to_string(s) + " leaves its buffers");
    for (int32_t i = 0; i < n; ++i) {
        int32_t j = i + s;
        if (j >= ring.RingSize)
            j -= ring.RingSize;
        destination[std::size_t(destinationStart + i)] = scaled(ring.samples[std::size_t(j)], ring.SignScale);
    }
}

// One scan [s0 .. s(C-1)] as the interval-scanning card delivers it, from
// channel C - 1 down to channel 0, put in the order the analysis reads: each
// position takes the input that the scan's layout puts there (channel c came
// as s(C-1-c)). Positions after the layout, and those whose input the scan
// does not reach, keep what came there.
void reorderScan(std::span<int16_t> d, std::span<const int> inputs)
{
    const auto C = d.size();
    std::array<int16_t, 16> scan {};
    std::copy_n(d.begin(), std::min(C, scan.size()), scan.begin());
    for (std::size_t k = 0; k < std::min(C, inputs.size()); ++k) {
        if (inputs[k] < 0 || std::size_t(inputs[k]) >= C)
            continue;
        const std::size_t from = C - 1 - std::size_t(inputs[k]);
        if (from < scan.size())
            d[k] = scan[from];
    }
}

} // namespace

int32_t ToUnsigned16(int16_t x) { return fromSigned16Form(x); }

int16_t ToSigned16(int32_t x)
{
    const int32_t value = x >= 32768 ? x - Span16 : x;
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        throw std::overflow_error("the ring position " + std::to_string(x) + " does not fit 16 bits");
    return static_cast<int16_t>(value);
}

int32_t CopyScanBlock(const ScanSource& ring, int32_t start, std::span<int16_t> destination, int32_t destinationStart,
                      int32_t count, int16_t reorderChannels, std::span<const int> scanInputs)
{
    copyLoop(ring, start, destination, destinationStart, count);
    if (reorderChannels > 0) {
        // Only whole scans can be put in order; the pump copies whole scans.
        const int32_t scans = fromSigned16Form(count) / reorderChannels;
        for (int32_t g = 0; g < scans; ++g)
            reorderScan(destination.subspan(std::size_t(destinationStart + g * reorderChannels),
                                            std::size_t(reorderChannels)),
                        scanInputs);
    }
    return 0;
}

int16_t CopyScanBlockExacq(const ScanSource& buffer, int32_t start, std::span<int16_t> destination,
                           int32_t destinationStart, int32_t count)
{
    copyLoop(buffer, start, destination, destinationStart, count);
    return 0;
}

int32_t FirstCopyPiece(int32_t blockLength, int16_t channelCount)
{
    if (blockLength <= std::numeric_limits<int16_t>::max())
        return blockLength;
    return channelCount > 0 ? LargestPiece - LargestPiece % channelCount : LargestPiece;
}

} // namespace harlo
