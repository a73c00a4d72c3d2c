/*
 * Checks on a virtual clock that ProgressPace lets through the first ask and then one per 250
 * ticks, however often it is asked.
 */
#include "ProgressClocks.h"

#include <gtest/gtest.h>

#include <vector>

namespace harlo {
namespace {

// Which of the asks at the given ticks were due.
std::vector<bool> dueAt(const std::vector<uint32_t>& ticks, uint32_t start)
{
    VirtualClock clock(start);
    const testing::InstalledClock installed(clock);
    ProgressPace pace;
    std::vector<bool> due;
    for (uint32_t tick : ticks) {
        clock.setTick(tick);
        due.push_back(pace.due());
    }
    return due;
}

TEST(ProgressPace, TheFirstAskIsDueThenOneAnInterval)
{
    EXPECT_EQ(dueAt({1000, 1000, 1100, 1249, 1250, 1300, 1499, 1500}, 1000),
              (std::vector<bool>{true, false, false, false, true, false, false, true}));
}

TEST(ProgressPace, KeepsItsPaceAcrossTheWrapOfTheTick)
{
    // The first tick lies 128 before the wrap, so 0x10 is 144 ticks on and not yet due, while 0x7A
    // is 128 + 122 = 250.
    EXPECT_EQ(dueAt({0xFFFFFF80u, 0xFFFFFFF0u, 0x00000010u, 0x0000007Au}, 0xFFFFFF80u),
              (std::vector<bool>{true, false, false, true}));
}

TEST(ProgressPace, ALoopWithoutAPauseShowsNoMoreThanAFewTimesASecond)
{
    VirtualClock clock(5);
    const testing::InstalledClock installed(clock);
    ProgressPace pace;
    int shown = 0;
    for (int window = 0; window < 36000; ++window) { // a 2-hour test in 12 s of work
        shown += pace.due();
        if (window % 3 == 0)
            clock.advance(1);
    }
    // Asks fall due at 0, 250 and so on to 12000, which the last two windows reach: 48 + 1 = 49.
    EXPECT_EQ(shown, 12000 / int(ProgressPace::IntervalMs) + 1);
}

} // namespace
} // namespace harlo
