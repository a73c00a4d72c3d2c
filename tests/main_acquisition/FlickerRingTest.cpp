#include "FlickerRing.h"

#include "AcquisitionTesting.h"
#include "ConverterNoise.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace harlo {
namespace {

// `seconds` of a sine of `frequency` on every one of `channels` channels,
// interleaved by scan, from scan `first` of a wave that starts 0.3 periods in.
std::vector<int16_t> sine(double frequency, double rate, double seconds, int channels = 1, int first = 0)
{
    std::vector<int16_t> read;
    const int scans = int(std::lround(rate * seconds));
    for (int i = first; i < first + scans; ++i)
        for (int j = 0; j < channels; ++j)
            read.push_back(
                int16_t(std::lround(12000 * std::sin(2 * std::numbers::pi * (frequency * i / rate + 0.3 + 0.1 * j)))));
    return read;
}

class FlickerRingTest : public testing::AcquisitionTest {
protected:
    // A small ring keeps the test light; positions are taken modulo it.
    FlickerRing ring {200000};
};

// One second of half periods from a confirmed crossing, at every mains
// frequency: the rate of the NI-DAQmx cards gives 100 samples per half
// period, and a block holds 2 f of them.
TEST_F(FlickerRingTest, CutsOneSecondBlocksOnConfirmedCrossings)
{
    for (const float f : {50.0f, 60.0f}) {
        SCOPED_TRACE(f);
        const float rate = 200 * f;
        ring.configure({1, f, rate, true, false});
        ring.FlickerRingReset = -1;
        const std::vector<int16_t> read = sine(f, rate, 1.01);
        std::vector<int16_t> block(read.size() + 1);
        const int32_t written = ring.CheckSignalFrequency(read, int32_t(read.size()), block);

        EXPECT_NEAR(written, rate, 1) << "2 f half periods of 100 samples";
        EXPECT_EQ(ring.FlickerRingReset, 0);
        // The block starts on the crossing and ends where the next one begins.
        const int32_t start = ring.CrossingPos[0];
        EXPECT_GT(start, 0);
        EXPECT_LT(start, 100);
        EXPECT_LE(std::abs(block[0]), 12000 * std::sin(std::numbers::pi / 100) + 1);
        EXPECT_EQ(ring.FlickerReadPos[0], start + written);
        EXPECT_EQ(block[std::size_t(written - 1)], read[std::size_t(start + written - 1)]);

        // The next read goes on from there.
        const std::vector<int16_t> next = sine(f, rate, 1.01, 1, int32_t(read.size()));
        EXPECT_NEAR(ring.CheckSignalFrequency(next, int32_t(next.size()), block), rate, 1);
        EXPECT_EQ(ring.CrossingPos[0], start + written);
    }
}

// A new test starts from emptied rings. Here the second test's first read
// holds only half a second, which the block takes from its crossing on: the
// last samples it takes lie beyond the newest sample read, and must be
// nothing, not the samples the earlier test left in the ring.
TEST_F(FlickerRingTest, ANewTestSeesNoSampleOfTheTestBefore)
{
    ring.configure({1, 50.0f, 10000.0f, true, false});
    ring.FlickerRingReset = -1;
    const std::vector<int16_t> earlier = sine(50, 10000, 1.01);
    std::vector<int16_t> block(earlier.size() + 1);
    ring.CheckSignalFrequency(earlier, int32_t(earlier.size()), block);

    ring.FlickerRingReset = -1;
    const std::vector<int16_t> read = sine(50, 10000, 0.5);
    std::fill(block.begin(), block.end(), int16_t(0));
    ring.CheckSignalFrequency(read, int32_t(read.size()), block);
    const int32_t start = ring.CrossingPos[0];
    ASSERT_GT(start, 0);
    ASSERT_LT(start, 100);
    EXPECT_EQ(block[0], read[std::size_t(start)]);
    const int32_t fromRead = int32_t(read.size()) - start;
    EXPECT_EQ(block[std::size_t(fromRead - 1)], read.back());
    for (int32_t n = fromRead; n < int32_t(read.size()); ++n)
        EXPECT_EQ(block[std::size_t(n)], 0) << "sample " << n << " of the block";
}

// The voltage goes off after the first second of a test whose wave began on
// a crossing at the ring's start. The flat read that follows holds no
// crossing: its block starts at the read position and is flat, not the
// test's first second cut again from the crossing at the ring's start.
TEST_F(FlickerRingTest, AFlatReadIsCutAtTheReadPositionNotOnOldSamples)
{
    ring.configure({1, 50.0f, 10000.0f, true, false});
    ring.FlickerRingReset = -1;
    std::vector<int16_t> read;
    for (int i = 0; i < 10100; ++i)
        read.push_back(int16_t(std::lround(12000 * std::sin(2 * std::numbers::pi * 50 * i / 10000))));
    std::vector<int16_t> block(read.size() + 1);
    ASSERT_EQ(ring.CheckSignalFrequency(read, int32_t(read.size()), block), 10000);
    const int32_t readPosition = ring.FlickerReadPos[0];
    ASSERT_EQ(readPosition, 10100) << "the block ran from the crossing at 100 to the end of the read";

    const std::vector<int16_t> flat(read.size(), 0);
    const int32_t written = ring.CheckSignalFrequency(flat, int32_t(flat.size()), block);
    EXPECT_EQ(ring.CrossingPos[0], readPosition);
    ASSERT_EQ(written, 10000) << "one second's worth when no half period can be counted";
    EXPECT_EQ(std::count(block.begin(), block.begin() + written, int16_t(0)), written);
}

// The voltage comes back 0.6 s into a read after a second without it: the
// first crossing lies too late in the read for a whole block after it. The
// block starts at the read position, so that no block takes a sample the
// card has not delivered, and the blocks after it start on crossings and
// hold the signal to their last sample, as before the gap.
TEST_F(FlickerRingTest, ASignalBackLateInAReadCutsNoBlockPastTheNewestSample)
{
    ring.configure({1, 50.0f, 10000.0f, true, false});
    ring.FlickerRingReset = -1;
    std::vector<int16_t> block(10101);
    int32_t scansRead = 0;
    auto cut = [&](std::vector<int16_t> read) {
        scansRead += int32_t(read.size());
        std::fill(block.begin(), block.end(), int16_t(0));
        const int32_t written = ring.CheckSignalFrequency(read, int32_t(read.size()), block);
        EXPECT_LE(ring.FlickerReadPos[0], scansRead) << "the next block starts at a sample delivered";
        return written;
    };
    ASSERT_EQ(cut(sine(50, 10000, 1.01)), 10000);
    const int32_t gapStart = ring.FlickerReadPos[0];
    ASSERT_EQ(cut(std::vector<int16_t>(10100, 0)), 10000);

    std::vector<int16_t> back(6000, 0);
    const std::vector<int16_t> signal = sine(50, 10000, 0.41, 1, scansRead + 6000);
    back.insert(back.end(), signal.begin(), signal.end());
    ASSERT_EQ(cut(back), 10000);
    EXPECT_EQ(ring.CrossingPos[0], gapStart + 10000) << "no crossing leaves room for a block: the read position";

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const int32_t written = cut(sine(50, 10000, 1.01, 1, scansRead));
        EXPECT_NEAR(written, 10000, 1);
        EXPECT_LE(std::abs(block[0]), 12000 * std::sin(std::numbers::pi / 100) + 1) << "on a crossing";
        const auto quiet = std::count(block.begin() + written - 100, block.begin() + written, int16_t(0));
        EXPECT_LE(quiet, 2) << "the block's last half period holds the signal";
    }
}

