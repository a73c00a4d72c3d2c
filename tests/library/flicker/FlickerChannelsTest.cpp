#include "ConverterNoise.h"
#include "FlickerChannels.h"
#include "HalfCycleRms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace harlo {
namespace {

std::vector<int16_t> sine(std::size_t n, double samplesPerCycle, double amplitude, double phaseDegrees)
{
    std::vector<int16_t> samples(n);
    for (std::size_t k = 0; k < n; ++k)
        samples[k] = static_cast<int16_t>(std::lround(
            amplitude * std::sin(2.0 * std::numbers::pi * k / samplesPerCycle + phaseDegrees * std::numbers::pi / 180.0)));
    return samples;
}

std::vector<std::int32_t> halfCycleCounts(const std::vector<int16_t>& voltage, int nhalf, int halfCycles)
{
    std::vector<HalfCycleSums> sums(static_cast<std::size_t>(halfCycles));
    sumHalfCycles(voltage, std::vector<int16_t>(voltage.size(), 0), nhalf, sums);
    std::vector<std::int32_t> counts;
    for (const HalfCycleSums& s : sums)
        counts.push_back(s.count);
    return counts;
}

TEST(HalfCycles, BlockFromAZeroCrossingSplitsAtEveryCrossing)
{
    for (const int nhalf : {100, 80}) {
        const auto counts = halfCycleCounts(sine(static_cast<std::size_t>(100 * nhalf), 2.0 * nhalf, 10000, 0), nhalf, 100);
        for (std::size_t s = 0; s < counts.size(); ++s)
            EXPECT_EQ(counts[s], nhalf) << "half-cycle " << s;
    }
}

TEST(HalfCycles, BordersStayApartUntilACrossingFallsOnOne)
{
    // A block starting at 45 degrees: its first crossing lies 75 samples in,
    // away from the border at 100, so borders keep 100 samples apart.
    const auto counts = halfCycleCounts(sine(10000, 200.0, 10000, 45.0), 100, 100);
    for (std::size_t s = 0; s + 1 < counts.size(); ++s)
        EXPECT_EQ(counts[s], 100) << s;
    // A signal slightly slower than the sampling: the borders wait for the
    // crossings, one sample late at most.
    const auto slow = halfCycleCounts(sine(10000, 200.4, 10000, 0.0), 100, 99);
    for (std::size_t s = 0; s < slow.size(); ++s)
        EXPECT_GE(slow[s], 100) << s;
    int longer = 0;
    for (const std::int32_t count : slow) {
        EXPECT_LE(count, 101);
        longer += count == 101;
    }
    EXPECT_GT(longer, 0);
}

// The half-cycle lengths as the border rule states it, sample by sample:
// counting from the last border, sample k opens the next half-cycle a
// sample early on a crossing the next sample does not also show, on time
// unless only the next one shows a crossing, and one sample late at most.
std::vector<std::int32_t> countsByTheRule(const std::vector<int16_t>& v, int nhalf, int halfCycles)
{
    auto crossingAt = [&](std::size_t k) {
        return (v[k - 1] < 0 && v[k] >= 0 && v[k + 1] > 0) || (v[k - 1] > 0 && v[k] <= 0 && v[k + 1] < 0);
    };
    std::vector<std::int32_t> counts;
    std::size_t start = 0;
    int count = 0;
    for (std::size_t k = 1; k + 3 <= v.size() && counts.size() < static_cast<std::size_t>(halfCycles); ++k) {
        ++count;
        const bool now = crossingAt(k);
        const bool next = crossingAt(k + 1);
        if ((count == nhalf - 1 && now && !next) || (count == nhalf && (now || !next)) || count > nhalf) {
            counts.push_back(static_cast<std::int32_t>(k - start));
            start = k;
            count = 0;
        }
    }
    if (counts.size() < static_cast<std::size_t>(halfCycles))
        counts.push_back(static_cast<std::int32_t>(v.size() - start));
    counts.resize(static_cast<std::size_t>(halfCycles), 0);
    return counts;
}

TEST(HalfCycles, BordersOfANoisyWaveFollowTheRuleSampleBySample)
{
    // Noise crossing zero near every border, and short half-cycles, test
    // each of the rule's cases many times.
    std::uint32_t seed = 12345;
    auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>(seed >> 24) - 128;
    };
    for (const int nhalf : {1, 2, 3, 5, 100}) {
        std::vector<int16_t> v = sine(static_cast<std::size_t>(60 * nhalf + 7), 2.0 * nhalf + 0.3, 400, 10.0);
        for (int16_t& x : v)
            x = static_cast<int16_t>(x + noise());
        EXPECT_EQ(halfCycleCounts(v, nhalf, 50), countsByTheRule(v, nhalf, 50)) << nhalf;
    }
}

