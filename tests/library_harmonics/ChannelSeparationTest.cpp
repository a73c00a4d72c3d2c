#include "ChannelSeparation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

namespace harlo {
namespace {

constexpr int kScans = 16;

harlo_ini calibration(int loadType, int channels)
{
    harlo_ini ini{};
    ini.load_type = static_cast<int16_t>(loadType);
    ini.channels = static_cast<int16_t>(channels);
    ini.max_range[0] = 1000;
    ini.max_range[1] = 2000;
    ini.max_range[2] = 3000;
    for (int c = 0; c < 12; ++c) {
        ini.chan_offset[c] = static_cast<int16_t>(c * 3 - 4);
        ini.chan_scale[c] = 0.01f * (c + 1);
    }
    return ini;
}

// A block whose positions hold their zero plus 0, except for one peak per
// listed position at scan 5 + position (negative peaks count by magnitude).
std::vector<int16_t> block(const harlo_ini& ini, std::initializer_list<std::pair<int, int>> peaks,
                           const std::vector<int>& zeroOf)
{
    std::vector<int16_t> data(static_cast<std::size_t>(kScans) * ini.channels);
    for (int k = 0; k < kScans; ++k)
        for (int c = 0; c < ini.channels; ++c)
            data[k * ini.channels + c] = static_cast<int16_t>(zeroOf[c] + k % 3);
    for (const auto& [position, peak] : peaks)
        data[(5 + position) * ini.channels + position] = static_cast<int16_t>(zeroOf[position] + peak);
    return data;
}

TEST(ExtractPhaseChannels, AllRangesTakeTheLowestRangeThatFits)
{
    const harlo_ini ini = calibration(0, 4);
    const scan_settings settings = makeScanSettings(ini, 0, 10, 10);
    ASSERT_EQ(settings.channelsPerPhase, 3);
    const std::vector<int> zero = {ini.chan_offset[0], ini.chan_offset[1], ini.chan_offset[2], ini.chan_offset[3]};
    struct Case {
        const char* what;
        int low, middle, high;
        int16_t result, range, peak;
        int32_t peakIndex;
    };
    const Case cases[] = {
        {"low fits", 500, 900, 950, 0, 1, 500, 6},
        {"low fits though the middle would too", -999, 100, 100, 0, 1, 999, 6},
        {"weak", 5, 5, 5, -1, 1, 5, 6},
        {"low saturated, middle fits", 1000, 1999, 2500, 0, 2, 1999, 7},
        {"low and middle saturated", 1100, 2000, 2999, 0, 3, 2999, 8},
        {"all saturated: the high range and its peak", 1100, 2100, -3100, 1, 3, 3100, 8},
    };
    for (const Case& c : cases) {
        const std::vector<int16_t> data = block(ini, {{1, c.low}, {2, c.middle}, {3, c.high}}, zero);
        std::vector<int16_t> v(kScans), i(kScans);
        channel_info info;
        EXPECT_EQ(extract_phase_channels(data, kScans, 0, settings, v, i, info), c.result) << c.what;
        EXPECT_EQ(info.range, c.range) << c.what;
        EXPECT_EQ(info.peak, c.peak) << c.what;
        EXPECT_EQ(info.peak_index, c.peakIndex) << c.what;
        // The buffers hold the voltage and the chosen range, zero removed.
        for (int k = 0; k < kScans; ++k) {
            EXPECT_EQ(v[k], data[k * 4] - zero[0]) << c.what;
            EXPECT_EQ(i[k], data[k * 4 + c.range] - zero[c.range]) << c.what;
        }
    }
}

// One phase on three channels (the E-series card's standard window) holds
// two ranges: a current past both is over range, and nothing is read past
// the block, whose last scan ends at its second range.
TEST(ExtractPhaseChannels, AScanOfTwoRangesNeverReadsAThirdRange)
{
    const harlo_ini ini = calibration(0, 3);
    const scan_settings settings = makeScanSettings(ini, 0, 10, 10);
    ASSERT_EQ(settings.rangesOfPhase(0), 2);
    const std::vector<int> zero = {ini.chan_offset[0], ini.chan_offset[1], ini.chan_offset[2]};
    struct Case {
        const char* what;
        int low, middle;
        int16_t result, range, peak;
    };
    const Case cases[] = {{"low fits", 500, 900, 0, 1, 500},
                          {"middle fits", 1000, 1999, 0, 2, 1999},
                          {"both saturated: the middle range and its peak", 1100, -2100, 1, 2, 2100}};
    for (const Case& c : cases) {
        const std::vector<int16_t> data = block(ini, {{1, c.low}, {2, c.middle}}, zero);
        ASSERT_EQ(data.size(), std::size_t(kScans) * 3);
        std::vector<int16_t> v(kScans), i(kScans);
        channel_info info;
        EXPECT_EQ(extract_phase_channels(data, kScans, 0, settings, v, i, info), c.result) << c.what;
        EXPECT_EQ(info.range, c.range) << c.what;
        EXPECT_EQ(info.peak, c.peak) << c.what;
        for (int k = 0; k < kScans; ++k)
            EXPECT_EQ(i[k], data[k * 3 + c.range] - zero[c.range]) << c.what;
    }
}

// A current past the usable peak of every range it is scanned on is read on
// the highest of them, with that range's own peak, whichever ranges are
// scanned: its samples clip last. The window is marked clipped only where a
// reading of that range lies at an end of the converter's codes, whatever
// its zero.
TEST(ExtractPhaseChannels, ACurrentOverRangeIsReadOnTheHighestRangeScanned)
{
    struct Case {
        const char* what;
        int currentRanges; // 0 all three, else the one range it names
        std::vector<std::pair<int, int>> peaks; // range, peak from the zero
        int16_t result, range, peak;
        bool clipped;
    };
    // The zeros of ranges 1, 2, 3 of phase A are -1, 2 and 5: 32767 less
    // the zero is the top code, -32768 less it the bottom one.
    const Case cases[] = {
        {"all ranges, the high range past its maximum", 0, {{1, 1100}, {2, 2100}, {3, -3100}}, 1, 3, 3100, false},
        {"all ranges, the high range clipped at its top", 0, {{1, 32768}, {2, 32765}, {3, 32762}}, 1, 3, 32762,
         true},
        {"all ranges, the high range clipped at its bottom", 0, {{1, -32767}, {2, -32770}, {3, -32773}}, 1, 3,
         32767, true},
        {"all ranges, the low range clipped and the middle one fitting", 0, {{1, 32768}, {2, 1999}, {3, 500}}, 0, 2,
         1999, false},
        {"one range, past its maximum", 2, {{2, -2100}}, 1, 2, 2100, false},
        {"one range, clipped at its top", 2, {{2, 32765}}, 1, 2, 32765, true},
        {"one range, clipped at its bottom", 2, {{2, -32770}}, 1, 2, 32767, true},
    };
    for (const Case& c : cases) {
        const harlo_ini ini = calibration(0, c.currentRanges == 0 ? 4 : 2);
        const scan_settings settings = makeScanSettings(ini, c.currentRanges, 16, 10);
        // Where each range of phase A lies in the scan, and its zero.
        auto positionOf = [&](int range) { return c.currentRanges == 0 ? range : 1; };
        std::vector<int> zero(static_cast<std::size_t>(ini.channels));
        for (int range = 0; range <= 3; ++range)
            if (c.currentRanges == 0 || range == 0 || range == settings.fixedRange())
                zero[positionOf(range)] = ini.chan_offset[range];
        std::vector<int16_t> data(static_cast<std::size_t>(kScans) * ini.channels);
        for (int k = 0; k < kScans; ++k)
            for (int ch = 0; ch < ini.channels; ++ch)
                data[k * ini.channels + ch] = static_cast<int16_t>(zero[ch] + k % 3);
        for (const auto& [range, peak] : c.peaks) {
            const int position = positionOf(range);
            data[(5 + range) * ini.channels + position] = static_cast<int16_t>(zero[position] + peak);
        }

        std::vector<int16_t> v(kScans), i(kScans);
        phase_channels read;
        read.v = v;
        read.i = i;
        extract_block_channels(data, kScans, settings, std::span<phase_channels>(&read, 1));
        EXPECT_EQ(read.result, c.result) << c.what;
        EXPECT_EQ(read.info.range, c.range) << c.what;
        EXPECT_EQ(read.info.peak, c.peak) << c.what;
        EXPECT_EQ(read.info.peak_index, 5 + c.range) << c.what;
        EXPECT_EQ(read.clipped, c.clipped) << c.what;
        const int position = positionOf(c.range);
        for (int k = 0; k < kScans; ++k)
            EXPECT_EQ(i[k], std::clamp(data[k * ini.channels + position] - zero[position], -32768, 32767)) << c.what;
        int64_t squares = 0;
        for (int k = 0; k < kScans; ++k)
            squares += int64_t{i[k]} * i[k];
        EXPECT_EQ(read.sums.currentSquares, squares) << c.what << ": the sums are the range's read";
    }
}

// A 12-bit card's codes arrive times 16, from -32768 (code -2048) to 32752
// (code 2047): those two are the ends where it clipped, as -32768 and 32767
// are a 16-bit card's; a code short of them (-32752 is code -2047) is a
// reading.
TEST(ExtractPhaseChannels, EachCardsOwnEndCodesCountAsClipped)
{
    struct Case {
        int16_t pointsPerCode; // 0: a file written before the settings kept it
        int16_t reading;       // the one reading off the range's zero
        bool clipped;
    };
    const Case cases[] = {
        {1, 32767, true},   {1, -32768, true},  {1, 32752, false}, {1, -32767, false}, {0, 32767, true},
        {0, 32752, false},  {16, 32752, true},  {16, -32752, false}, {16, -32768, true}, {16, 32736, false},
        {16, -32736, false},
    };
    for (const Case& c : cases) {
        harlo_ini ini = calibration(0, 2);
        ini.points_per_code = c.pointsPerCode;
        ini.max_range[1] = 32767;
        const scan_settings settings = makeScanSettings(ini, 2, 16, 10);
        std::vector<int16_t> data(static_cast<std::size_t>(kScans) * 2, ini.chan_offset[2]);
        data[7 * 2 + 1] = c.reading;
        std::vector<int16_t> v(kScans), i(kScans);
        phase_channels read;
        read.v = v;
        read.i = i;
        extract_block_channels(data, kScans, settings, std::span<phase_channels>(&read, 1));
        EXPECT_EQ(read.clipped, c.clipped) << c.pointsPerCode << " points a code, reading " << c.reading;
    }
}

TEST(ExtractPhaseChannels, OneRangeReadsTheSecondPositionOfThePhaseWithItsRangesCalibration)
{
    // Three phases, middle range only: positions 2p and 2p + 1, calibration
    // 4p + 2.
    const harlo_ini ini = calibration(2, 6);
    const scan_settings settings = makeScanSettings(ini, 2, 10, 10);
    ASSERT_EQ(settings.fixedRange(), 2);
    const std::vector<int> zero = {ini.chan_offset[0], ini.chan_offset[2], ini.chan_offset[4],
                                   ini.chan_offset[6], ini.chan_offset[8], ini.chan_offset[10]};
    struct Case {
        const char* what;
        int peak;
        int16_t result;
    };
    const Case cases[] = {{"fits", 1500, 0}, {"weak", 7, -1}, {"over its range", 2100, 1}};
    for (const Case& c : cases) {
        const std::vector<int16_t> data = block(ini, {{3, c.peak}}, zero);
        std::vector<int16_t> v(kScans), i(kScans);
        channel_info info;
        EXPECT_EQ(extract_phase_channels(data, kScans, 1, settings, v, i, info), c.result) << c.what;
        EXPECT_EQ(info.range, 2);
        EXPECT_EQ(info.peak, c.peak) << c.what;
        EXPECT_EQ(v[4], data[4 * 6 + 2] - ini.chan_offset[4]);
        EXPECT_EQ(i[8], data[8 * 6 + 3] - ini.chan_offset[6]);
    }
}

TEST(ExtractPhaseChannels, APeakPastTheSixteenBitRangeIsFoundAtItsOwnScanAndHeldAtItsEnd)
{
    // One range (calibration 2, zero 2): readings of -32767 and -32768 are
    // -32769 and -32770 from the zero, which no 16-bit sample holds; the
    // peak's place is that of the larger of them. The samples and the peak
    // stay at the ends of 16 bits, as the converter's codes do, with their
    // own signs.
    const harlo_ini ini = calibration(2, 6);
    const scan_settings settings = makeScanSettings(ini, 2, 10, 10);
    ASSERT_EQ(ini.chan_offset[2], 2);
    std::vector<int16_t> data(static_cast<std::size_t>(kScans) * 6, 0);
    data[3 * 6 + 1] = -32767;
    data[9 * 6 + 1] = -32768;
    std::vector<int16_t> v(kScans), i(kScans);
    channel_info info;
    EXPECT_EQ(extract_phase_channels(data, kScans, 0, settings, v, i, info), EXTRACT_OVER_RANGE);
    EXPECT_EQ(info.peak_index, 9);
    EXPECT_EQ(info.peak, 32767);
    EXPECT_EQ(i[3], -32768);
    EXPECT_EQ(i[9], -32768);
    EXPECT_EQ(i[4], -2);
}

// A window longer than the runs of scans the block is read in: the peak's
// first scan is found wherever it lies, before or after equal and smaller
// peaks, on the range first read and on one read again.
TEST(ExtractPhaseChannels, ThePeaksFirstScanIsFoundInALongWindow)
{
    constexpr int kLong = 1500;
    struct Case {
        const char* what;
        int currentRanges;
        int position; // of the current read
        std::vector<std::pair<int, int>> peaks; // scan, value from the zero
        int32_t peakIndex;
    };
    const Case cases[] = {
        {"one range, the first of two equal peaks in later runs", 2, 1, {{100, 500}, {700, -900}, {1400, 900}}, 700},
        {"one range, a larger peak after an equal pair", 2, 1, {{300, 800}, {310, -800}, {1300, 801}}, 1300},
        {"one range, equal peaks in the same run", 2, 1, {{520, 600}, {515, -600}, {1499, 599}}, 515},
        {"all ranges, the peak read again from the middle range", 0, 2, {{900, 1500}, {50, 1500}}, 50},
    };
    for (const Case& c : cases) {
        const harlo_ini ini = calibration(c.currentRanges == 0 ? 0 : 2, c.currentRanges == 0 ? 4 : 6);
        const scan_settings settings = makeScanSettings(ini, c.currentRanges, 16, 10);
        const int channels = ini.channels;
        std::vector<int16_t> data(static_cast<std::size_t>(kLong) * channels);
        for (int k = 0; k < kLong; ++k)
            for (int ch = 0; ch < channels; ++ch)
                data[k * channels + ch] = settings.offset[ch] + (ch == 1 ? 1200 : 20) * (k % 2);
        const int zero = c.currentRanges == 0 ? settings.offset[c.position] : settings.offset[settings.fixedRange()];
        for (int k = 0; k < kLong; ++k)
            data[k * channels + c.position] = static_cast<int16_t>(zero + (k % 3) - 1);
        for (const auto& [scan, value] : c.peaks)
            data[scan * channels + c.position] = static_cast<int16_t>(zero + value);
        std::vector<int16_t> v(kLong), i(kLong);
        channel_info info;
        extract_phase_channels(data, kLong, 0, settings, v, i, info);
        EXPECT_EQ(info.peak_index, c.peakIndex) << c.what;
    }
}

// The whole of a block read for every phase at once, against a plain
// reading of each channel computed here: every sample with its zero removed,
// held within 16 bits as a converter holds its codes (never wrapped round to
// the other sign), exact 64-bit sums, the range chosen, and the current's
// peak, held within 16 bits too, and its first scan.
class BlockChannels : public ::testing::Test {
protected:
    struct Layout {
        const char* what;
        int phases;
        int channels;
        int channelsPerPhase;
        int currentRanges;
        int16_t maxRange[3];
        int currentRange; // whose samples a long window's current holds
    };