// A supply that moves off its frequency during a test (here by 2 %) has
// its signal in every half period, on time or not: its blocks keep their
// second, as the half periods are counted on, and each starts where the one
// before ended.
TEST_F(FlickerRingTest, ASupplyOffItsFrequencyKeepsItsBlocksASecondLong)
{
    for (const double f : {49.0, 51.0}) {
        SCOPED_TRACE(f);
        ring.configure({1, 50.0f, 10000.0f, true, false});
        ring.FlickerRingReset = -1;
        double phase = 0.3;
        // A read of 1.01 s, the wave going on from where the last ended.
        auto read = [&phase](double hertz) {
            std::vector<int16_t> samples;
            for (int i = 0; i < 10100; ++i, phase += hertz / 10000)
                samples.push_back(int16_t(std::lround(12000 * std::sin(2 * std::numbers::pi * phase))));
            return samples;
        };
        std::vector<int16_t> block(10101);
        const std::vector<int16_t> first = read(50.0);
        ASSERT_EQ(ring.CheckSignalFrequency(first, int32_t(first.size()), block), 10000);
        for (int b = 2; b <= 5; ++b) {
            const std::vector<int16_t> next = read(f);
            const int32_t end = ring.FlickerReadPos[0];
            EXPECT_NEAR(ring.CheckSignalFrequency(next, int32_t(next.size()), block), 10000, 1) << "block " << b;
            EXPECT_EQ(ring.CrossingPos[0], end) << "block " << b;
        }
    }
}

