/*
 * Checks that computeAcquisitionParameters turns a test setup, a card family and a clock rate into
 * the right channel count, scan interval, rate, window, ring and channel order. A compact row of
 * setup values goes through inputsFor, which adds fixed surroundings such as the duration and the
 * device name, and the result is held against expected values. A hand-worked table covers the
 * numbers, smaller tests cover channel lists, file names and refused setups, and a final sweep
 * checks that window, ring and list agree with each other. The tests share only constant data and
 * helpers.
 */
#include "AcquisitionParameters.h"

#include "CardState.h"

#include <gtest/gtest.h>
#include <cmath>
#include <vector>

namespace harlo {
namespace {

// Filled by position in the tables below, so the order of the fields is part of the data. Nine
// int16_t fields stand side by side, and two swapped values among them still compile; a field
// inserted in the middle would shift the meaning of the existing rows.
struct SetupRow {
    int32_t family;
    int16_t test_cat, freq, load_type, cycle_per_buff, other_cycle, cur_chan, analysisCode, xfmr, inrush;
    int32_t baseFreq;
};

// Spreads a row over the full input structure and fills the rest with fixed values that the
// expected results rely on.
AcquisitionInputs inputsFor(const SetupRow& row)
{
    AcquisitionInputs in;
    in.setup.test_cat = row.test_cat;
    in.setup.freq = row.freq;
    in.setup.load_type = row.load_type;
    in.setup.cycle_per_buff = row.cycle_per_buff;
    in.setup.other_cycle = row.other_cycle;
    in.setup.cur_chan = row.cur_chan;
    in.setup.AnalysisCode = row.analysisCode;
    in.setup.XfmrCoupling = row.xfmr;
    in.setup.InrushTest = row.inrush;
    // The duration counts in minutes, the extra time below in seconds: 2.5 * 60 + 4.5 gives 154.5
    // s, and 10 * 60 + 10 gives 610 s for test_cat 2. The totalSamples column of the golden table
    // is built on these spans and must be reworked if they change.
    in.setup.duration = row.test_cat == 2 ? 10.0f : 2.5f;
    in.limitsExtraSeconds = row.test_cat == 2 ? 10.0f : 4.5f;
    in.cardCode = row.family;
    in.baseFreq = row.baseFreq;
    // Each position is assigned the channel of the same number, so an expected list such as ai0,
    // ai3, ai2 shows the scan order directly.
    for (int n = 0; n < 12; ++n)
        in.channelAssignment[n] = static_cast<int16_t>(n);
    in.daqmxDevice = "Dev1";
    in.simuDataDir = "/lab/SimuData";
    // Input 15 lies outside the channels 0 to 11 assigned above, so finding it in a result shows
    // that the earlier list was kept and not computed anew.
    in.previousDaqmxAIChannels = "Dev1/ai15";
    return in;
}

// Worked out by hand from the rules for each family, the four examples of
// the rules among them (marked).
struct Golden {
    SetupRow setup;
    // The rate is divided by averaging + 1: 0 leaves it alone, 4 divides it by five.
    int16_t channels, cycles, scanInterval, averaging;
    double sampleRate, samplesPerWindow;
    // The whole part of samplesPerWindow, cut off and not rounded: 8196.72 becomes 8196.
    int32_t windowSamples;
    double totalSamples;
    int32_t ringSize;
};

// First row traced: 16000000 / (142 * 11) = 10243.28 samples a second per channel; times 10 cycles
// / 50 Hz = 0.2 s that is 2048.66 per window, and times 11 channels and 154.5 s it is 17408452 in
// total. In the second row 16000000 / (50 * 5 * 5) = 12800, the last 5 being averaging + 1. Family
// 2 leaves the channel count out of the divisor: 20000000 / 3125 = 6400 with 12 channels. The rows
// of families 4 to 7 hold 0 as their scan interval.
const Golden golden[] = {
{{0, 1, 0, 0, 1, 0, 0, 10, 0, 0, 16000000}, 11, 10, 142, 0, 10243.2783203125, 2048.65556978233, 2048, 17408452.0, 65532},
{{1, 1, 0, 0, 0, 0, 0, 16, 0, 0, 16000000}, 5, 16, 50, 4, 12800.0, 4096.0, 4096, 9888000.0, 65532},
{{1, 1, 1, 2, 0, 0, 0, 16, 0, 0, 16000000}, 12, 16, 58, 2, 7662.83544921875, 2043.4227330779056, 2043, 14206897.0, 65532},
{{1, 1, 2, 1, 1, 0, 0, 20, 0, 0, 16000000}, 12, 20, 9, 2, 49382.71484375, 2469.135802469136, 2469, 91555552.0, 65532},
{{1, 1, 0, 0, 0, 0, 2, 16, 0, 0, 16000000}, 2, 16, 125, 4, 12800.0, 4096.0, 4096, 3955200.0, 65532},
{{1, 1, 1, 0, 1, 0, 3, 12, 0, 0, 16000000}, 11, 12, 142, 0, 10243.2783203125, 2048.6555697823305, 2048, 17408452.0, 65532},
{{1, 1, 0, 2, 2, 8, 0, 8, 0, 0, 16000000}, 12, 8, 52, 3, 6410.25634765625, 1025.6410256410256, 1025, 11884615.0, 65532},
{{2, 1, 0, 2, 0, 0, 0, 16, 0, 0, 20000000}, 12, 16, 3125, 0, 6400.0, 2048.0, 2048, 11865600.0, 65532},
{{2, 1, 0, 0, 1, 0, 0, 10, 0, 0, 20000000}, 3, 10, 488, 0, 40983.60546875, 8196.72131147541, 8196, 18995902.0, 65532},
{{2, 1, 1, 0, 0, 0, 0, 16, 0, 0, 20000000}, 4, 16, 1302, 0, 15360.9833984375, 4096.262160778289, 4096, 9493088.0, 65532},
{{2, 1, 2, 1, 1, 0, 1, 20, 0, 0, 20000000}, 6, 20, 2604, 0, 7680.49169921875, 384.0245775729647, 384, 7119816.0, 65532},
{{2, 0, 0, 2, 0, 0, 0, 16, 0, 0, 20000000}, 12, 16, 3125, 0, 6400.0, 2048.0, 2048, 11520000.0, 65532},
{{3, 1, 0, 0, 1, 0, 0, 10, 0, 0, 1000000}, 6, 10, 13, 0, 12820.5126953125, 2564.1025641025644, 2564, 11884615.0, 65520},
{{3, 1, 1, 1, 1, 0, 0, 12, 0, 0, 1000000}, 13, 12, 10, 0, 7692.3076171875, 1538.4615384615386, 1538, 15450000.0, 65520},
{{4, 1, 0, 0, 0, 0, 0, 16, 0, 0, 16000000}, 4, 16, 0, 0, 12800.0, 4096, 4096, 7910400.0, 32768},
{{4, 1, 1, 0, 0, 0, 0, 16, 0, 0, 16000000}, 4, 16, 0, 0, 15360.0380859375, 4096, 4096, 9492504.0, 32768},
{{5, 1, 1, 2, 0, 0, 0, 16, 0, 0, 16000000}, 12, 16, 0, 0, 7680.01904296875, 2048, 2048, 14238755.0, 49152},
{{4, 1, 0, 0, 1, 0, 0, 10, 0, 0, 16000000}, 12, 10, 0, 0, 30720.0, 6144, 6144, 56954880.0, 147456},
{{4, 1, 0, 0, 0, 0, 0, 16, 1, 0, 16000000}, 12, 16, 0, 0, 30720.0, 6144, 6144, 56954880.0, 147456},
{{6, 1, 0, 0, 1, 0, 0, 10, 0, 0, 16000000}, 12, 10, 0, 0, 30720.0, 6144, 6144, 56954880.0, 1474560},
{{7, 1, 0, 0, 0, 0, 0, 16, 0, 0, 16000000}, 4, 16, 0, 0, 30720.0, 6144, 6144, 18984960.0, 491520},
{{6, 1, 0, 2, 0, 0, 2, 16, 0, 0, 16000000}, 6, 16, 0, 0, 30720.0, 6144, 6144, 28477440.0, 737280},
{{1, 2, 0, 0, 1, 0, 0, 10, 0, 0, 16000000}, 1, 50, 1600, 0, 10000.0, 10000.0, 10000, 6100000.0, 65532},
{{1, 2, 1, 2, 1, 0, 0, 10, 0, 0, 16000000}, 3, 60, 556, 0, 9592.326171875, 9592.32613908873, 9592, 17553956.0, 65532},
{{1, 2, 0, 0, 2, 0, 0, 10, 0, 0, 16000000}, 1, 10, 1600, 0, 10000.0, 2000.0, 2000, 6100000.0, 65532},
{{0, 2, 0, 0, 1, 0, 0, 10, 0, 1, 16000000}, 3, 50, 533, 0, 10006.25390625, 10006.253908692934, 10006, 18311444.0, 65532},
{{2, 2, 0, 0, 1, 0, 0, 10, 0, 0, 20000000}, 1, 50, 2000, 0, 10000.0, 10000.0, 10000, 6100000.0, 65532},
{{2, 2, 1, 1, 1, 0, 0, 10, 0, 0, 20000000}, 3, 60, 2083, 0, 9601.5361328125, 9601.536245799327, 9601, 17570812.0, 65532},
{{3, 2, 0, 0, 1, 0, 0, 10, 0, 1, 1000000}, 3, 50, 100, 0, 3333.333251953125, 3333.3333333333335, 3333, 6100000.0, 65520},
{{4, 2, 0, 0, 1, 0, 0, 10, 0, 0, 16000000}, 1, 50, 0, 0, 10000.0, 10000, 10000, 6100000.0, 20000},
{{6, 2, 0, 0, 1, 0, 0, 10, 0, 0, 16000000}, 1, 50, 0, 0, 10000.0, 10000.0, 10000, 6100000.0, 200000},
{{6, 2, 0, 0, 1, 0, 0, 10, 0, 1, 16000000}, 3, 50, 0, 0, 10000.0, 10000.0, 10000, 18300000.0, 600000},
{{7, 2, 1, 2, 1, 0, 0, 10, 0, 0, 16000000}, 3, 60, 0, 0, 12000.0, 12000.0, 12000, 21960000.0, 720000},
{{6, 2, 2, 0, 1, 0, 0, 10, 0, 0, 16000000}, 1, 400, 0, 0, 80000.0, 80000.0, 80000, 48800000.0, 1600000},
{{5, 2, 2, 1, 2, 0, 0, 10, 0, 0, 16000000}, 3, 80, 0, 0, 10000.0, 10000, 10000, 18300000.0, 60000},
};

TEST(AcquisitionParameters, GoldenTable)
{
    for (const Golden& g : golden) {
        const SetupRow& s = g.setup;
        // Names the row in a failure message; without it, a failure would show only the line of
        // the check, which is the same for the whole table.
        SCOPED_TRACE(::testing::Message() << "family " << s.family << " test " << s.test_cat << " freq " << s.freq
                                        << " lt " << s.load_type << " window " << s.cycle_per_buff << " cur_chan "
                                        << s.cur_chan << " code " << s.analysisCode);
        const AcquisitionParameters p = computeAcquisitionParameters(inputsFor(s));
        EXPECT_EQ(p.ChannelCount, g.channels);
        EXPECT_EQ(p.WindowCycles, g.cycles);
        EXPECT_EQ(p.ScanInterval, g.scanInterval);
        EXPECT_EQ(p.AveragingCount, g.averaging);
        // The table holds rates already rounded to single precision, so they are compared as
        // floats, while the window length below gets a relative margin of one in a million.
        EXPECT_FLOAT_EQ(p.SampleRate, static_cast<float>(g.sampleRate));
        EXPECT_NEAR(p.SamplesPerWindow, g.samplesPerWindow, 1e-6 * g.samplesPerWindow);
        EXPECT_EQ(p.WindowSamples, g.windowSamples);
        // The margin absorbs single-precision rounding in large totals: 49382.71484375 * 12
        // channels * 154.5 s is about 91555553.3, where the table has 91555552.
        EXPECT_NEAR(p.TotalSamples, g.totalSamples, 2.0);
        EXPECT_EQ(p.RingSize, g.ringSize);
        // inputsFor passes 4.5 extra seconds for test_cat 0 as well, but the result must drop
        // them: the test_cat 0 row totals 6400 * 12 * 150 s = 11520000.
        EXPECT_EQ(p.ExtraSeconds, s.test_cat == 0 ? 0.0f : (s.test_cat == 2 ? 10.0f : 4.5f));
    }
}

// Shortcut for tests that look at channels rather than timing: frequency 0, window choice 0 and a
// 16 MHz base clock are fixed.
AcquisitionParameters compute(int32_t family, int16_t test_cat, int16_t load_type, int16_t cur_chan,
                              int16_t analysisCode = 16, int16_t inrush = 0)
{
    return computeAcquisitionParameters(
        inputsFor({family, test_cat, 0, load_type, 0, 0, cur_chan, analysisCode, 0, inrush, 16000000}));
}

TEST(AcquisitionParameters, DaqmxChannelLists)
{
    struct Case {
        int16_t test_cat, load_type, cur_chan, analysisCode, inrush;
        const char* list;
    };
    // The phases start at ai0, ai4 and ai8, and within a phase the voltage comes first, then
    // offsets 3, 2 and 1 for the low, middle and high range. In the test_cat 2 rows, the inrush
    // flag adds current inputs for load type 0 only; with load type 2 the three voltages stay as
    // they are.
    const Case cases[] = {
        {1, 0, 0, 10, 0, "Dev1/ai0,Dev1/ai3,Dev1/ai2,Dev1/ai1,Dev1/ai4,Dev1/ai7,Dev1/ai6,Dev1/ai5,Dev1/ai8,Dev1/ai11,Dev1/ai10,Dev1/ai9"},
        {1, 2, 0, 16, 0, "Dev1/ai0,Dev1/ai3,Dev1/ai2,Dev1/ai1,Dev1/ai4,Dev1/ai7,Dev1/ai6,Dev1/ai5,Dev1/ai8,Dev1/ai11,Dev1/ai10,Dev1/ai9"},
        {2, 0, 0, 10, 0, "Dev1/ai0"},
        {2, 0, 0, 10, 1, "Dev1/ai0,Dev1/ai3,Dev1/ai2"},
        {2, 1, 0, 10, 0, "Dev1/ai0,Dev1/ai4,Dev1/ai8"},
        {2, 2, 0, 10, 1, "Dev1/ai0,Dev1/ai4,Dev1/ai8"},
        // Lists the rules leave out: the old list would scan another number of
        // channels than the test reads.
        {1, 0, 0, 16, 0, "Dev1/ai0,Dev1/ai3,Dev1/ai2,Dev1/ai1"},
        // One range: the input that carries it, ai3 the low range, ai1 the
        // high one, in the inrush test's scan too.
        {1, 0, 1, 16, 0, "Dev1/ai0,Dev1/ai3"},
        {1, 0, 2, 10, 0, "Dev1/ai0,Dev1/ai2"},
        {0, 1, 3, 10, 0, "Dev1/ai0,Dev1/ai1,Dev1/ai4,Dev1/ai5,Dev1/ai8,Dev1/ai9"},
        {2, 0, 3, 10, 1, "Dev1/ai0,Dev1/ai1,Dev1/ai2"},
    };
    for (const Case& c : cases) {
        const AcquisitionParameters p = compute(DaqmxCard, c.test_cat, c.load_type, c.cur_chan, c.analysisCode, c.inrush);
        EXPECT_EQ(p.DaqmxAIChannels, c.list);
    }
    EXPECT_EQ(compute(NiDaqCard, 2, 0, 0).DaqmxAIChannels, "Dev1/ai15") << "other families keep the list";
}

// The interval-scanning card scans its channels from the highest it is told
// down to channel 0, and cannot pick them: it scans up to the highest input
// the analysis reads, the low range's channel 3 of a phase among them.
TEST(AcquisitionParameters, TheIntervalScanningCardReachesEveryInputTheAnalysisReads)
{
    struct Case {
        int16_t test_cat, load_type, cur_chan, inrush;
        // In the rows that name one current range this is the highest input read plus one, since
        // the scan runs down to channel 0: reading {0, 3} needs 4 channels, and {0, 1, 4, 5, 8, 9}
        // needs 10.
        int16_t channels;
        std::vector<int> read; // the inputs at the positions the analysis reads
    };
    const Case cases[] = {
        {1, 0, 0, 0, 6, {0, 3, 2, 1}},
        {1, 0, 1, 0, 4, {0, 3}},
        {1, 0, 2, 0, 3, {0, 2}},
        {1, 0, 3, 0, 2, {0, 1}},
        {1, 2, 1, 0, 12, {0, 3, 4, 7, 8, 11}},
        {1, 2, 3, 0, 10, {0, 1, 4, 5, 8, 9}},
        {2, 0, 0, 1, 3, {0, 3, 2}},
        {2, 0, 1, 1, 4, {0, 3, 2}},
        {2, 0, 3, 1, 3, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        const AcquisitionParameters p = computeAcquisitionParameters(
            inputsFor({NiDaqIntervalCard, c.test_cat, 0, c.load_type, 1, 0, c.cur_chan, 10, 0, c.inrush, 1000000}));
        EXPECT_EQ(p.ChannelCount, c.channels) << c.test_cat << " " << c.load_type << " " << c.cur_chan;
        // Only the leading positions are compared, as many as the case lists; what ScanInputs
        // holds after them is left open.
        EXPECT_EQ(std::vector<int>(p.ScanInputs.begin(), p.ScanInputs.begin() + c.read.size()), c.read)
            << c.test_cat << " " << c.load_type << " " << c.cur_chan;
    }
}

TEST(AcquisitionParameters, ChannelListFromTheChannelAssignment)
{
    // Channels 20 to 31 replace the identity assignment, so a result that gave the position or the
    // input number instead of the assigned channel would fail.
    AcquisitionInputs in = inputsFor({DataqCard, 1, 0, 0, 0, 0, 0, 16, 0, 0, 16000000});
    in.channelAssignment = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    auto words = [](const AcquisitionParameters& p, int i) { return p.ChannelList[i].words; };
    using Words = std::array<int16_t, 8>;

    // Each phase's voltage, then its low, middle and high range, as the
    // analysis reads them: fields 4p + 1, 4p + 4, 4p + 3, 4p + 2, on the
    // DATAQ card as on the others.
    AcquisitionParameters p = computeAcquisitionParameters(in);
    const int16_t inOrder[] = {20, 23, 22, 21, 24, 27, 26, 25, 28, 31, 30, 29};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(words(p, i), (Words {inOrder[i], 0, 0, 0, 0, 0, 1, 4})) << i;
    // The entry after the twelve assigned channels must be all zeros.
    EXPECT_EQ(words(p, 12), Words {});

    in.setup.cur_chan = 1; // phase p: voltage F(4p + 1), current F(4p + 4)
    p = computeAcquisitionParameters(in);
    EXPECT_EQ(words(p, 0), (Words {20, 0, 0, 0, 0, 0, 1, 4}));
    EXPECT_EQ(words(p, 1), (Words {23, 0, 0, 0, 0, 0, 1, 4})) << "averaged as the rate counts it";
    EXPECT_EQ(words(p, 5), (Words {31, 0, 0, 0, 0, 0, 1, 4}));
    // The inputs the analysis does not read follow, each once, for a card
    // that scans more positions.
    EXPECT_EQ(words(p, 6), (Words {21, 0, 0, 0, 0, 0, 1, 4}));
    // With the low range chosen, channels 21, 22, 25, 26, 29 and 30 are left over. They fill
    // positions 6 to 11, of which the first and the last are checked.
    EXPECT_EQ(words(p, 11), (Words {30, 0, 0, 0, 0, 0, 1, 4}));
    EXPECT_EQ(words(p, 12), Words {});
    // The high range makes the order 20, 21, 24, 25 and so on, so position 3 holds the current of
    // the second phase.
    in.setup.cur_chan = 3;
    EXPECT_EQ(words(computeAcquisitionParameters(in), 3), (Words {25, 0, 0, 0, 0, 0, 1, 4}));

    // The same input object is changed step by step from here on, so cur_chan and InrushTest have
    // to be set back before each new situation. The duration keeps its value for test_cat 1, which
    // does not matter because only the channel list is checked.
    in.setup.test_cat = 2;
    in.setup.cur_chan = 0;
    in.setup.InrushTest = 1;
    p = computeAcquisitionParameters(in);
    EXPECT_EQ(words(p, 1), (Words {23, 0, 0, 0, 0, 0, 1, 0})) << "the low range";
    EXPECT_EQ(words(p, 2), (Words {22, 0, 0, 0, 0, 0, 1, 0})) << "the middle range, which the current is read on";
    EXPECT_EQ(words(p, 7), (Words {25, 0, 0, 0, 0, 0, 1, 0}));
    in.setup.cur_chan = 3;
    EXPECT_EQ(words(computeAcquisitionParameters(in), 1), (Words {21, 0, 0, 0, 0, 0, 1, 0})) << "the high range named";
    in.setup.cur_chan = 0;
    in.setup.InrushTest = 0;
    // Without inrush the list starts with the same three voltages for each load type, even though
    // the golden table counts just one channel for load type 0.
    for (int16_t lt : {0, 1, 2}) {
        in.setup.load_type = lt;
        p = computeAcquisitionParameters(in);
        EXPECT_EQ(words(p, 0), (Words {20, 0, 0, 0, 0, 0, 0, 0})) << lt;
        EXPECT_EQ(words(p, 1), (Words {24, 0, 0, 0, 0, 0, 0, 0})) << "the three voltages, load type " << lt;
        EXPECT_EQ(words(p, 2), (Words {28, 0, 0, 0, 0, 0, 0, 0})) << lt;
        EXPECT_EQ(words(p, 3), (Words {21, 0, 0, 0, 0, 0, 0, 0})) << "then the inputs not read, load type " << lt;
        EXPECT_EQ(words(p, 12), Words {}) << lt;
    }
}

TEST(AcquisitionParameters, SimulationFileNames)
{
    struct Case {
        int16_t test_cat, load_type, freq;
        const char* name;
    };
    // The name is built from a letter, H for test_cat 0 and 1 or F for 2, then 1 or 3 for one or
    // three phases, then the frequency in three digits: test_cat 2, load type 1 and frequency 2
    // give F, 3 and 400.
    const Case cases[] = {{1, 0, 0, "H1050.harlo_simu"}, {0, 2, 1, "H3060.harlo_simu"}, {2, 1, 2, "F3400.harlo_simu"}};
    for (const Case& c : cases) {
        AcquisitionInputs in = inputsFor({NoCard, c.test_cat, c.freq, c.load_type, 1, 0, 0, 10, 0, 0, 16000000});
        // The flicker case at 400 Hz takes window choice 2, the one for which the sweep at the end
        // of these tests accepts no refusal because of the frequency.
        in.setup.cycle_per_buff = c.test_cat == 2 && c.freq == 2 ? 2 : 1;
        EXPECT_EQ(computeAcquisitionParameters(in).SimulationFile, std::filesystem::path("/lab/SimuData") / c.name);
    }
    // A real card replays nothing, so the path must stay empty.
    EXPECT_TRUE(compute(DataqCard, 1, 0, 0).SimulationFile.empty());
}

TEST(AcquisitionParameters, RefusesWhatNoCardCanAcquire)
{
    // Each row must be refused with an exception, and not answered with adjusted values. The first
    // asks for 80000 samples where the ring of that family in the golden table holds 65532; the
    // second asks for 200 cycles at 50 Hz, a window of 4 s.
    const SetupRow bad[] = {
        {DataqCard, 2, 2, 0, 1, 0, 0, 10, 0, 0, 16000000},  // one second at 400 Hz: 80 000 samples
        {NiDaqCard, 1, 0, 2, 2, 200, 0, 200, 0, 0, 20000000}, // 200 cycles on 12 channels
        {DataqCard, 1, 3, 0, 1, 0, 0, 10, 0, 0, 16000000},  // no such frequency
        {DataqCard, 1, 0, 3, 1, 0, 0, 10, 0, 0, 16000000},  // no such load type
        {DataqCard, 1, 0, 0, 1, 0, 4, 10, 0, 0, 16000000},  // no such current range
        {DataqCard, 1, 0, 0, 2, 0, 0, 0, 0, 0, 16000000},   // no cycles
        {DataqCard, 1, 0, 0, 1, 0, 0, 10, 0, 0, 0},         // no base clock
    };
    for (const SetupRow& row : bad)
        EXPECT_THROW(computeAcquisitionParameters(inputsFor(row)), AcquisitionSetupError);
    // The setup is one the card can acquire, so the limit table number is the only reason left to
    // refuse it.
    AcquisitionInputs in = inputsFor({DataqCard, 1, 0, 0, 1, 0, 0, 10, 0, 0, 16000000});
    in.setup.limit_table = 3;
    EXPECT_THROW(computeAcquisitionParameters(in), AcquisitionSetupError);
    // The counterpart to the refusals: a one-second block of 10000 samples is accepted.
    EXPECT_EQ(compute(DaqmxCard, 2, 0, 0).WindowSamples, 10000);
}

// Every family, window and frequency, load type and current range: the
// window spans its cycles (or the family's fixed time) and fits the ring.
TEST(AcquisitionParameters, EveryCombinationIsConsistent)
{
    // Counts the combinations that were computed and checked, out of 8 * 3 * 3 * 3 * 4 * 3 = 2592.
    int checked = 0;
    for (int32_t family = 0; family <= 7; ++family)
        for (int16_t freq = 0; freq <= 2; ++freq)
            for (int16_t lt = 0; lt <= 2; ++lt)
                for (int16_t window = 0; window <= 2; ++window)
                    for (int16_t cur = 0; cur <= 3; ++cur)
                        for (int16_t test_cat = 0; test_cat <= 2; ++test_cat) {
                            const double f = std::array {50.0, 60.0, 400.0}[freq];
                            // For window choice 2 the analysis code and other_cycle are both 8, so
                            // the expected length is the same whichever of the two supplies it.
                            const int16_t cycles = window == 0 ? 16 : window == 1 ? CyclesPerWindow(freq) : 8;
                            SetupRow row {family, test_cat, freq, lt, window, 8, cur, cycles, 0, 0,
                                          family == 3 ? 1000000 : 20000000};
                            AcquisitionParameters p;
                            try {
                                p = computeAcquisitionParameters(inputsFor(row));
                            } catch (const AcquisitionSetupError&) {
                                // At 400 Hz a one-second block is 80000 samples, more than these
                                // rings hold. Window choice 2 is much shorter, 8 / 400 = 0.02 s,
                                // and must not be refused on this ground.
                                const bool longBlock = family >= 1 && family <= 3 && freq == 2 && window != 2;
                                const bool threePhaseScan = family == 3 && lt != 0;
                                // A refusal passes only for test_cat 2 and one of these two
                                // reasons, so a setup refused by mistake fails here and is not
                                // skipped silently.
                                EXPECT_TRUE(test_cat == 2 && (longBlock || threePhaseScan))
                                    << "only a one-second block at 400 Hz, and three-phase flicker on the "
                                       "interval-scanning card, are beyond these cards";
                                continue;
                            }
                            SCOPED_TRACE(::testing::Message() << family << test_cat << freq << lt << window << cur);
                            // Samples per channel divided by samples per second on that channel
                            // gives the time the window spans.
                            const double seconds = p.SamplesPerWindow / p.SampleRate;
                            // Exacq and NI-DAQmx cards take one-second flicker blocks whatever the choice.
                            const double expected = family <= 3                          ? p.WindowCycles / f
                                                    : test_cat == 2                          ? 1.0
                                                    : family >= 6 || p.WindowSamples == 6144 ? 0.2
                                                    : freq == 0                              ? 0.32
                                                                                             : 0.266666;
                            EXPECT_NEAR(seconds, expected, 1e-6);
                            if (family != NoCard) { // a recorded file has no ring
                                // One window of all channels together has to fit; the product is
                                // widened to 64 bits before it is compared.
                                EXPECT_LE(int64_t(p.WindowSamples) * p.ChannelCount, p.RingSize);
                            }
                            if (family == 4 || family == 5) {
                                // For example, 2 * 4 channels * 4096 samples = 32768, as in the
                                // golden table.
                                EXPECT_NEAR(p.RingSize, 2.0 * p.ChannelCount * p.SamplesPerWindow, 1.0)
                                    << "the ring is two windows";
                            }
                            if (family >= 6) {
                                // One comma less than there are entries, so the list must name
                                // exactly as many inputs as the card is told to scan.
                                EXPECT_EQ(std::count(p.DaqmxAIChannels.begin(), p.DaqmxAIChannels.end(), ',') + 1,
                                          p.ChannelCount);
                            }
                            ++checked;
                        }
    // Refusals leave the loop early, so without this floor the test could pass even if most setups
    // were refused.
    EXPECT_GT(checked, 1600);
}

} // namespace
} // namespace harlo