// One-second blocks whose half-cycles hold a fraction of a sample: the
// Exacq's 10000 S/s at 60 Hz, DATAQ's 12003 S/s at 60 Hz and 10006 S/s at
// 50 Hz, the DAQCard-700's 3333 S/s a channel at 50 Hz.
// A steady sine reads the same in every half-cycle to `sineTolerance`: the
// bend of the squares between two samples grows as the samples thin out.
struct FractionalBlock {
    int samples;
    int halfCycles;
    double sineTolerance;
};
constexpr FractionalBlock kFractionalBlocks[] = {
    {10000, 120, 2e-5}, {12003, 120, 2e-5}, {10006, 100, 2e-5}, {3333, 100, 1e-4}};

TEST(HalfCycles, WithAFractionEachTakeTheirShareOfTheBlock)
{
    // A steady level fills every half-cycle, the first and last too, with
    // exactly its value; the samples are shared out one centre at a time.
    for (const FractionalBlock& b : kFractionalBlocks) {
        const double length = static_cast<double>(b.samples) / b.halfCycles;
        const std::vector<int16_t> level(static_cast<std::size_t>(b.samples), 1000);
        std::vector<HalfCycleSums> sums(static_cast<std::size_t>(b.halfCycles));
        sumHalfCycles(level, level, length, sums);
        std::int32_t samples = 0;
        for (std::size_t s = 0; s < sums.size(); ++s) {
            EXPECT_NEAR(halfCycleRms(sums[s].voltageSquares, length, 1.0), 1000.0, 1e-9) << b.samples << " " << s;
            EXPECT_NEAR(halfCycleRms(sums[s].currentSquares, length, 1.0), 1000.0, 1e-9) << b.samples << " " << s;
            EXPECT_GE(sums[s].count, static_cast<std::int32_t>(std::floor(length))) << b.samples << " " << s;
            EXPECT_LE(sums[s].count, static_cast<std::int32_t>(std::ceil(length))) << b.samples << " " << s;
            samples += sums[s].count;
        }
        EXPECT_EQ(samples, b.samples);
        RunningTotals totals;
        totals.add(level, level);
        EXPECT_EQ(totals.count, b.samples);
    }
}

TEST(HalfCycles, WithAFractionReadASineAlikeWhereverTheBordersFall)
{
    // A sine of the block's own half-cycle length, at several starting
    // angles: every half-cycle reads amplitude / sqrt 2, far finer than the
    // steady-state tolerance of 0.2 %.
    constexpr double amplitude = 16000.0;
    for (const FractionalBlock& b : kFractionalBlocks) {
        const double length = static_cast<double>(b.samples) / b.halfCycles;
        for (const double degrees : {0.0, 37.0, 90.0, 211.0}) {
            const auto voltage = sine(static_cast<std::size_t>(b.samples), 2.0 * length, amplitude, degrees);
            std::vector<HalfCycleSums> sums(static_cast<std::size_t>(b.halfCycles));
            sumHalfCycles(voltage, voltage, length, sums);
            for (std::size_t s = 0; s < sums.size(); ++s)
                EXPECT_NEAR(halfCycleRms(sums[s].voltageSquares, length, 1.0) / (amplitude / std::sqrt(2.0)), 1.0,
                            b.sineTolerance)
                    << b.samples << " samples, " << degrees << " degrees, half-cycle " << s;
        }
    }
}

