#include "PhaseLock.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace harlo {
namespace {

// Two channels: channel 0 a sine of 200 samples per period that rises
// through zero between scans 37 and 38, channel 1 a constant that would
// confuse a search on the wrong channel.
std::vector<int16_t> firstBlock(int scans)
{
    std::vector<int16_t> block;
    for (int i = 0; i < scans; ++i) {
        block.push_back(int16_t(std::lround(10000 * std::sin(2 * std::numbers::pi * (i - 37.5) / 200))));
        block.push_back(-5000);
    }
    return block;
}

TEST(PhaseLock, StartsTheFirstWindowAtTheRisingCrossingDelayedByTheAngle)
{
    // Rising crossing at scan 38 (its first sample of 0 or more), falling at
    // scan 137 (its last positive sample): a measured half period of 99.
    struct Case {
        float angle;
        int32_t scan;
    };
    const std::vector<int16_t> block = firstBlock(1000);
    for (const Case c : {Case {0, 38}, Case {90, 38 + 50}, Case {180, 38 + 99}, Case {45, 38 + 25}}) {
        const FirstWindow first = lockOnCrossing(block, 2, 1000, c.angle);
        EXPECT_TRUE(first.onCrossing);
        EXPECT_EQ(first.position, 2 * c.scan) << c.angle << " degrees";
    }
}

TEST(PhaseLock, WithoutBothCrossingsStartsAtTheFirstSample)
{
    // Only the rising crossing lies in a block of 100 scans.
    const FirstWindow rising = lockOnCrossing(firstBlock(100), 2, 100, 90);
    EXPECT_FALSE(rising.onCrossing);
    EXPECT_EQ(rising.position, 0);

    const std::vector<int16_t> flat(2000, 300);
    const FirstWindow none = lockOnCrossing(flat, 2, 1000, 0);
    EXPECT_FALSE(none.onCrossing);
    EXPECT_EQ(none.position, 0);
}

} // namespace
} // namespace harlo
