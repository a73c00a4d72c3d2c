/*
 * Drives the countdown before a test tick by tick on a virtual clock, so waits of seconds pass at
 * once and each tick's result is exact. In these tests a result of 1 means the wait goes on and 0
 * that it is over, and arm comes before the first tick. The last test checks the acquisition timer
 * against re-entry from its own handler.
 */
#include "StartCountdown.h"

#include "AcquisitionTimer.h"
#include "PumpTesting.h"

#include <QCoreApplication>
#include <algorithm>
#include <gtest/gtest.h>

namespace harlo {
namespace {

using testing::FakeAcquisitionHost;

class StartCountdownTest : public ::testing::Test {
protected:
    VirtualClock clock {5000};
    FakeAcquisitionHost host;
    // Built from the host and the clock, which must stay declared above it because members are
    // initialised in declaration order.
    StartCountdown countdown {host, clock};
    CountdownSetup setup {3, 1, 4, "REAL TEST"};
    // Not the host's list of the same name: this value is handed to each tick and has to persist
    // between them.
    int16_t warningShown = 0;
};

TEST_F(StartCountdownTest, CountsTheWaitDownOnTheStatusBarWithTheWarningShownOnce)
{
    countdown.arm();
    std::vector<int16_t> results;
    // The ticks fall at 0, 500, and so on up to 3000 ms; the first six lie inside the 3 s wait and
    // the seventh lands on its end.
    for (int tick = 0; tick < 7; ++tick) {
        results.push_back(countdown.ShowStartCountdown(warningShown, setup));
        clock.advance(500);
    }
    EXPECT_EQ(results, (std::vector<int16_t> {1, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(host.warningShown, (std::vector<int16_t> {4}));
    EXPECT_FALSE(host.warningOpen) << "unloaded once a second or less remains";
    EXPECT_EQ(host.status[6], "REAL TEST");
    EXPECT_TRUE(host.statusVisible[6]);
    // Each text is set when it changes: 3 s, then 3 - 1 s rounded to even.
    const std::vector<std::string> shown(host.statusHistory.begin(), host.statusHistory.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "3 seconds before start..."), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "1 seconds before start..."), shown.end());
    EXPECT_EQ(host.status[1], "0 seconds before start...");
    EXPECT_EQ(host.recallResets, (std::vector<bool> {true}));
    EXPECT_EQ(warningShown, 0) << "ready for the next test";
}

TEST_F(StartCountdownTest, TheFirstTickAlwaysCountsEvenWithoutAWait)
{
    setup.Wait_Time = 0;
    countdown.arm();
    EXPECT_EQ(countdown.ShowStartCountdown(warningShown, setup), 1);
    EXPECT_EQ(host.status[1], "0 seconds before start...");
    EXPECT_EQ(host.warningShown.size(), 1u);
    EXPECT_FALSE(host.warningOpen) << "shown and unloaded in the same tick";
    // The clock has not moved since the first tick, so only the tick count can end the countdown
    // here.
    EXPECT_EQ(countdown.ShowStartCountdown(warningShown, setup), 0);
}

TEST_F(StartCountdownTest, MeasuresTheWaitOnTheMonotonicClock)
{
    // Started a second before midnight; the wall clock plays no part.
    setup.Wait_Time = 10;
    // A whole number of days less one second is 23:59:59, so the 10 s wait runs past midnight.
    clock.setTime(Clock::TimeOfDay(std::chrono::hours(24 * 365 * 56) - std::chrono::seconds(1)));
    countdown.arm();
    countdown.ShowStartCountdown(warningShown, setup);
    clock.advance(10000);
    countdown.ShowStartCountdown(warningShown, setup);
    EXPECT_EQ(countdown.ShowStartCountdown(warningShown, setup), 0);
}

// A tick that runs a whole test processes events; a tick falling due in
// the meantime must not start a second run.
TEST(AcquisitionTimer, ATickWhileOneRunsIsDropped)
{
    AcquisitionTimer timer;
    int runs = 0;
    int nestedRuns = 0;
    timer.setHandler([&] {
        ++runs;
        // Taken after the increment, so the difference below counts only runs started inside this
        // one.
        const int before = runs;
        for (int i = 0; i < 5; ++i) {
            // Tries both ways in, a direct call and an event from the zero-interval timer; if
            // either got through, the handler would recurse without end.
            timer.tick();
            QCoreApplication::processEvents();
        }
        nestedRuns += runs - before;
    });
    timer.setInterval(0);
    timer.setEnabled(true);
    timer.tick();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(nestedRuns, 0);
    EXPECT_FALSE(timer.ticking());
    timer.setEnabled(false);
    // Disabling stops the timer firing by itself, but a direct tick still runs the handler.
    timer.tick();
    EXPECT_EQ(runs, 2) << "a later tick runs again";
}

} // namespace
} // namespace harlo
