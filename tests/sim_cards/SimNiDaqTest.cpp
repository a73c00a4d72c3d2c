/*
 * Checks a simulated NI-DAQ card that writes samples straight into a ring owned by the caller. The
 * tests prepare a card of a given type, start a scan, advance a virtual clock and ask for the
 * write position. They then take the newest samples behind that position and compare their RMS
 * with the configured signal. Scans with an interval, back-to-back scans and descending interval
 * scanning are covered, as is the relay line's direction.
 */
#include "SimCardTesting.h"
#include "SimNiDaq.h"

#include <array>
#include <gtest/gtest.h>

namespace harlo {
namespace {

using namespace harlo::testing;

class SimNiDaqTest : public ::testing::Test {
protected:
    // Builds a card per call because device type and base clock differ between tests; cards made
    // in one test share the fixture's clock.
    std::shared_ptr<SimNiDaq> card(int deviceType, double baseClock)
    {
        SimCardConfig config = configFor(SimFamily::NiDaq);
        config.deviceType = deviceType;
        config.baseClock = baseClock;
        return makeCard<SimNiDaq>(config, clock);
    }

    // The preparation of the card as the program makes it, the relay on.
    static void prepare(NiDaq& nidaq)
    {
        int16_t type = 0;
        nidaq.DAQ_Clear(1);
        ASSERT_EQ(nidaq.Init_DA_Brds(1, type), 0);
        // The line must be an output before it is written, or the write returns LineNotOutput.
        nidaq.DIG_Line_Config(1, 0, 2, 1);
        nidaq.DIG_Out_Line(1, 0, 2, 1);
        nidaq.AI_Configure(1, -1, 1, 10, 0, 0);
        // Double-buffered mode lets the acquisition run on round the ring instead of ending when
        // it is full.
        nidaq.DAQ_DB_Config(1, 1);
    }

