/*
 * Checks the millisecond tick and the waits built on it. The tick is an unsigned 32-bit count that
 * wraps to 0, so spans are taken by modular subtraction and not by comparing ticks. Most waits run
 * on a virtual clock, which moves without real time passing, and a counting pump shows that events
 * are handled meanwhile.
 */
#include "Clock.h"
#include "Delay.h"

#include <gtest/gtest.h>
#include <utility>

namespace harlo {
namespace {

// Counts pumps and stands for a busy interface.
class CountingPump : public EventPump {
public:
    void pump() override { ++count; }
    int count = 0;
};

TEST(Clock, ElapsedIsTakenModuloTheWrap)
{
    EXPECT_EQ(Clock::elapsed(100, 350), 250u);
    // From 0xFFFFFF00 it is 0x100 to the wrap and 0x64 beyond it, together 0x164.
    EXPECT_EQ(Clock::elapsed(0xFFFFFF00u, 0x00000064u), 0x164u);
}

TEST(Delay, EndsOnTimeAcrossTheWrapOfTheTick)
{
    // The wait of 2500 ms uses up 1000 before the wrap and ends near tick 1500, a smaller number
    // than it started from.
    VirtualClock clock(0xFFFFFFFFu - 999u); // one second before the wrap
    CountingPump pump;
    Delay(2.5, clock, pump);
    const uint32_t waited = Clock::elapsed(0xFFFFFFFFu - 999u, clock.tickCount());
    EXPECT_GE(waited, 2500u);
    EXPECT_LT(waited, 2510u);
    EXPECT_GT(pump.count, 0) << "the interface must keep running during the wait";
}

TEST(Delay, ZeroOrNegativeReturnsAfterOnePassOfEvents)
{
    VirtualClock clock(42);
    CountingPump pump;
    Delay(0, clock, pump);
    EXPECT_EQ(pump.count, 1);
    Delay(-3, clock, pump);
    EXPECT_EQ(pump.count, 2);
    EXPECT_EQ(clock.tickCount(), 42u);
}

TEST(Delay, WholeMillisecondsGivenInSecondsAreNotLengthened)
{
    // 2.007 s and 0.07 s are not exact in binary; the wait must still be
    // 2007 and 70 ms, not one more.
    for (const auto& [seconds, expected] : {std::pair{2.007, 2007u}, std::pair{0.07, 70u}, std::pair{0.0004, 1u}}) {
        // The 0.0004 s case is 0.4 ms: a positive wait shorter than one tick is rounded up to 1
        // ms, not dropped.
        VirtualClock clock(1000);
        CountingPump pump;
        Delay(seconds, clock, pump);
        EXPECT_EQ(Clock::elapsed(1000, clock.tickCount()), expected) << seconds;
    }
}

TEST(Delay, MillisecondWaitEndsExactlyOnTime)
{
    VirtualClock clock(5);
    CountingPump pump;
    DelayMilliseconds(70, clock, pump);
    EXPECT_EQ(clock.tickCount(), 75u);
    DelayMilliseconds(0, clock, pump);
    EXPECT_EQ(clock.tickCount(), 75u);
    EXPECT_GT(pump.count, 0);
}

TEST(Clock, VirtualTimeOfDayMovesWithTheTick)
{
    VirtualClock clock;
    const auto before = clock.now();
    clock.advance(90'000);
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(clock.now() - before).count(), 90);
}

TEST(Clock, SystemTickMovesForward)
{
    SystemClock clock;
    const uint32_t start = clock.tickCount();
    clock.sleep(20);
    EXPECT_GE(Clock::elapsed(start, clock.tickCount()), 20u);
}

TEST(Clock, InstalledClockIsUsedUntilRemoved)
{
    VirtualClock virtualClock(7);
    Clock::install(&virtualClock);
    EXPECT_EQ(Clock::instance().tickCount(), 7u);
    // Must happen before virtualClock goes out of scope, or later users of the instance would
    // reach a clock that no longer exists.
    Clock::install(nullptr);
    EXPECT_NE(&Clock::instance(), static_cast<Clock*>(&virtualClock));
}

} // namespace
} // namespace harlo
