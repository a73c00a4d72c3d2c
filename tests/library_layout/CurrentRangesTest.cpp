#include "CurrentRanges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace harlo {
namespace {

// Each phase's inputs after its voltage step from the coarsest to the
// finest, as the calibration program asks them for 25 to 35 A, 8 to 20 A and
// 2 to 5 A: the high range on 4p + 1, the low range on 4p + 3.
TEST(CurrentRanges, EachRangeHasOneInputOnEveryPhase)
{
    struct Case {
        int phase, range, input;
    };
    const Case cases[] = {{0, 1, 3}, {0, 2, 2}, {0, 3, 1}, {1, 1, 7}, {1, 3, 5}, {2, 1, 11}, {2, 2, 10}, {2, 3, 9}};
    for (const Case& c : cases) {
        EXPECT_EQ(rangeInput(c.phase, c.range), c.input) << c.phase << " " << c.range;
        EXPECT_EQ(inputRange(c.input), c.range) << c.input;
        EXPECT_EQ(rangeCalibration(c.phase, c.range), 4 * c.phase + c.range);
    }
    for (const int voltageOrSpare : {0, 4, 8, 12, 13, 15, -1})
        EXPECT_EQ(inputRange(voltageOrSpare), 0) << voltageOrSpare;
    EXPECT_EQ(rangeWord(1), "low");
    EXPECT_EQ(rangeWord(2), "mid");
    EXPECT_EQ(rangeWord(3), "high");
    EXPECT_EQ(rangeWord(0), "");
}

// The copy holds range r of phase p at 4p + r: the record's inputs 1 and 3
// of each phase change places, the rest keep theirs.
TEST(CurrentRanges, TheCopyTakesEachRangeFromItsInput)
{
    const int expected[16] = {0, 3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 13, 14, 15};
    for (int channel = 0; channel < 16; ++channel)
        EXPECT_EQ(recordChannelOfCopy(channel), expected[channel]) << channel;
}

TEST(CurrentRanges, TheChoicesNameTheirRange)
{
    EXPECT_EQ(namedRange(0), 0) << "all ranges, or the internal transformer";
    EXPECT_EQ(namedRange(1), kLowRange);
    EXPECT_EQ(namedRange(2), kMiddleRange);
    EXPECT_EQ(namedRange(3), kHighRange);
    EXPECT_EQ(namedRange(4), 0);
    EXPECT_EQ(namedRange(-1), 0);
    EXPECT_EQ(flickerCurrentRange(0), kMiddleRange);
    EXPECT_EQ(flickerCurrentRange(3), kHighRange);
    EXPECT_EQ(flickerCurrentPosition(0, 0), 2);
    EXPECT_EQ(flickerCurrentPosition(1, 0), 6);
    EXPECT_EQ(flickerCurrentPosition(0, 1), 1);
}

// Every scan puts each input where the analysis reads it.
TEST(CurrentRanges, ScansHoldTheInputsWhereTheAnalysisReadsThem)
{
    struct Case {
        const char* what;
        ScanKind kind;
        int curChan;
        std::vector<int> inputs;
    };
    const Case cases[] = {
        {"harmonics, all ranges", ScanKind::Harmonics, 0, {0, 3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9}},
        {"harmonics, the low range", ScanKind::Harmonics, 1, {0, 3, 4, 7, 8, 11, 1, 2, 5, 6, 9, 10}},
        {"harmonics, the middle range", ScanKind::Harmonics, 2, {0, 2, 4, 6, 8, 10, 1, 3, 5, 7, 9, 11}},
        {"harmonics, the high range", ScanKind::Harmonics, 3, {0, 1, 4, 5, 8, 9, 2, 3, 6, 7, 10, 11}},
        {"inrush, all ranges: the middle range at 2", ScanKind::FlickerWithCurrent, 0,
         {0, 3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9}},
        {"inrush, the low range at 1", ScanKind::FlickerWithCurrent, 1, {0, 3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9}},
        {"inrush, the middle range at 1", ScanKind::FlickerWithCurrent, 2, {0, 2, 3, 1, 4, 7, 6, 5, 8, 11, 10, 9}},
        {"inrush, the high range at 1", ScanKind::FlickerWithCurrent, 3, {0, 1, 2, 3, 4, 7, 6, 5, 8, 11, 10, 9}},
        {"voltages", ScanKind::Voltages, 2, {0, 4, 8, 1, 2, 3, 5, 6, 7, 9, 10, 11}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scanInputs(c.kind, c.curChan), c.inputs) << c.what;
}

// A driver takes no input twice in a scan: every scan, for any kind of
// test and any range choice, names each of the 12 phase inputs once.
TEST(CurrentRanges, NoScanNamesAnInputTwice)
{
    const std::vector<int> phaseInputs = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    for (const ScanKind kind : {ScanKind::Harmonics, ScanKind::FlickerWithCurrent, ScanKind::Voltages}) {
        for (int curChan = 0; curChan <= kHighRange; ++curChan) {
            std::vector<int> inputs = scanInputs(kind, curChan);
            std::sort(inputs.begin(), inputs.end());
            EXPECT_EQ(inputs, phaseInputs) << "kind " << int(kind) << ", range choice " << curChan;
        }
    }
}

} // namespace
} // namespace harlo