    static scan_settings settingsOf(const Layout& layout, const int16_t (&zeros)[12])
    {
        scan_settings settings;
        settings.channels = layout.channels;
        settings.channelsPerPhase = layout.channelsPerPhase;
        settings.currentRanges = layout.currentRanges;
        for (int r = 0; r < 3; ++r)
            settings.maxRange[r] = layout.maxRange[r];
        for (int c = 0; c < 12; ++c)
            settings.offset[c] = zeros[c];
        settings.minPeak = 10;
        return settings;
    }

    // Where a phase's voltage (range 0) and current ranges lie in the scan.
    static int positionOf(const Layout& layout, int phase, int range)
    {
        if (layout.currentRanges == 0)
            return layout.channelsPerPhase * phase + range;
        return 2 * phase + (range == 0 ? 0 : 1);
    }

    // Samples of one channel: a fixed seed's values over the whole range,
    // with saturated stretches at either end, or values within +-range of
    // the zero.
    static void fill(std::vector<int16_t>& data, int channels, int position, int16_t zero, int range,
                     std::mt19937& random)
    {
        const int scans = static_cast<int>(data.size()) / channels;
        std::uniform_int_distribution<int> whole(-32768, 32767);
        std::uniform_int_distribution<int> near(-range, range);
        for (int k = 0; k < scans; ++k) {
            int value = range == 0 ? whole(random) : zero + near(random);
            if (range == 0 && k % 97 < 9)
                value = (k / 97) % 2 == 0 ? 32767 : -32768;
            data[static_cast<std::size_t>(k * channels + position)] = static_cast<int16_t>(value);
        }
    }