// The supply goes for a while and comes back at another point of its wave
// (a source that starts its output anew): the half-cycles keep their length
// through the gap, and the first crossing with the signal on both sides
// after it opens a half-cycle wherever it falls, so that every half-cycle
// from there on begins on a crossing, as before the gap. A level of 0 keeps
// the half-cycles a length apart however the wave came back.
TEST(HalfCycles, FollowTheCrossingsAgainOnceTheSignalIsBack)
{
    constexpr int nhalf = 100;
    for (const int shift : {1, 23, 50, 77, 99}) {
        SCOPED_TRACE(shift);
        std::vector<int16_t> voltage = sine(10000, 2.0 * nhalf, 10000, 0);
        const std::vector<int16_t> back = sine(10000, 2.0 * nhalf, 10000, 360.0 * shift / (2.0 * nhalf));
        constexpr std::size_t gapFrom = 3010, gapTo = 3560;
        std::fill(voltage.begin() + gapFrom, voltage.begin() + gapTo, int16_t(0));
        std::copy(back.begin() + gapTo, back.end(), voltage.begin() + gapTo);
        auto startsOnACrossing = [&](std::size_t k) { return (voltage[k - 1] < 0) != (voltage[k] < 0) || voltage[k] == 0; };
        for (const std::int32_t level : {0, 100}) {
            std::vector<HalfCycleSums> sums(100);
            sumHalfCycles(voltage, voltage, nhalf, sums, level);
            std::size_t start = 0;
            int offCrossing = 0;
            for (const HalfCycleSums& half : sums) {
                if (start > gapTo + 2 * nhalf && !startsOnACrossing(start))
                    ++offCrossing;
                start += static_cast<std::size_t>(half.count);
            }
            if (level > 0) {
                EXPECT_EQ(offCrossing, 0) << "every half-cycle after the gap begins on a crossing";
            } else if (shift > 1 && shift < nhalf - 1) {
                // (A crossing a sample off the border is taken in any case.)
                EXPECT_GT(offCrossing, 0) << "without a level the half-cycles keep their length";
            }
        }
    }
}

// The converter's noise goes on while the supply is off (the converter reads
// its zero), and the supply comes back at another point of its wave, its
// first crossing a sample or a few before or after a border of the gap: the
// half-cycles of the gap keep their length whatever the noise crossed zero
// in them, none is counted twice (the border a moment before the signal's
// first crossing moves to it), and every half-cycle after the gap begins on
// a crossing, within the sample the noise moves it by.
TEST(HalfCycles, NoiseInAGapKeepsItsHalfCyclesAndNoneIsCountedTwice)
{
    constexpr int nhalf = 100;
    for (const int shift : {1, 3, 23, 77, 97, 99})
    for (const double points : {0.0, 30.0}) {
        SCOPED_TRACE(::testing::Message() << "back " << shift << " samples on, noise " << points);
        const sim::ConverterNoise noise{points, 20261218};
        std::vector<int16_t> voltage = sine(10000, 2.0 * nhalf, 10000, 0);
        const std::vector<int16_t> back = sine(10000, 2.0 * nhalf, 10000, 360.0 * shift / (2.0 * nhalf));
        constexpr std::size_t gapFrom = 3010, gapTo = 3560;
        std::fill(voltage.begin() + gapFrom, voltage.begin() + gapTo, int16_t(0));
        std::copy(back.begin() + gapTo, back.end(), voltage.begin() + gapTo);
        for (std::size_t k = 0; k < voltage.size(); ++k)
            voltage[k] = static_cast<int16_t>(std::lround(voltage[k] + noise.points(k)));
        std::vector<HalfCycleSums> sums(100);
        sumHalfCycles(voltage, voltage, nhalf, sums, 100);
        std::size_t start = 0;
        for (std::size_t s = 0; s < sums.size(); ++s) {
            const std::size_t end = start + static_cast<std::size_t>(sums[s].count);
            if (start >= gapFrom + nhalf && end <= gapTo) {
                EXPECT_EQ(sums[s].count, nhalf) << "half-cycle " << s << " in the gap";
            }
            if (s + 1 < sums.size()) {
                EXPECT_GE(sums[s].count, nhalf / 2) << "half-cycle " << s;
            }
            // The noise moves a crossing by a sample.
            auto signChangesAt = [&](std::size_t k) { return (voltage[k - 1] < 0) != (voltage[k] < 0); };
            if (start > gapTo + 2 * nhalf && end < voltage.size()) {
                EXPECT_TRUE(signChangesAt(start - 1) || signChangesAt(start) || signChangesAt(start + 1))
                    << "half-cycle " << s << " at " << start;
            }
            start = end;
        }
    }
}

// A supply whose frequency lies off the half-cycle's length never loses
// its signal: its half-cycles are those it had without a level.
TEST(HalfCycles, ASignalOffItsFrequencyKeepsItsHalfCycles)
{
    for (const double samplesPerCycle : {196.0, 204.5}) {
        const auto voltage = sine(10000, samplesPerCycle, 10000, 0);
        std::vector<HalfCycleSums> withLevel(100), without(100);
        sumHalfCycles(voltage, voltage, 100, withLevel, 100);
        sumHalfCycles(voltage, voltage, 100, without);
        for (std::size_t s = 0; s < withLevel.size(); ++s) {
            EXPECT_EQ(withLevel[s].count, without[s].count) << samplesPerCycle << ", half-cycle " << s;
            EXPECT_EQ(withLevel[s].voltageSquares, without[s].voltageSquares) << samplesPerCycle << ", half-cycle " << s;
        }
    }
}

