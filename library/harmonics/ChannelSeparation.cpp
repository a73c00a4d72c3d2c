#include "ChannelSeparation.h"

#include "AvxClones.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace harlo {
namespace {

// Scans taken at once from the block: their channels are gathered phase by
// phase into 3 KB that stay in the L1 cache while each phase's voltage and
// current are freed of their zeros and summed from there.
constexpr int32_t kScansAtOnce = 256;
// A run's sums of samples' bytes stay within 16 bits, and of their products
// within 32 (sample_sum, product_sum).
static_assert(kScansAtOnce <= 256);

// A value in points as the 16-bit words of the windows hold it. A converter
// saturates at -32768 and 32767: a peak of 32768 points, or a saturated
// sample less its zero, stays at the end of the words' range rather than
// wrapping round to the other sign.
int16_t toPoints(int32_t value)
{
    return static_cast<int16_t>(std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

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

// Whether a reading lies at either end of the converter's codes, where it
// holds every larger current: its top code counts as its bottom one does,
// wherever the zero lies.
bool atAnEnd(int16_t raw, const scan_settings& settings)
{
    return raw >= settings.topCode || raw <= settings.bottomCode;
}

bool reachesAnEnd(const channel_view& channel, int32_t n, const scan_settings& settings)
{
    for (int32_t k = 0; k < n; ++k)
        if (atAnEnd(channel.raw(k), settings))
            return true;
    return false;
}

// The channels a phase is read from first: its voltage and, with all three
// ranges, its low range (a higher one only when the low one saturates).
// Either way the current lies right after the voltage in the scan.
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
    return {{2 * phase, voltageOffset},
            {2 * phase + 1, settings.offset[rangeCalibration(phase, settings.fixedRange())]}};
}

// A run of scans' voltages and currents as read, phase by phase.
struct raw_run {
    std::array<std::array<int16_t, kScansAtOnce>, HARLO_PHASES> v;
    std::array<std::array<int16_t, kScansAtOnce>, HARLO_PHASES> i;
};

// A voltage and the current after it, read as one word from its first
// sample on, in the machine's byte order.
template <typename Word>
void splitPair(Word word, int16_t& voltage, int16_t& current)
{
    constexpr bool littleEndian = std::endian::native == std::endian::little;
    constexpr int voltageShift = littleEndian ? 0 : 8 * sizeof(Word) - 16;
    constexpr int currentShift = littleEndian ? 16 : 8 * sizeof(Word) - 32;
    voltage = static_cast<int16_t>(word >> voltageShift);
    current = static_cast<int16_t>(word >> currentShift);
}

// Scans `from` to `to` of each phase's voltage and current, one 32-bit
// pair a scan.
void gatherPairs(std::span<const int16_t> data, int32_t channels, std::span<const phase_reading> readings,
                 int32_t from, int32_t to, raw_run& run)
{
    const auto stride = static_cast<std::size_t>(channels);
    for (std::size_t p = 0; p < readings.size(); ++p) {
        const int16_t* pair = data.data() + readings[p].voltage.position + static_cast<std::size_t>(from) * stride;
        for (int32_t k = 0; k < to - from; ++k, pair += stride) {
            uint32_t word = 0;
            std::memcpy(&word, pair, sizeof word);
            splitPair(word, run.v[p][k], run.i[p][k]);
        }
    }
}

// Scans of four channels a phase, each phase's voltage first in its
// quarter: the quarters read as 64-bit words, which the compiler gathers
// into whole vectors by shuffles where it takes a stride of twelve samples
// one sample at a time.
constexpr int kQuarterChannels = 4;

bool readsQuarters(int32_t channels, std::span<const phase_reading> readings)
{
    if (channels != kQuarterChannels * static_cast<int32_t>(readings.size()))
        return false;
    for (std::size_t p = 0; p < readings.size(); ++p)
        if (readings[p].voltage.position != kQuarterChannels * static_cast<int>(p))
            return false;
    return true;
}

template <std::size_t Phases>
void gatherQuarters(std::span<const int16_t> data, int32_t from, int32_t to, raw_run& run)
{
    constexpr std::size_t channels = kQuarterChannels * Phases;
    const int16_t* scan = data.data() + static_cast<std::size_t>(from) * channels;
    for (int32_t k = 0; k < to - from; ++k, scan += channels) {
        // Unrolled before the outer loop is vectorised, which then reads
        // each scan's quarters as one group.
#pragma GCC unroll 3
        for (std::size_t p = 0; p < Phases; ++p) {
            uint64_t quarter = 0;
            std::memcpy(&quarter, scan + kQuarterChannels * p, sizeof quarter);
            splitPair(quarter, run.v[p][k], run.i[p][k]);
        }
    }
}

// Scans `from` to `to` of the phases' voltages and first currents.
void gatherRun(std::span<const int16_t> data, int32_t channels, std::span<const phase_reading> readings,
               bool quarters, int32_t from, int32_t to, raw_run& run)
{
    static_assert(HARLO_PHASES == 3, "a run holds three phases");
    if (quarters && readings.size() == 3)
        gatherQuarters<3>(data, from, to, run);
    else if (quarters && readings.size() == 1)
        gatherQuarters<1>(data, from, to, run);
    else
        gatherPairs(data, channels, readings, from, to, run);
}

// A sample as 256 high + low, low from 0 to 255: a sample's product with
// either part of any sample is at most 255 * 2^15 in size, so that the sums
// of 256 of them stay within 32 bits, which the compiler adds a pair of 16-bit
// products at a time. A pair of whole squares could reach 2^31, and 64-bit
// sums cost the loops twice the work.
struct sample_bytes {
    explicit sample_bytes(int16_t x) : high(static_cast<int16_t>(x >> 8)), low(static_cast<int16_t>(x - high * 256)) {}
    int16_t high;
    int16_t low;
};

// A run's sum of products of samples with the parts of others.
struct product_sum {
    int32_t high = 0;
    int32_t low = 0;
    void add(int16_t x, sample_bytes y)
    {
        high += x * y.high;
        low += x * y.low;
    }
    int64_t total() const { return 256 * int64_t{high} + low; }
};

// A run's sum of samples by their parts: 256 highs (-128 to 127) and lows
// (0 to 255) stay within 16 bits.
struct sample_sum {
    int16_t high = 0;
    uint16_t low = 0;
    void add(sample_bytes x)
    {
        high = static_cast<int16_t>(high + x.high);
        low = static_cast<uint16_t>(low + x.low);
    }
    int64_t total() const { return 256 * int64_t{high} + low; }
};

// Whether every sample of a run, less its zero, fits 16 bits: only a reading
// that the zero takes past an end of the converter's range does not. Such a
// run, rare, is settled again with every sample held at the ends, and the
// common one keeps the plain subtraction of the vectorised loops.
bool settlesWithin16Bits(std::span<const int16_t> raw, int16_t offset)
{
    int16_t lowest = std::numeric_limits<int16_t>::max();
    int16_t highest = std::numeric_limits<int16_t>::min();
    for (const int16_t sample : raw) {
        lowest = std::min(lowest, sample);
        highest = std::max(highest, sample);
    }
    return raw.empty() || (lowest - offset >= std::numeric_limits<int16_t>::min() &&
                           highest - offset <= std::numeric_limits<int16_t>::max());
}

template <bool Held>
int16_t settled(int16_t raw, int16_t offset)
{
    if constexpr (Held)
        return toPoints(raw - offset);
    else
        return static_cast<int16_t>(raw - offset);
}

// Removes the zero from a run of a phase's raw voltage into `v`, and adds
// the run to the voltage's sums.
template <bool Held>
void settleVoltageRun(std::span<const int16_t> raw, int16_t offset, int16_t* v, window_sums& sums)
{
    product_sum squares;
    sample_sum plain;
    for (std::size_t k = 0; k < raw.size(); ++k) {
        const int16_t sample = settled<Held>(raw[k], offset);
        v[k] = sample;
        const sample_bytes bytes(sample);
        squares.add(sample, bytes);
        plain.add(bytes);
    }
    sums.voltageSquares += squares.total();
    sums.voltageSum += plain.total();
}

void settleVoltage(std::span<const int16_t> raw, int16_t offset, int16_t* v, window_sums& sums)
{
    if (settlesWithin16Bits(raw, offset))
        settleVoltageRun<false>(raw, offset, v, sums);
    else
        settleVoltageRun<true>(raw, offset, v, sums);
}

// A run of a current as read: its largest |current|, zero removed, and
// whether a reading of it lies at an end of the converter's codes.
struct current_run {
    int32_t peak = 0;
    bool clipped = false;
};

// Removes the zero from a run of a phase's raw current into `i`, and adds
// the run to the current's sums and, with the voltage `v` already settled,
// to the products' sum.
template <bool Held>
current_run settleCurrentRun(std::span<const int16_t> raw, int16_t offset, const int16_t* v, int16_t* i,
                             window_sums& sums, const scan_settings& settings)
{
    product_sum squares;
    product_sum products;
    sample_sum plain;
    // The peak comes from the run's extreme raw values, which the loop keeps
    // in 16 bits, rather than from every sample's magnitude in 32.
    int16_t lowest = std::numeric_limits<int16_t>::max();
    int16_t highest = std::numeric_limits<int16_t>::min();
    for (std::size_t k = 0; k < raw.size(); ++k) {
        const int16_t sample = settled<Held>(raw[k], offset);
        i[k] = sample;
        const sample_bytes bytes(sample);
        squares.add(sample, bytes);
        products.add(v[k], bytes);
        plain.add(bytes);
        lowest = std::min(lowest, raw[k]);
        highest = std::max(highest, raw[k]);
    }
    sums.currentSquares += squares.total();
    sums.product += products.total();
    sums.currentSum += plain.total();
    if (raw.empty())
        return {};
    return {std::max(std::abs(highest - offset), std::abs(lowest - offset)),
            atAnEnd(lowest, settings) || atAnEnd(highest, settings)};
}

current_run settleCurrent(std::span<const int16_t> raw, int16_t offset, const int16_t* v, int16_t* i,
                          window_sums& sums, const scan_settings& settings)
{
    if (settlesWithin16Bits(raw, offset))
        return settleCurrentRun<false>(raw, offset, v, i, sums, settings);
    return settleCurrentRun<true>(raw, offset, v, i, sums, settings);
}

// Removes the zeros from a run of a phase's raw voltage and current, from
// scan `from` on, into the phase's buffers, and adds them to its sums.
// Voltage and current are taken one after the other, so that each loop
// keeps its sums in registers.
current_run settleRun(const phase_reading& reading, std::span<const int16_t> rawVoltage,
                      std::span<const int16_t> rawCurrent, phase_channels& out, int32_t from,
                      const scan_settings& settings)
{
    int16_t* const v = out.v.data() + from;
    settleVoltage(rawVoltage, reading.voltage.offset, v, out.sums);
    return settleCurrent(rawCurrent, reading.current.offset, v, out.i.data() + from, out.sums, settings);
}

// The sums of a current copied from another range than the one first read.
void sumCurrentAgain(phase_channels& out, int32_t n)
{
    out.sums.currentSquares = out.sums.currentSum = out.sums.product = 0;
    for (int32_t k = 0; k < n; ++k)
        out.sums.addCurrent(out.v[k], out.i[k]);
}

// The phase's current taken from a higher range than the one first read.
void takeRange(const channel_view& current, int range, int32_t n, const scan_settings& settings,
               phase_channels& out)
{
    out.info.range = static_cast<int16_t>(range);
    copyChannel(current, n, out.i);
    sumCurrentAgain(out, n);
    out.clipped = reachesAnEnd(current, n, settings);
}

// The range of a phase read with all three ranges, from the low range's
// peak, and the peak's channel: the lowest range whose peak stays below its
// usable maximum, or, past them all, the highest range with its own peak,
// whose samples the converter clips last.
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
        const bool fits = peak < settings.maxRange[range - 1];
        if (fits || range == ranges) {
            if (!fits)
                out.result = EXTRACT_OVER_RANGE;
            takeRange(current, range, n, settings, out);
            return channelOf(range);
        }
    }
    // A scan of one range has no higher one to read.
    out.result = EXTRACT_OVER_RANGE;
    return channelOf(1);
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

// The level of no supply in whole points, as the flicker analysis takes the
// same setting. No reading less its zero passes 65535 points: a level above
// finds no supply at all.
int32_t noSupplyLevel(float minVoltagePeak)
{
    if (!(minVoltagePeak > 0.0f))
        return 0;
    return static_cast<int32_t>(std::min(minVoltagePeak, 65536.0f));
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
    settings.minVoltagePeak = noSupplyLevel(ini.misc[HARLO_MISC_FLICKER_MIN_PEAK]);
    // A 12-bit card's codes arrive times 16, from -32768 (code -2048) to
    // 32752 (code 2047): its top end lies a code's step below the 16-bit
    // one, its bottom end on it.
    const int32_t step = std::max<int32_t>(ini.points_per_code, 1);
    settings.topCode = static_cast<int16_t>((std::numeric_limits<int16_t>::max() + 1) - step);
    return settings;
}

bool scanSettingsUsable(const scan_settings& settings, int highestPhase)
{
    if (settings.currentRanges != 0 && settings.fixedRange() == 0)
        return false;
    // Every phase needs its voltage and at least one current position.
    const int lastPosition =
        settings.currentRanges == 0 ? settings.channelsPerPhase * highestPhase + 1 : 2 * highestPhase + 1;
    return lastPosition < settings.channels;
}

// Whole numbers only: the AVX2 clone gathers and sums twice the samples at a
// step, with the same results. Everything it calls is built into each clone.
HARLO_AVX2_CLONES [[gnu::flatten]] void extract_block_channels(std::span<const int16_t> data, int32_t n, const scan_settings& settings,
                                              std::span<phase_channels> phases)
{
    const std::size_t count = std::min<std::size_t>(phases.size(), HARLO_PHASES);
    std::array<phase_reading, HARLO_PHASES> readings{};
    std::array<int32_t, HARLO_PHASES> peaks{};
    // The first run of scans that reached the peak read so far: the peak's
    // first index lies in it, and the search for it reads that run alone.
    std::array<int32_t, HARLO_PHASES> peakRuns{};
    std::array<bool, HARLO_PHASES> clipped{};
    for (std::size_t p = 0; p < count; ++p) {
        readings[p] = firstReadingOf(settings, phases[p].phase);
        phases[p].sums = window_sums{};
    }
    const std::span<const phase_reading> phaseReadings(readings.data(), count);
    const bool quarters = readsQuarters(settings.channels, phaseReadings);
    raw_run run;
    for (int32_t from = 0; from < n; from += kScansAtOnce) {
        const int32_t to = std::min(n, from + kScansAtOnce);
        gatherRun(data, settings.channels, phaseReadings, quarters, from, to, run);
        const auto length = static_cast<std::size_t>(to - from);
        for (std::size_t p = 0; p < count; ++p) {
            const current_run current = settleRun(readings[p], std::span(run.v[p]).first(length),
                                                  std::span(run.i[p]).first(length), phases[p], from, settings);
            if (current.peak > peaks[p]) {
                peaks[p] = current.peak;
                peakRuns[p] = from;
            }
            clipped[p] = clipped[p] || current.clipped;
        }
    }
    for (std::size_t p = 0; p < count; ++p) {
        phase_channels& out = phases[p];
        out.result = EXTRACT_NORMAL;
        out.clipped = clipped[p];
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

bool phase_has_supply(std::span<const int16_t> data, int32_t n, int phase, const scan_settings& settings)
{
    // A supply reaches the level within its first half-cycle: the scan
    // stops there.
    const channel_view voltage(data, settings.channels, firstReadingOf(settings, phase).voltage);
    for (int32_t k = 0; k < n; ++k)
        if (std::abs(voltage.at(k)) >= settings.minVoltagePeak)
            return true;
    return false;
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