    static window_sums plainSums(const std::vector<int16_t>& v, const std::vector<int16_t>& i)
    {
        window_sums sums;
        for (std::size_t k = 0; k < v.size(); ++k) {
            sums.voltageSquares += int64_t{v[k]} * v[k];
            sums.voltageSum += v[k];
            sums.currentSquares += int64_t{i[k]} * i[k];
            sums.currentSum += i[k];
            sums.product += int64_t{v[k]} * i[k];
        }
        return sums;
    }

    // Reads the block of n scans and compares every phase with the plain
    // reading; gives the range each phase's current was read from.
    static std::vector<int> expectPlainReading(const Layout& layout, const scan_settings& settings,
                                               const std::vector<int16_t>& data, int32_t n)
    {
        std::vector<std::vector<int16_t>> buffers(static_cast<std::size_t>(2 * layout.phases),
                                                  std::vector<int16_t>(static_cast<std::size_t>(n)));
        std::vector<phase_channels> phases(static_cast<std::size_t>(layout.phases));
        for (int p = 0; p < layout.phases; ++p) {
            phases[p].phase = p;
            phases[p].v = buffers[2 * p];
            phases[p].i = buffers[2 * p + 1];
        }
        extract_block_channels(data, n, settings, phases);

        std::vector<int> ranges;
        for (int p = 0; p < layout.phases; ++p) {
            SCOPED_TRACE("phase " + std::to_string(p));
            auto rawOf = [&](int k, int range) {
                return int32_t{data[static_cast<std::size_t>(k * layout.channels + positionOf(layout, p, range))]};
            };
            auto zeroOf = [&](int range) { return settings.offset[layout.channelsPerPhase * p + range]; };
            auto channel = [&](int range) {
                std::vector<int16_t> samples(static_cast<std::size_t>(n));
                for (int k = 0; k < n; ++k)
                    samples[k] = static_cast<int16_t>(std::clamp(rawOf(k, range) - zeroOf(range), -32768, 32767));
                return samples;
            };
            // A range's peak from its raw samples less the zero, unwrapped,
            // and its first scan.
            auto peakOf = [&](int range) {
                std::pair<int32_t, int32_t> peak{0, 0};
                for (int k = 0; k < n; ++k) {
                    const int32_t magnitude = std::abs(rawOf(k, range) - zeroOf(range));
                    if (magnitude > peak.first)
                        peak = {magnitude, k};
                }
                return peak;
            };
            // The lowest range whose peak stays below its maximum; past
            // them all, the last range's samples and peak.
            int currentRange = layout.currentRanges == 0 ? 1 : layout.currentRanges;
            int peakRange = currentRange;
            int16_t result = EXTRACT_NORMAL;
            if (layout.currentRanges == 0) {
                const int ranges = std::min(3, layout.channels - 1 - layout.channelsPerPhase * p);
                peakRange = 0;
                for (int r = 1; r <= ranges && peakRange == 0; ++r)
                    if (peakOf(r).first < layout.maxRange[r - 1])
                        currentRange = peakRange = r;
                if (peakRange == 0) {
                    currentRange = peakRange = ranges;
                    result = EXTRACT_OVER_RANGE;
                }
            } else if (peakOf(currentRange).first > layout.maxRange[currentRange - 1]) {
                result = EXTRACT_OVER_RANGE;
            }
            const auto [peak, peakIndex] = peakOf(peakRange);
            if (peak < settings.minPeak)
                result = EXTRACT_TOO_WEAK;
            ranges.push_back(currentRange);

            const std::vector<int16_t> v = channel(0);
            const std::vector<int16_t> i = channel(currentRange);
            EXPECT_TRUE(std::equal(v.begin(), v.end(), phases[p].v.begin()));
            EXPECT_TRUE(std::equal(i.begin(), i.end(), phases[p].i.begin()));
            const window_sums expected = plainSums(v, i);
            EXPECT_EQ(phases[p].sums.voltageSquares, expected.voltageSquares);
            EXPECT_EQ(phases[p].sums.voltageSum, expected.voltageSum);
            EXPECT_EQ(phases[p].sums.currentSquares, expected.currentSquares);
            EXPECT_EQ(phases[p].sums.currentSum, expected.currentSum);
            EXPECT_EQ(phases[p].sums.product, expected.product);
            EXPECT_EQ(phases[p].result, result);
            EXPECT_EQ(phases[p].info.range, currentRange);
            EXPECT_EQ(phases[p].info.peak, std::min(peak, 32767));
            EXPECT_EQ(phases[p].info.peak_index, peakIndex);
            bool clipped = false;
            for (int k = 0; k < n; ++k)
                clipped = clipped || rawOf(k, currentRange) == -32768 || rawOf(k, currentRange) == 32767;
            EXPECT_EQ(phases[p].clipped, clipped);
        }
        return ranges;
    }
};

// The samples span the whole converter range, with stretches saturated at
// either end, and the zeros lie at the range's ends too, so that removing
// them passes the ends of 16 bits; windows end inside and at the end of the
// runs the block is read in.
TEST_F(BlockChannels, EverySampleAndSumIsExactOverTheWholeRange)
{
    const Layout layouts[] = {
        {"three phases, all ranges, all saturated", 3, 12, 4, 0, {1000, 2000, 3000}, 3},
        {"three phases, all ranges, middle fits", 3, 12, 4, 0, {100, 32767, 32767}, 2},
        {"three phases in a wider scan", 3, 14, 4, 0, {1000, 2000, 3000}, 3},
        {"three phases, high range only", 3, 6, 4, 3, {1000, 2000, 3000}, 3},
        {"one phase, all ranges", 1, 4, 4, 0, {1000, 2000, 3000}, 3},
        {"one phase on three channels", 1, 3, 3, 0, {1000, 2000, 3000}, 2},
    };
    const int16_t zeros[] = {-32768, 32767, -1, 0, 30000, -30000, 1, 12345, -32767, 32766, 77, -20000};
    for (const Layout& layout : layouts) {
        for (const int32_t n : {1, 255, 256, 1000, 6144}) {
            SCOPED_TRACE(std::string(layout.what) + ", " + std::to_string(n) + " scans");
            int16_t shiftedZeros[12];
            for (int c = 0; c < 12; ++c)
                shiftedZeros[c] = zeros[(c + n) % 12];
            const scan_settings settings = settingsOf(layout, shiftedZeros);
            std::mt19937 random(static_cast<unsigned>(n + layout.channels));
            std::vector<int16_t> data(static_cast<std::size_t>(n) * layout.channels);
            for (int c = 0; c < layout.channels; ++c)
                fill(data, layout.channels, c, 0, 0, random);
            if (layout.currentRange == 2)
                for (int p = 0; p < layout.phases; ++p)
                    fill(data, layout.channels, positionOf(layout, p, 2),
                         settings.offset[layout.channelsPerPhase * p + 2], 32000, random);
            const std::vector<int> ranges = expectPlainReading(layout, settings, data, n);
            if (n >= 1000) {
                for (const int range : ranges)
                    EXPECT_EQ(range, layout.currentRange);
            }
        }
    }
}

// Whole windows of one value in every channel: the largest squares and
// products a sum can meet, each run of scans full of them.
TEST_F(BlockChannels, WindowsOfTheExtremeValuesSumExactly)
{
    const Layout layouts[] = {
        {"three phases, all ranges", 3, 12, 4, 0, {1000, 2000, 3000}, 1},
        {"three phases, low range only", 3, 6, 4, 1, {1000, 2000, 3000}, 1},
        {"one phase, all ranges", 1, 4, 4, 0, {1000, 2000, 3000}, 1},
    };
    struct Values {
        const char* what;
        int16_t voltage, current, zero;
    };
    const Values values[] = {
        {"both at the lowest", -32768, -32768, 0},
        {"both at the highest", 32767, 32767, 0},
        {"voltage lowest, current highest", -32768, 32767, 0},
        {"voltage highest, current lowest", 32767, -32768, 0},
        {"the zero takes both past the lowest", -32768, -32768, 1},
        {"the zero takes both past the highest", 32767, 32767, -1},
        {"voltage lowest, current -1", -32768, -1, 0},
        {"voltage past the highest, current 255", 32767, 254, -1},
    };
    for (const Layout& layout : layouts) {
        for (const Values& value : values) {
            SCOPED_TRACE(std::string(layout.what) + ", " + value.what);
            int16_t zeros[12];
            std::fill(std::begin(zeros), std::end(zeros), value.zero);
            const scan_settings settings = settingsOf(layout, zeros);
            constexpr int32_t n = 6144;
            std::vector<int16_t> data(static_cast<std::size_t>(n) * layout.channels, value.current);
            for (int p = 0; p < layout.phases; ++p)
                for (int k = 0; k < n; ++k)
                    data[static_cast<std::size_t>(k * layout.channels + positionOf(layout, p, 0))] = value.voltage;
            expectPlainReading(layout, settings, data, n);
        }
    }
}

TEST(ScanSettings, RefuseARangeChoiceThatNamesNoRangeOrAScanTooNarrowForItsPhases)
{
    // A choice names the range it reads, in every window: 1, 2 or 3, the
    // high range of one phase in 10-cycle windows too; 4 names none. A phase
    // reads its voltage and its ranges from 4p on, or its voltage and one
    // current (2p, 2p + 1): a scan must hold at least a voltage and a
    // current of every phase.
    struct Case { int loadType; int channels; int curChan; int code; bool usable; };
    const Case cases[] = {{0, 4, 0, 10, true},   {0, 4, 1, 10, true},  {0, 4, 2, 12, true},  {0, 2, 3, 10, true},
                          {0, 4, 3, 16, true},   {2, 6, 3, 10, true},  {0, 4, 4, 10, false}, {0, 3, 0, 10, true},
                          {0, 2, 1, 16, true},   {0, 1, 1, 16, false}, {0, 1, 0, 16, false}, {2, 12, 0, 16, true},
                          {2, 9, 0, 16, false},  {2, 5, 1, 16, false}, {0, 0, 1, 16, false}};
    for (const Case& c : cases) {
        const harlo_ini ini = calibration(c.loadType, c.channels);
        const int highestPhase = c.loadType > 0 ? 2 : 0;
        EXPECT_EQ(scanSettingsUsable(makeScanSettings(ini, c.curChan, c.code, 10), highestPhase), c.usable)
            << c.loadType << " " << c.channels << " " << c.curChan << " " << c.code;
    }
}

} // namespace
} // namespace harlo