TEST_F(FlickerRingTest, HarmonicsBlocksAreCopiedAsTheyAre)
{
    ring.configure({2, 50.0f, 10000.0f, false, false});
    const std::vector<int16_t> read = sine(50, 10000, 0.2, 2);
    std::vector<int16_t> block(read.size() + 1, 7);
    EXPECT_EQ(ring.CheckSignalFrequency(read, int32_t(read.size()), block), int32_t(read.size()));
    EXPECT_TRUE(std::equal(read.begin(), read.end(), block.begin()));
    EXPECT_EQ(block.back(), 7);
}

TEST_F(FlickerRingTest, ThreeChannelsOfTheInrushTestFollowChannelZero)
{
    ring.configure({3, 50.0f, 10000.0f, true, true});
    ring.FlickerRingReset = -1;
    const std::vector<int16_t> read = sine(50, 10000, 1.01, 3);
    std::vector<int16_t> block(read.size() + 1);
    ring.CheckSignalFrequency(read, int32_t(read.size()), block);
    EXPECT_EQ(ring.CrossingPos[1], ring.CrossingPos[0] + 1);
    EXPECT_EQ(ring.CrossingPos[2], ring.CrossingPos[0] + 2);
}

TEST_F(FlickerRingTest, AcceptsTheNominalFrequencyWithinATenthOfAHertz)
{
    for (const double f : {49.9, 50.0, 50.1}) {
        ring.configure({1, 50.0f, 10000.0f, true, false});
        ring.FlickerRingReset = -1;
        const std::vector<int16_t> read = sine(f, 10000, 1.2);
        std::vector<int16_t> block(read.size() + 1);
        EXPECT_NO_THROW(ring.CheckSignalFrequency(read, int32_t(read.size()), block)) << f;
    }
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(FlickerRingTest, EndsTheProgramOnAFrequencyOffNominal)
{
    ring.configure({1, 50.0f, 10000.0f, true, false});
    ring.FlickerRingReset = -1;
    const std::vector<int16_t> read = sine(50.2, 10000, 1.2);
    std::vector<int16_t> block(read.size() + 1);
    prompt->answer(PromptAnswer::Ok);
    EXPECT_THROW(ring.CheckSignalFrequency(read, int32_t(read.size()), block), ProgramEndRequested);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records().front().text.toStdString(),
              "The detected signal frequency: 50.2Hz is out of 0.1Hz range of 50Hz. The program will end.");
}

// The first block of a test is judged whatever the supply's frequency and
// wherever its wave stands as the test starts (a test of a command file
// starts at another point of it than the test before): a supply of the
// other nominal frequency, or a few percent off, ends the program as one
// just outside a tenth of a hertz does, and every start of it alike. A
// block whose voltage, its zero taken off, stays below the analysis's
// minimum peak has no signal and is left to the analysis.
struct JudgedSupply {
    const char* name;
    float nominal;
    double hertz;
    const char* told; // nothing: no message
    double peakPoints = 12000.0;
    int zeroPoints = 0;
};

TEST_F(FlickerRingTest, JudgesTheFirstBlockWhateverItsFrequencyAndStart)
{
    const JudgedSupply supplies[] = {
        {"other nominal", 50.0f, 60.0, "The detected signal frequency: 60Hz is out of 0.1Hz range of 50Hz."},
        {"3 % high", 50.0f, 51.5, "The detected signal frequency: 51.5Hz is out of 0.1Hz range of 50Hz."},
        {"3 % low", 50.0f, 48.5, "The detected signal frequency: 48.5Hz is out of 0.1Hz range of 50Hz."},
        {"just outside, high", 50.0f, 50.11, "The detected signal frequency: 50.11Hz is out of 0.1Hz range of 50Hz."},
        {"just outside, low", 50.0f, 49.89, "The detected signal frequency: 49.89Hz is out of 0.1Hz range of 50Hz."},
        {"just inside, high", 50.0f, 50.09, nullptr},
        {"just inside, low", 50.0f, 49.91, nullptr},
        {"other nominal", 60.0f, 50.0, "The detected signal frequency: 50Hz is out of 0.1Hz range of 60Hz."},
        {"3 % high", 60.0f, 61.8, "The detected signal frequency: 61.8Hz is out of 0.1Hz range of 60Hz."},
        {"3 % low", 60.0f, 58.2, "The detected signal frequency: 58.2Hz is out of 0.1Hz range of 60Hz."},
        {"just outside, high", 60.0f, 60.11, "The detected signal frequency: 60.11Hz is out of 0.1Hz range of 60Hz."},
        {"just outside, low", 60.0f, 59.89, "The detected signal frequency: 59.89Hz is out of 0.1Hz range of 60Hz."},
        {"just inside, high", 60.0f, 60.09, nullptr},
        {"just inside, low", 60.0f, 59.91, nullptr},
        {"below the minimum peak", 50.0f, 60.0, nullptr, 60.0},
        {"below the minimum peak less its zero", 50.0f, 60.0, nullptr, 60.0, 400},
    };
    const sim::ConverterNoise noise{10.0, 20261218};
    constexpr int Starts = 40;
    for (const JudgedSupply& supply : supplies) {
        const float rate = 200.0f * supply.nominal;
        const int32_t readScans = 101 * int32_t(std::lround(2.0f * supply.nominal));
        for (int start = 0; start < Starts; ++start) {
            SCOPED_TRACE(::testing::Message() << supply.nominal << " Hz test, " << supply.name << ", start " << start);
            ring.configure({1, supply.nominal, rate, true, false, 100});
            ring.FlickerRingReset = -1;
            std::vector<int16_t> read(static_cast<std::size_t>(readScans));
            for (int32_t n = 0; n < readScans; ++n) {
                const double turns = supply.hertz * n / rate + double(start) / Starts;
                const double wave = supply.peakPoints * std::sin(2 * std::numbers::pi * turns);
                read[std::size_t(n)] = int16_t(std::lround(supply.zeroPoints + noise.points(uint64_t(n)) + wave));
            }
            std::vector<int16_t> block(read.size() + 1);
            const std::size_t toldBefore = prompt->records().size();
            if (!supply.told) {
                EXPECT_NO_THROW(ring.CheckSignalFrequency(read, readScans, block));
                EXPECT_EQ(prompt->records().size(), toldBefore);
                continue;
            }
            prompt->answer(PromptAnswer::Ok);
            EXPECT_THROW(ring.CheckSignalFrequency(read, readScans, block), ProgramEndRequested);
            ASSERT_EQ(prompt->records().size(), toldBefore + 1);
            EXPECT_EQ(prompt->records().back().text.toStdString(), std::string(supply.told) + " The program will end.");
        }
    }
}