TEST(HalfCycles, WithAFractionBeyondAShortBlockStayEmpty)
{
    // A block shorter than the layout's second: the half-cycles past its
    // end hold nothing.
    const std::vector<int16_t> level(5000, 1000);
    std::vector<HalfCycleSums> sums(120);
    sumHalfCycles(level, level, 10000.0 / 120, sums);
    EXPECT_NEAR(halfCycleRms(sums[10].voltageSquares, 10000.0 / 120, 1.0), 1000.0, 1e-9);
    EXPECT_EQ(sums[60].voltageSquares, 0.0);
    EXPECT_EQ(sums[119].count, 0);
}

TEST(HalfCycles, RmsOverTheNominalLengthAndTheReferenceOverEverything)
{
    const auto voltage = sine(10000, 200.0, 10000, 0);
    std::vector<HalfCycleSums> sums(100);
    sumHalfCycles(voltage, voltage, 100, sums);
    RunningTotals totals;
    totals.add(voltage, voltage);
    EXPECT_NEAR(halfCycleRms(sums[7].voltageSquares, 100, 0.02), 0.02 * 10000 / std::sqrt(2.0), 0.02);
    EXPECT_NEAR(0.02 * totals.voltageAcRms(), 0.02 * 10000 / std::sqrt(2.0), 0.01);
    EXPECT_EQ(totals.count, 10000.0);
}

TEST(FlickerChannels, PositionsOfTheScan)
{
    struct Case {
        int phase, curChan, channels, phases;
        int current, range;
    };
    const Case cases[] = {
        {0, 0, 3, 1, 2, 2},  // one phase, all ranges: middle range at 2
        {0, 1, 3, 1, 1, 1},  // one range: at 1, the range it names
        {0, 2, 3, 1, 1, 2},
        {0, 3, 3, 1, 1, 3},
        {0, 0, 1, 1, -1, 2}, // a voltage-only scan
        {0, 0, 3, 3, -1, 2}, // position 2 is phase C's voltage
        {1, 0, 3, 3, -1, 2},
        {1, 2, 12, 3, 3, 2},
    };
    for (const Case& c : cases) {
        const PhaseChannels channels = flickerPhaseChannels(c.phase, c.curChan, c.channels, c.phases);
        EXPECT_EQ(channels.voltagePosition, c.phase);
        EXPECT_EQ(channels.currentPosition, c.current) << c.phase << " " << c.curChan << " " << c.channels;
        EXPECT_EQ(channels.currentRange, c.range);
        EXPECT_EQ(channels.currentCalibration(), 4 * c.phase + c.range);
    }
}

TEST(FlickerChannels, VoltageLosesItsDcInTheBlockToo)
{
    // Two channels: the voltage at 0 with a DC part of 100 counts.
    std::vector<int16_t> block;
    for (const int16_t v : sine(1000, 200.0, 5000, 0)) {
        block.push_back(static_cast<int16_t>(v + 100));
        block.push_back(7);
    }
    std::vector<int16_t> voltage(1000);
    ChannelPeak peak;
    EXPECT_NEAR(extractVoltageChannel(block, 2, 0, voltage, peak), 100.0f, 0.01f);
    EXPECT_EQ(voltage[50], 5000);
    EXPECT_EQ(block[100], voltage[50]);
    EXPECT_EQ(block[101], 7);
    EXPECT_EQ(peak.peak, 5000);
    EXPECT_EQ(peak.position, 50); // the first of equal peaks

    std::vector<int16_t> current(1000);
    extractCurrentChannel(block, 2, 1, 5, current, peak);
    EXPECT_EQ(current[3], 2);
    // Readings past the 16-bit range once their zero is taken off stop at
    // its ends; the first of them is the peak, its magnitude held to 32767.
    block[2 * 20 + 1] = -32768;
    block[2 * 30 + 1] = 32767;
    extractCurrentChannel(block, 2, 1, 5, current, peak);
    EXPECT_EQ(current[20], -32768);
    EXPECT_EQ(peak.peak, 32767);
    EXPECT_EQ(peak.position, 20);
    extractCurrentChannel(block, 2, 1, -5, current, peak);
    EXPECT_EQ(current[30], 32767);
    EXPECT_EQ(current[20], -32763);
    extractCurrentChannel(block, 2, -1, 5, current, peak);
    EXPECT_EQ(current[3], 0);
    EXPECT_EQ(peak.peak, 0);
}

