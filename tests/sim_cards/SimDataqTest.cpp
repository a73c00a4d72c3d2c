/*
 * Checks a simulated Dataq card that writes scans of five channels into a ring while a virtual
 * clock runs. The tests start a scan, advance the clock and work out from the ring position where
 * to copy samples. Sizes and positions beyond 32 767 travel through 16-bit signed arguments and
 * results, so they are cast on the way in and out. Further tests cover the relay output, the call
 * log, configured faults and an absent driver.
 */
#include "SimCardTesting.h"
#include "DriverUnavailable.h"
#include "SimDataq.h"

#include <gtest/gtest.h>

namespace harlo {
namespace {

using namespace harlo::testing;

// Becomes -4 as a signed value; read back as unsigned it is 65 532 again.
constexpr int16_t RingSize65532 = static_cast<int16_t>(65532); // as the 16-bit size argument

class SimDataqTest : public ::testing::Test {
protected:
    // The preparation and start of a single-phase harmonics test: five
    // channels, each sample the average of five conversions, one conversion
    // every 50 ticks of 16 MHz: 12 800 samples a second per channel.
    void prepareAndStart(Dataq& dataq)
    {
        dataq.di_close();
        ASSERT_EQ(dataq.di_open(), 0);
        ASSERT_NE(dataq.di_buffer_alloc(0, RingSize65532), 0);
        DataqChannelList list {};
        for (int16_t j = 0; j < 5; ++j)
            list[j].words = {j, 0, 0, 0, 0, 0, 1, 4};
        dataq.di_list_length(5, 0);
        dataq.di_inlist(list);
        // 16 MHz / 50 gives 320 000 conversions a second; averaging five leaves 64 000 samples,
        // shared by five channels.
        dataq.di_burst_rate(50);
        ASSERT_EQ(dataq.di_start_scan(), 0);
    }

    SimCardConfig config = [] {
        SimCardConfig c = configFor(SimFamily::Dataq);
        c.baseClock = 16000000.0;
        return c;
    }();
    VirtualClock clock {5000};
};

TEST_F(SimDataqTest, DeliversTheListAtTheClockRateIntoItsRing)
{
    auto card = makeCard<SimDataq>(config, clock);
    prepareAndStart(*card);
    clock.advance(1000);
    EXPECT_EQ(static_cast<uint16_t>(card->di_buffer_status(0)), 64000) << "12 800 scans of 5 in one second";
    clock.advance(1000);
    // The result is 62 468, again past the signed range, hence the cast to unsigned.
    EXPECT_EQ(static_cast<uint16_t>(card->di_buffer_status(0)), 128000 % 65532) << "positions wrap at the ring";

    // The last ten mains cycles of every channel decode to the signal.
    const int n = 12800;
    const int position = static_cast<uint16_t>(card->di_buffer_status(0));
    std::vector<int16_t> block(n);
    // Adding the ring size before the modulo keeps the start from going negative when the block
    // reaches back over the ring's end. Here it is 62 468 - 12 800 = 49 668. The 115 200 samples
    // before it are whole scans of five, so the block begins with channel 0.
    card->di_copy_buffer(static_cast<int16_t>((position - n + 65532) % 65532), block, static_cast<int16_t>(n));
    const CalibrationValues calibration = testCalibration();
    EXPECT_NEAR(decodedRms(calibration, block, 0, 5, 0), 230.0, 0.23);
    for (int channel = 1; channel <= 3; ++channel)
        EXPECT_NEAR(decodedRms(calibration, block, channel, 5, channel), 5.0, 0.005) << "current range " << channel;
    EXPECT_NEAR(decodedRms(calibration, block, 4, 5, 4), 230.0, 0.23) << "phase 2 voltage";
}

TEST_F(SimDataqTest, UnreadDataIsOverwrittenAfterOneRing)
{
    auto card = makeCard<SimDataq>(config, clock);
    prepareAndStart(*card);
    clock.advance(500);
    card->di_buffer_status(0);
    std::vector<int16_t> before(200), after(200);
    card->di_copy_buffer(0, before, 200);
    // 900 ms in total make 57 600 samples, short of the ring's 65 532, so its first 200 are
    // untouched.
    clock.advance(400);
    card->di_copy_buffer(0, after, 200);
    EXPECT_EQ(before, after) << "less than one ring later the samples are still there";
    // At 1600 ms 102 400 samples have been written, 36 868 into the second round and well past the
    // 200 compared.
    clock.advance(700); // one ring is 65532 / 64 000 s
    card->di_copy_buffer(0, after, 200);
    EXPECT_NE(before, after);
}

TEST_F(SimDataqTest, DrivesTheRelayWithBitTwoAndLogsEveryCall)
{
    auto card = makeCard<SimDataq>(config, clock);
    card->di_digout(4);
    EXPECT_EQ(card->relayLine(), 1);
    // 3 sets bits zero and one but not bit two, so the relay drops.
    card->di_digout(3);
    EXPECT_EQ(card->relayLine(), 0);
    DataqInfo info;
    card->di_info(info);
    EXPECT_EQ(info.serial(), 3054);
    EXPECT_EQ(card->calls().entries(),
              (std::vector<std::string> {"di_digout(4)", "di_digout(3)", "di_info([112])"}));
}

TEST_F(SimDataqTest, InjectedFaults)
{
    // Holds the unsigned size, although the call receives it as -4.
    config.allocFailSizes = {65532};
    config.failCall = "di_start_scan";
    config.failStatus = 5;
    auto card = makeCard<SimDataq>(config, clock);
    EXPECT_EQ(card->di_buffer_alloc(0, RingSize65532), 0);
    EXPECT_NE(card->di_buffer_alloc(0, 32760), 0) << "only the configured size fails";
    EXPECT_EQ(card->di_start_scan(), 5);

    // A new configuration drops the allocation and start faults, which would make prepareAndStart
    // fail.
    config = configFor(SimFamily::Dataq);
    config.pollStatus = -10;
    config.pollAfterMs = 600;
    auto polled = makeCard<SimDataq>(config, clock);
    prepareAndStart(*polled);
    clock.advance(599);
    // 599 * 64 = 38 336 samples, cut to 38 335 because the position moves by whole scans of five.
    EXPECT_EQ(static_cast<uint16_t>(polled->di_buffer_status(0)), 599 * 64 - 599 * 64 % 5);
    clock.advance(1);
    EXPECT_EQ(polled->di_buffer_status(0), -10);
}

TEST(SimDataqAbsent, EveryCallOfAnAbsentDriverFails)
{
    auto dataq = Dataq::absent();
    // An absent driver throws instead of returning a status, so the failure can't pass for a
    // driver's error code.
    EXPECT_THROW(dataq->di_open(), DriverUnavailable);
    DataqInfo info;
    EXPECT_THROW(dataq->di_info(info), DriverUnavailable);
}

} // namespace
} // namespace harlo