// A first block without a signal (the supply never on, or gone as the test
// starts) has no frequency to judge: it goes to the analysis, which tells
// it as every block without a signal.
TEST_F(FlickerRingTest, AFirstBlockWithoutASignalIsLeftToTheAnalysis)
{
    ring.configure({1, 60.0f, 12000.0f, true, false});
    ring.FlickerRingReset = -1;
    const std::vector<int16_t> read(12120, 250);
    std::vector<int16_t> block(read.size() + 1);
    EXPECT_EQ(ring.CheckSignalFrequency(read, int32_t(read.size()), block), 12000);
    EXPECT_TRUE(prompt->records().empty());
    EXPECT_EQ(ring.CrossingPos[0], 0) << "at the read position";
}

// A gap in the first block leaves its frequency to the cycles that had a
// signal: a supply on its frequency passes wherever the gap falls, one off
// it still ends the program.
TEST_F(FlickerRingTest, AGapInTheFirstBlockLeavesItsFrequencyToItsSignal)
{
    struct Case {
        double hertz;
        int gapFrom;
        int gapLength;
        const char* told; // nothing: no message
    };
    const Case cases[] = {
        {50.0, 0, 5000, nullptr},
        {50.0, 3117, 5230, nullptr},
        {50.0, 6000, 4100, nullptr},
        {50.3, 3117, 5230, "The detected signal frequency: 50.3Hz is out of 0.1Hz range of 50Hz. The program will end."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hertz << " Hz, gap from " << c.gapFrom);
        ring.configure({1, 50.0f, 10000.0f, true, false});
        ring.FlickerRingReset = -1;
        std::vector<int16_t> read = sine(c.hertz, 10000, 1.01);
        std::fill_n(read.begin() + c.gapFrom, c.gapLength, int16_t(0));
        std::vector<int16_t> block(read.size() + 1);
        if (!c.told) {
            EXPECT_NO_THROW(ring.CheckSignalFrequency(read, int32_t(read.size()), block));
            continue;
        }
        prompt->answer(PromptAnswer::Ok);
        EXPECT_THROW(ring.CheckSignalFrequency(read, int32_t(read.size()), block), ProgramEndRequested);
        ASSERT_EQ(prompt->records().size(), 1u);
        EXPECT_EQ(prompt->records().front().text.toStdString(), c.told);
    }
}

// Only the first block after a reset is checked.
TEST_F(FlickerRingTest, ChecksTheFrequencyOnlyAfterAReset)
{
    ring.configure({1, 50.0f, 10000.0f, true, false});
    ring.FlickerRingReset = -1;
    const std::vector<int16_t> good = sine(50, 10000, 1.01);
    std::vector<int16_t> block(20000);
    ring.CheckSignalFrequency(good, int32_t(good.size()), block);
    const std::vector<int16_t> off = sine(50.3, 10000, 1.01);
    EXPECT_NO_THROW(ring.CheckSignalFrequency(off, int32_t(off.size()), block));
}

} // namespace
} // namespace harlo