// A voltage less its DC part stops at the ends of the 16-bit range, cut
// toward zero inside it, whichever end the extremes pass.
TEST(FlickerChannels, DcFreeVoltageStopsAtTheSixteenBitRange)
{
    struct Case {
        std::vector<int16_t> samples;
        std::vector<int16_t> dcFree;
    };
    const Case cases[] = {
        // mean 200
        {{100, 300}, {-100, 100}},
        // mean 16383.25: -49151.25 stops at -32768
        {{32767, 32767, 32767, -32768}, {16383, 16383, 16383, -32768}},
        // mean -16384.25: 49151.25 stops at 32767
        {{-32768, -32768, -32768, 32767}, {-16383, -16383, -16383, 32767}},
        // mean 16383: both ends just inside
        {{32767, -1}, {16384, -16384}},
    };
    for (const Case& c : cases) {
        // Two channels, the voltage at 1.
        std::vector<int16_t> block;
        for (const int16_t v : c.samples) {
            block.push_back(9);
            block.push_back(v);
        }
        std::vector<int16_t> voltage(c.samples.size());
        ChannelPeak peak;
        extractVoltageChannel(block, 2, 1, voltage, peak);
        EXPECT_EQ(voltage, c.dcFree) << c.samples[0];
        for (std::size_t k = 0; k < c.dcFree.size(); ++k) {
            EXPECT_EQ(block[2 * k + 1], c.dcFree[k]);
            EXPECT_EQ(block[2 * k], 9);
        }
    }
}

// A channel's peak is its largest magnitude wherever it lies in the block,
// and the first of equal ones, of either sign.
TEST(FlickerChannels, PeakIsTheFirstLargestMagnitude)
{
    struct Case {
        std::size_t first;  // where the peak lies
        std::size_t second; // an equal magnitude after it, of the other sign
    };
    const Case cases[] = {{0, 999}, {255, 256}, {256, 257}, {300, 900}, {511, 512}, {998, 999}};
    for (const Case& c : cases) {
        // One channel, a small wave with the two peaks on it.
        std::vector<int16_t> block(1000);
        for (std::size_t k = 0; k < block.size(); ++k)
            block[k] = static_cast<int16_t>(k % 7 == 0 ? -40 : 30);
        block[c.first] = 1200;
        block[c.second] = -1200;
        std::vector<int16_t> current(block.size());
        ChannelPeak peak;
        extractCurrentChannel(block, 1, 0, 0, current, peak);
        EXPECT_EQ(peak.peak, 1200) << c.first;
        EXPECT_EQ(peak.position, static_cast<std::int32_t>(c.first));
        // A larger one later wins.
        block[c.second] = -1201;
        extractCurrentChannel(block, 1, 0, 0, current, peak);
        EXPECT_EQ(peak.peak, 1201) << c.first;
        EXPECT_EQ(peak.position, static_cast<std::int32_t>(c.second));
    }
}

TEST(FlickerChannels, DisplayWindowAroundThePeak)
{
    std::vector<int16_t> src(1000);
    for (std::size_t k = 0; k < src.size(); ++k)
        src[k] = static_cast<int16_t>(k);
    struct Case {
        std::int32_t center;
        int first; // first sample shown
    };
    // 100 samples a cycle: one cycle before the peak, two before it in the
    // last cycle, from the peak in the first.
    const Case cases[] = {{500, 400}, {100, 0}, {899, 799}, {900, 700}, {950, 750}, {40, 40}, {99, 99}};
    for (const Case& c : cases) {
        std::vector<int16_t> dst(400, -1);
        cutDisplayWindow(src, c.center, 100, 1, dst);
        EXPECT_EQ(dst[0], c.first) << c.center;
        EXPECT_EQ(dst[199], c.first + 199) << c.center;
        EXPECT_EQ(dst[200], 0) << c.center; // two cycles, the rest zero
    }
    EXPECT_EQ(displaySign(src, 500), 1);
    std::vector<int16_t> negative = {3, -9, 2};
    EXPECT_EQ(displaySign(negative, 1), -1);
    std::vector<int16_t> dst(4);
    cutDisplayWindow(negative, 1, 1, -1, dst);
    EXPECT_EQ(dst[0], -3);
    EXPECT_EQ(dst[1], 9);
}

} // namespace
} // namespace harlo
