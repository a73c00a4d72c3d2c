#include "ChannelSeparation.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

namespace harlo {
namespace {

// Scans taken at once from the block: 256 scans of 12 channels are 6 KB,
// which stay in the L1 cache while every phase reads its channels from
// them, so that the block comes from memory once.
constexpr int32_t kScansAtOnce = 256;
// A run's plain sums of samples (each at most 2^15 in size) stay within 32 bits.
static_assert(kScansAtOnce <= (1 << 15));

int16_t toPoints(int32_t value) { return static_cast<int16_t>(value); }

// A channel of the scans and its zero.
struct channel_ref {
    int position = 0;
    int16_t offset = 0;
};

// The channel's value in scan k of the block, zero removed.
class channel_view {
public:
    channel_view(std::span<const int16_t> data, int32_t channels, channel_ref channel)
        : first_(data.data() + channel.position), channels_(channels), offset_(channel.offset)
    {
    }
    int32_t at(int32_t k) const { return raw(k) - offset_; }
    int16_t raw(int32_t k) const { return first_[static_cast<std::size_t>(k) * channels_]; }
    // The largest |value| of samples whose raw values lie from lowest to highest.
    int32_t largestBetween(int16_t lowest, int16_t highest) const
    {
        return std::max(std::abs(highest - offset_), std::abs(lowest - offset_));
    }

private:
    const int16_t* first_;
    int32_t channels_;
    int16_t offset_;
};

// The first scan from `from` on whose |value| is the channel's peak.
int32_t firstIndexOf(const channel_view& channel, int32_t from, int32_t n, int32_t magnitude)
{
    for (int32_t k = from; k < n; ++k)
        if (std::abs(channel.at(k)) == magnitude)
            return k;
    return 0;
}

int32_t largestOf(const channel_view& channel, int32_t n)
{
    int32_t largest = 0;
    for (int32_t k = 0; k < n; ++k)
        largest = std::max(largest, std::abs(channel.at(k)));
    return largest;
}

void copyChannel(const channel_view& channel, int32_t n, std::span<int16_t> out)
{
    for (int32_t k = 0; k < n; ++k)
        out[k] = toPoints(channel.at(k));
}

// The channels a phase is read from first: its voltage and, with all three
// ranges, its low range (a higher one only when the low one saturates).
struct phase_reading {
    channel_ref voltage;
    channel_ref current;
};

phase_reading firstReadingOf(const scan_settings& settings, int phase)
{
    const int base = settings.channelsPerPhase * phase;
    const int16_t voltageOffset = settings.offset[base];
    if (settings.currentRanges == 0)
        return {{base, voltageOffset}, {base + 1, settings.offset[base + 1]}};
    return {{2 * phase, voltageOffset}, {2 * phase + 1, settings.offset[base + settings.fixedRange()]}};
}

// Copies scans `from` to `to` of the phase's voltage and current and adds
// them to its sums; returns the current's largest |value| there.
int32_t copyScans(std::span<const int16_t> data, int32_t channels, const phase_reading& reading, phase_channels& out,
                  int32_t from, int32_t to)
{
    const channel_view voltage(data, channels, reading.voltage);
    const channel_view current(data, channels, reading.current);
    window_sums sums = out.sums;
    // The run's plain sums in 32 bits, which the vectorised loop adds at
    // twice the pace of 64-bit ones.
    int32_t voltageSum = 0;
    int32_t currentSum = 0;
    // The current's peak comes from its extreme raw values, which the loop
    // keeps in 16 bits, rather than from every sample's magnitude in 32.
    int16_t lowest = std::numeric_limits<int16_t>::max();
    int16_t highest = std::numeric_limits<int16_t>::min();
    for (int32_t k = from; k < to; ++k) {
        const int16_t raw = current.raw(k);
        const int16_t v = toPoints(voltage.at(k));
        const int16_t i = toPoints(raw - reading.current.offset);
        out.v[k] = v;
        out.i[k] = i;
        voltageSum += v;
        currentSum += i;
        // A square is never negative: widened without its sign, which costs
        // the vectorised loop less.
        sums.voltageSquares += static_cast<uint32_t>(v * v);
        sums.currentSquares += static_cast<uint32_t>(i * i);
        sums.product += v * i;
        lowest = std::min(lowest, raw);
        highest = std::max(highest, raw);
    }
    sums.voltageSum += voltageSum;
    sums.currentSum += currentSum;
    out.sums = sums;
    return from < to ? current.largestBetween(lowest, highest) : 0;
}

// The sums of a current copied from another range than the one first read.
void sumCurrentAgain(phase_channels& out, int32_t n)
{
    out.sums.currentSquares = out.sums.currentSum = out.sums.product = 0;
    for (int32_t k = 0; k < n; ++k)
        out.sums.addCurrent(out.v[k], out.i[k]);
}

// The range of a phase read with all three ranges, from the low range's
// peak, and the peak's channel: the lowest range whose peak stays below
// its usable maximum, or the low range with the highest range's peak.
channel_ref chooseRange(std::span<const int16_t> data, int32_t n, const scan_settings& settings, int phase,
                        phase_channels& out, int32_t& peak)
{
    const int base = settings.channelsPerPhase * phase;
    auto channelOf = [&](int range) { return channel_ref{base + range, settings.offset[base + range]}; };
    out.info.range = 1;
    if (peak < settings.maxRange[0]) {
        if (peak < std::abs(settings.minPeak))
            out.result = EXTRACT_TOO_WEAK;
        return channelOf(1);
    }
    // A scan too short for the third range (one phase on three channels)
    // holds two: the position after them is past the scan.
    const int ranges = settings.rangesOfPhase(phase);
    for (int range = 2; range <= ranges; ++range) {
        const channel_view current(data, settings.channels, channelOf(range));
        peak = largestOf(current, n);
        if (peak < settings.maxRange[range - 1]) {
            out.info.range = static_cast<int16_t>(range);
            copyChannel(current, n, out.i);
            sumCurrentAgain(out, n);
            return channelOf(range);
        }
    }
    out.result = EXTRACT_OVER_RANGE;
    return channelOf(ranges);
}

// The result of a phase read in one range.
void judgeFixedRange(const scan_settings& settings, phase_channels& out, int32_t peak)
{
    const int range = settings.fixedRange();
    if (peak < std::abs(settings.minPeak))
        out.result = EXTRACT_TOO_WEAK;
    else if (settings.maxRange[range - 1] < peak)
        out.result = EXTRACT_OVER_RANGE;
    out.info.range = static_cast<int16_t>(range);
}

} // namespace

scan_settings makeScanSettings(const harlo_ini& ini, int currentRanges, int analysisCode, int16_t minPeak)
{
    scan_settings settings;
    settings.channels = ini.channels;
    const bool shortPhase = (analysisCode == 10 || analysisCode == 12) && ini.load_type == 0;
    settings.channelsPerPhase = shortPhase ? 3 : 4;
    settings.currentRanges = currentRanges;
    for (int r = 0; r < 3; ++r)
        settings.maxRange[r] = ini.max_range[r];
    for (int c = 0; c < 12; ++c) {
        settings.offset[c] = ini.chan_offset[c];
        settings.scale[c] = ini.chan_scale[c];
    }
    settings.minPeak = minPeak;
    return settings;
}

bool scanSettingsUsable(const scan_settings& settings, int highestPhase)
{
    if (settings.currentRanges < 0 || settings.currentRanges > 3)
        return false;
    if (settings.currentRanges != 0 && (settings.fixedRange() < 1 || settings.fixedRange() > 3))
        return false;
    // Every phase needs its voltage and at least one current position.
    const int lastPosition =
        settings.currentRanges == 0 ? settings.channelsPerPhase * highestPhase + 1 : 2 * highestPhase + 1;
    return lastPosition < settings.channels;
}

void extract_block_channels(std::span<const int16_t> data, int32_t n, const scan_settings& settings,
                            std::span<phase_channels> phases)
{
    const std::size_t count = std::min<std::size_t>(phases.size(), HARLO_PHASES);
    std::array<phase_reading, HARLO_PHASES> readings{};
    std::array<int32_t, HARLO_PHASES> peaks{};
    // The first run of scans that reached the peak read so far: the peak's
    // first index lies in it, and the search for it reads that run alone.
    std::array<int32_t, HARLO_PHASES> peakRuns{};
    for (std::size_t p = 0; p < count; ++p) {
        readings[p] = firstReadingOf(settings, phases[p].phase);
        phases[p].sums = window_sums{};
    }
    for (int32_t from = 0; from < n; from += kScansAtOnce) {
        const int32_t to = std::min(n, from + kScansAtOnce);
        for (std::size_t p = 0; p < count; ++p) {
            const int32_t largest = copyScans(data, settings.channels, readings[p], phases[p], from, to);
            if (largest > peaks[p]) {
                peaks[p] = largest;
                peakRuns[p] = from;
            }
        }
    }
    for (std::size_t p = 0; p < count; ++p) {
        phase_channels& out = phases[p];
        out.result = EXTRACT_NORMAL;
        channel_ref peakChannel = readings[p].current;
        if (settings.currentRanges == 0)
            peakChannel = chooseRange(data, n, settings, out.phase, out, peaks[p]);
        else
            judgeFixedRange(settings, out, peaks[p]);
        // A peak read again from a higher range may lie in any run.
        const bool peakReadAgain = peakChannel.position != readings[p].current.position;
        const int32_t searchFrom = peakReadAgain ? 0 : peakRuns[p];
        out.info.peak = toPoints(peaks[p]);
        out.info.peak_index = firstIndexOf(channel_view(data, settings.channels, peakChannel), searchFrom, n, peaks[p]);
    }
}

int16_t extract_phase_channels(std::span<const int16_t> data, int32_t n, int phase, const scan_settings& settings,
                               std::span<int16_t> v, std::span<int16_t> i, channel_info& info)
{
    phase_channels channels;
    channels.phase = phase;
    channels.v = v;
    channels.i = i;
    extract_block_channels(data, n, settings, std::span<phase_channels>(&channels, 1));
    info = channels.info;
    return channels.result;
}

} // namespace harlo
