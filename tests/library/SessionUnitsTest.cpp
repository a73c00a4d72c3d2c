// The small rules of the session frame: derived parameters, the clock of the
// card, the block deadline and the save decision.

#include "Deadline.h"
#include "SaveDecision.h"
#include "SessionParameters.h"
#include "SyntheticTest.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

namespace harlo {
namespace {

TEST(SessionParameters, BaseClockNamesTheTimebase)
{
    struct Case { int32_t hz; int16_t code; };
    const Case cases[] = {{16000000, 1}, {16050000, 1}, {15950000, 1}, {20000000, 2}, {19980000, 2},
                          {1000000, 3}, {17000000, -99}, {0, -99}, {16200000, -99}};
    for (const Case& c : cases)
        EXPECT_EQ(timebaseCode(c.hz), c.code) << c.hz << " Hz";
}

TEST(SessionParameters, FilterTimeAndSmoothingFollowTheWindowLength)
{
    FileHeader header = sim::makeHeader({});
    header.setup.filter_time = 1.5f;
    const float n = windowsInFilterTime(header.setup, header.ini);
    EXPECT_FLOAT_EQ(n, 7.5f);
    EXPECT_EQ(static_cast<int>(std::ceil(n)), 8);
    EXPECT_NEAR(deriveSessionParameters(header.ini, false, n).smoothing_factor, 0.12482, 1e-5);
    EXPECT_FLOAT_EQ(deriveSessionParameters(header.ini, false, 0.0f).smoothing_factor, 1.0f);
    header.ini.misc[HARLO_MISC_SMOOTHING_WEIGHT] = 0.3f;
    EXPECT_FLOAT_EQ(deriveSessionParameters(header.ini, false, n).smoothing_factor, 0.3f);
}

// The windows the smoothing takes from 0 to within 0.1 % of a steady
// input, worked out by hand: (1 - a)^k <= 0.001.
TEST(SessionParameters, TheSmoothingSettlesWhenLessThanAThousandthOfItsStartIsLeft)
{
    struct Case { float weight; int32_t windows; };
    constexpr int32_t Never = std::numeric_limits<int32_t>::max();
    const Case cases[] = {
        {0.12482f, 52},                                        // 1.5 s of 200 ms windows: 0.87518^52 = 0.00097
        {static_cast<float>(1.0 - std::exp(-1.0 / 30)), 208},  // of 50 ms windows (400 Hz): 0.1 % after 207.2
        {0.3f, 20},                                            // 0.7^19 = 0.0011, 0.7^20 = 0.0008
        {0.5f, 10},                                            // 0.5^9 = 0.0020, 0.5^10 = 0.00098
        {1.0f, 1},                                             // no smoothing: every window its own
        {1.5f, 10},                                            // swings about the input, by half each window
        {0.0f, Never},                                         // never leaves its start
        {2.5f, Never},                                         // swings ever wider
    };
    for (const Case& c : cases)
        EXPECT_EQ(settlingWindows(c.weight), c.windows) << "weight " << c.weight;

    FileHeader header = sim::makeHeader({});
    EXPECT_EQ(deriveSessionParameters(header.ini, false, 7.5f).smoothing_settling_windows, 52);
    header.ini.misc[HARLO_MISC_SMOOTHING_WEIGHT] = 0.3f;
    EXPECT_EQ(deriveSessionParameters(header.ini, false, 7.5f).smoothing_settling_windows, 20);
}

TEST(SessionParameters, DerivedValuesAndTheirDefaults)
{
    FileHeader header = sim::makeHeader({});
    harlo_ini& ini = header.ini;
    ini.misc[HARLO_MISC_PREFILTER_TIME] = 2.0f;
    ini.misc[HARLO_MISC_ROLL_OFF] = 2.0f;
    ini.misc[HARLO_MISC_SAVES_PER_FAILURE] = 4.9f;
    SessionParameters p = deriveSessionParameters(ini, false, 7.5f);
    EXPECT_FLOAT_EQ(p.offset_windows, 10.0f); // 2 s of 0.2 s windows
    EXPECT_FLOAT_EQ(p.roll_off_factor, static_cast<float>(2.0 / (100.0 * std::pow(39.0, 1.5))));
    EXPECT_FLOAT_EQ(p.voltage_smoothing, 0.2f);
    EXPECT_FLOAT_EQ(p.second_harmonic_leak, 0.14f);
    EXPECT_EQ(p.saves_per_failure, 4);
    ini.offset_flag = 0;
    ini.misc[HARLO_MISC_VOLT_COMP] = 1.0f;
    ini.misc[HARLO_MISC_SECOND_HARMONIC_LEAK] = 0.3f;
    p = deriveSessionParameters(ini, false, 7.5f);
    EXPECT_FLOAT_EQ(p.offset_windows, 0.0f);
    EXPECT_FLOAT_EQ(p.voltage_smoothing, 1.0f);
    EXPECT_FLOAT_EQ(p.second_harmonic_leak, 0.3f);

    ini.misc[HARLO_MISC_FLICKER_SAVES_FIRST] = 7.0f;
    ini.misc[HARLO_MISC_SETTLE_BLOCKS] = 12.0f;
    p = deriveSessionParameters(ini, true, 1.5f);
    EXPECT_EQ(p.saves_first, 7);
    EXPECT_EQ(p.settle_blocks, 12);
}

TEST(SessionParameters, WindowsInTheTestDuration)
{
    FileHeader header = sim::makeHeader({});
    struct Case { float minutes; int32_t windows; };
    for (const Case& c : {Case{0.0f, 0}, Case{1.0f, 300}, Case{30.0f, 9000}}) {
        header.setup.test_input.duration = c.minutes;
        EXPECT_EQ(totalWindows(header.setup, header.ini), c.windows) << c.minutes << " min";
    }
}

TEST(Deadline, OneAndAHalfWindowsToTheMillisecondAcrossTheTickWrap)
{
    VirtualClock clock;
    const harlo_ini harmonics = sim::makeHeader({}).ini;
    EXPECT_EQ(deadlineMs(harmonics), 300);
    sim::SyntheticTest flickerTest;
    flickerTest.testCategory = HARLO_TEST_FLICKER;
    EXPECT_EQ(deadlineMs(sim::makeHeader(flickerTest).ini), 1500);

    struct Case { uint32_t acquired; uint32_t now; bool inTime; };
    const Case cases[] = {
        {1000, 1000, true},
        {1000, 1300, true},
        {1000, 1301, false},
        {0xFFFFFF00u, 0xFFFFFF00u + 300, true},  // wraps to 44
        {0xFFFFFF00u, 0xFFFFFF00u + 301, false},
        {5000, 4000, true},                        // acquired "after" now: not late
    };
    for (const Case& c : cases) {
        clock.setTick(c.now);
        EXPECT_EQ(blockInTime(harmonics, static_cast<int32_t>(c.acquired), clock), c.inTime)
            << "acquired " << c.acquired << " now " << c.now;
    }
}

// Blocks written to the file when a test of `blocks` blocks runs through the
// decision, as the record ring asks it: block n - 2 after the decision on
// block n, and the last two at the end, each when the end keeps it.
std::vector<int32_t> writtenBlocks(SaveDecision decision, int32_t blocks, int32_t failingBlock = 0)
{
    std::vector<int32_t> written;
    for (int32_t n = 1; n <= blocks; ++n) {
        const bool failed = failingBlock > 0 && n >= failingBlock;
        decision.decide(n, n == failingBlock, failed);
        if (decision.keeps(n - 2))
            written.push_back(n - 2);
    }
    for (int32_t block : {blocks - 1, blocks})
        if (decision.keepsAtEnd(block, blocks))
            written.push_back(block);
    return written;
}

SessionParameters saves(int32_t first, int32_t periodic, int16_t perFailure)
{
    SessionParameters p;
    p.saves_first = first;
    p.saves_periodic = periodic;
    p.saves_per_failure = perFailure;
    return p;
}

// The test stops at block 60 of 1000, where it ends early: its last block
// joins the saved ones.
TEST(SaveDecision, FirstWindowsThenEveryNinthOfAThousand)
{
    const std::vector<int32_t> written = writtenBlocks(SaveDecision(saves(10, 100, 4), 1000, 3), 60);
    std::vector<int32_t> expected(11);
    std::iota(expected.begin(), expected.end(), 1);
    for (int32_t block : {16, 25, 34, 43, 52, 60})
        expected.push_back(block);
    EXPECT_EQ(written, expected);
}

TEST(SaveDecision, FailureKeepsTheBlocksAroundIt)
{
    const std::vector<int32_t> written = writtenBlocks(SaveDecision(saves(0, 0, 4), 1000, 3), 60, 50);
    // Block 1 is always among the first: 3 - 3 <= 0 first saves; 60 is the
    // last.
    EXPECT_EQ(written, (std::vector<int32_t>{1, 48, 49, 50, 60}));
}

TEST(SaveDecision, NoPeriodicSavesKeepOnlyTheFirstBlocksAndTheLast)
{
    EXPECT_EQ(writtenBlocks(SaveDecision(saves(0, 0, 4), 1000, 3), 40), (std::vector<int32_t>{1, 40}));
    EXPECT_EQ(writtenBlocks(SaveDecision(saves(2, -3, 4), 1000, 3), 40), (std::vector<int32_t>{1, 2, 3, 40}));
}

// A test that ends at any block keeps each block a longer test keeps up to
// it, and that block last: once each, in order. Every other block after the
// first ten (spacing (100 - 10) / 45 = 2), every ninth, and a failure at 30
// with the three blocks it saves.
TEST(SaveDecision, AnEndAnywhereKeepsWhatALongerTestKeepsUpToItAndItsLastBlock)
{
    struct Case { const char* what; SessionParameters saves; int32_t total; int32_t failingBlock; };
    const Case cases[] = {
        {"every other", saves(10, 45, 4), 100, 0},
        {"every ninth", saves(10, 100, 4), 1000, 0},
        {"failure at 30", saves(0, 0, 4), 1000, 30},
    };
    for (const Case& c : cases) {
        const SaveDecision decision(c.saves, c.total, 3);
        for (int32_t end = 1; end <= 60; ++end) {
            SCOPED_TRACE(std::string(c.what) + ", ending at block " + std::to_string(end));
            // A test that ends before its failure never saw it.
            const int32_t failure = end >= c.failingBlock ? c.failingBlock : 0;
            const std::vector<int32_t> longer = writtenBlocks(decision, 80, failure);
            const std::vector<int32_t> written = writtenBlocks(decision, end, c.failingBlock);
            ASSERT_FALSE(written.empty());
            EXPECT_EQ(written.back(), end);
            EXPECT_TRUE(std::is_sorted(written.begin(), written.end()));
            EXPECT_EQ(std::adjacent_find(written.begin(), written.end()), written.end()) << "a block written twice";
            for (const int32_t kept : longer) {
                if (kept <= end) {
                    EXPECT_NE(std::find(written.begin(), written.end(), kept), written.end()) << "block " << kept;
                }
            }
        }
    }
}

// The ends of the cases above, block by block: the one before the last is
// kept when its own turn would have kept it (24 of 25, 30 of 31 after the
// failure, not 32 of 33), and when the block before it was, as the end has
// always kept both (25 of 26 after 24); a test of one or two blocks keeps
// them.
TEST(SaveDecision, TheEndKeepsTheBlockBeforeTheLastAsItsTurnWould)
{
    struct Case { int32_t end; int32_t failingBlock; std::vector<int32_t> tail; };
    const Case everyOther[] = {
        {1, 0, {1}},
        {2, 0, {1, 2}},
        {12, 0, {10, 11, 12}},
        {25, 0, {20, 22, 24, 25}},
        {26, 0, {22, 24, 25, 26}},
    };
    for (const Case& c : everyOther) {
        const std::vector<int32_t> written = writtenBlocks(SaveDecision(saves(10, 45, 4), 100, 3), c.end);
        const std::size_t tail = std::min(written.size(), c.tail.size());
        EXPECT_EQ(std::vector<int32_t>(written.end() - std::ptrdiff_t(tail), written.end()), c.tail)
            << "every other block, ending at " << c.end;
    }
    const Case afterFailure[] = {
        {30, 30, {1, 28, 29, 30}},
        {31, 30, {1, 28, 29, 30, 31}},
        {33, 30, {1, 28, 29, 30, 33}},
    };
    for (const Case& c : afterFailure)
        EXPECT_EQ(writtenBlocks(SaveDecision(saves(0, 0, 4), 1000, 3), c.end, c.failingBlock), c.tail)
            << "failure at 30, ending at " << c.end;
}

// Five settling blocks and periods of ten blocks after them: the blocks
// closing the periods (15, 25, 35 and the last, 45) join the first ones (1
// to 5, decided at 3 to 7) and the one two before the periodic block 38.
TEST(SaveDecision, FlickerKeepsTheBlockThatClosesEachPstPeriod)
{
    EXPECT_EQ(writtenBlocks(SaveDecision(saves(2, 1, 4), 40, 5, 10), 45),
              (std::vector<int32_t>{1, 2, 3, 4, 5, 15, 25, 35, 36, 45}));
    EXPECT_EQ(writtenBlocks(SaveDecision(saves(2, 1, 4), 40, 5), 45), (std::vector<int32_t>{1, 2, 3, 4, 5, 36, 45}));
}

TEST(SaveDecision, TestShorterThanItsFirstSavesKeepsEveryBlock)
{
    // total - first < 0: no even spacing, but every block is among the first.
    const std::vector<int32_t> written = writtenBlocks(SaveDecision(saves(10, 5, 4), 4, 3), 8);
    EXPECT_EQ(written, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

} // namespace
} // namespace harlo