    VirtualClock clock {123};
    // The card writes here while the clock runs, so the ring must outlive the scan and keep its
    // size until the scan is cleared.
    std::vector<int16_t> ring = std::vector<int16_t>(65532);
    const CalibrationValues calibration = testCalibration();
};

TEST_F(SimNiDaqTest, ScansTheListIntoTheCallersRing)
{
    for (const int type : {36, 39}) {
        SCOPED_TRACE(type);
        auto nidaq = card(type, 20000000.0);
        // Twelve-bit codes cover a sixteenth of the 16-bit range (4096 * 16 = 65 536), so they are
        // scaled up for the decoding.
        const int signScale = type == 36 ? 16 : 1;
        EXPECT_EQ(nidaq->twelveBit(), type == 36);
        prepare(*nidaq);
        const std::array<int16_t, 12> channels = {0, 3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9};
        const std::array<int16_t, 12> gains = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        nidaq->SCAN_Setup(1, 12, channels, gains);
        // 20 MHz / 3125 gives 6400 scans a second. Twelve channels 100 ticks apart take 1200 ticks
        // and fit in that interval.
        ASSERT_EQ(nidaq->SCAN_Start(1, ring, 65532, -3, 100, -3, 3125), 0);
        EXPECT_EQ(nidaq->SCAN_Start(1, ring, 65532, -3, 100, -3, 3125), SimNiDaq::TransferInProgress);

        clock.advance(1000);
        int16_t stopped = -1;
        int32_t position = -1;
        ASSERT_EQ(nidaq->DAQ_Check(1, stopped, position), 0);
        EXPECT_EQ(stopped, 0);
        // 76 800 samples wrap once and leave the position at 11 268.
        EXPECT_EQ(position, 6400 * 12 % 65532) << "6 400 scans a second of 12 channels";

        // The last ten cycles of 128 scans.
        const std::vector<int16_t> block = lastSamples(ring, position, 1280 * 12);
        for (std::size_t entry = 0; entry < channels.size(); ++entry) {
            // Each phase takes four inputs with its voltage first, so 0, 4 and 8 are voltages and
            // the rest currents.
            const double expected = channels[entry] % 4 == 0 ? 230.0 : 5.0;
            EXPECT_NEAR(decodedRms(calibration, block, entry, 12, channels[entry], signScale), expected,
                        expected * 1e-3)
                << "entry " << entry;
        }
        if (type == 36) {
            const auto [low, high] = std::minmax_element(block.begin(), block.end());
            EXPECT_GE(*low, -2048);
            EXPECT_LE(*high, 2047);
        }
        nidaq->DAQ_Clear(1);
        clock.advance(1000);
        nidaq->DAQ_Check(1, stopped, position);
        EXPECT_EQ(stopped, 1);
    }
}

TEST_F(SimNiDaqTest, AScanIntervalOfZeroRunsTheScansBackToBack)
{
    // One channel, a sample every 625 ticks of 20 MHz: 32000 samples a
    // second, as the service programs start it.
    auto nidaq = card(39, 20000000.0);
    prepare(*nidaq);
    const std::array<int16_t, 1> channel = {0};
    const std::array<int16_t, 1> gain = {1};
    nidaq->SCAN_Setup(1, 1, channel, gain);
    ASSERT_EQ(nidaq->SCAN_Start(1, ring, 32000, -3, 625, -3, 0), 0);
    clock.advance(250);
    int16_t stopped = -1;
    int32_t position = -1;
    ASSERT_EQ(nidaq->DAQ_Check(1, stopped, position), 0);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(position, 8000);
    // The scan was given 32 000 samples of the larger ring, so the wrap must be reckoned over that
    // part.
    const std::vector<int16_t> block = lastSamples(std::span(ring).first(32000), position, 6400);
    EXPECT_NEAR(decodedRms(calibration, block, 0, 1, 0), 230.0, 0.3);
}

TEST_F(SimNiDaqTest, IntervalScanningDeliversTheChannelsInDescendingOrder)
{
    auto nidaq = card(31, 1000000.0);
    prepare(*nidaq);
    // 65 520 is a multiple of five, so a scan isn't split at the ring's end.
    ring.resize(65520);
    ASSERT_EQ(nidaq->Lab_ISCAN_Start(1, 5, 1, ring, 65520, 1, 10, 0), 0);
    clock.advance(1000);
    int16_t stopped = 0;
    int32_t position = 0;
    std::array<int16_t, 14> order {};
    ASSERT_EQ(nidaq->Lab_ISCAN_Check(1, stopped, position, order), 0);
    // 100 000 conversions in the second leave the position at 34 480 after one wrap.
    EXPECT_EQ(position, 20000 * 5 % 65520) << "one conversion every 10 us: 20 000 scans of 5";
    EXPECT_EQ((std::array<int16_t, 5> {order[0], order[1], order[2], order[3], order[4]}),
              (std::array<int16_t, 5> {4, 3, 2, 1, 0}));
    const std::vector<int16_t> block = lastSamples(ring, position, 4000 * 5);
    // The order is descending, so entry 0 is channel 4 and entry 4 is channel 0; each is decoded
    // by channel number.
    EXPECT_NEAR(decodedRms(calibration, block, 0, 5, 4, 16), 230.0, 0.23) << "phase 2 voltage first";
    EXPECT_NEAR(decodedRms(calibration, block, 3, 5, 1, 16), 5.0, 0.005);
    EXPECT_NEAR(decodedRms(calibration, block, 4, 5, 0, 16), 230.0, 0.23) << "phase 1 voltage last";
}

TEST_F(SimNiDaqTest, TheRelayLineFollowsOnlyWhenItIsAnOutput)
{
    auto nidaq = card(39, 20000000.0);
    int16_t type = 0;
    nidaq->Init_DA_Brds(1, type);
    EXPECT_EQ(type, 39);
    // The write is refused, but its level is kept and shows when the line becomes an output below.
    EXPECT_EQ(nidaq->DIG_Out_Line(1, 0, 2, 1), SimNiDaq::LineNotOutput);
    EXPECT_EQ(nidaq->relayLine(), 0);
    nidaq->DIG_Line_Config(1, 0, 2, 1);
    EXPECT_EQ(nidaq->relayLine(), 1) << "the latched level appears once the line drives";
    // Initialising again takes the line back to 0, so a program must configure and set the relay
    // afterwards.
    nidaq->Init_DA_Brds(1, type);
    EXPECT_EQ(nidaq->relayLine(), 0);
    int32_t serial = 0;
    EXPECT_EQ(nidaq->Get_DAQ_Device_Info(1, NiDaq::SerialNumberInfo, serial), 0);
    EXPECT_EQ(serial, 3054);
    EXPECT_EQ(nidaq->Init_DA_Brds(2, type), SimNiDaq::NoSuchDevice);
}

} // namespace
} // namespace harlo
