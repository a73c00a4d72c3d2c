/*
 * Checks a simulated Exacq board that fills a ring in two halves and hands out the newest filled
 * half. The fixture sets buffer, channel sequence and clock before it starts the board. The tests
 * then advance a virtual clock across the 320 ms a half takes, poll for readiness and copy the
 * half out. Board information, the relay line and injected failures are checked without a full
 * acquisition.
 */
#include "SimCardTesting.h"
#include "SimExacq.h"

#include <array>
#include <gtest/gtest.h>

namespace harlo {
namespace {

using namespace harlo::testing;

class SimExacqTest : public ::testing::Test {
protected:
    // A single-phase 16-cycle test at 50 Hz: four channels at 12 800 samples a
    // second each, a ring of two 16 384-sample halves.
    void start(Exacq& exacq)
    {
        exacq.XDA_Ain_SetBufferSA(1, 0, ring);
        ASSERT_EQ(exacq.XDA_Board_Init(1, 0), 0);
        exacq.XDA_Ain_SetParm(1, 4, 3, 1.0);
        exacq.XDA_Ain_SetParm(1, 4, 4, 2.0);
        exacq.XDA_Ain_SetBufferSA(1, 32768, ring);
        // Inputs in scan order, so entry 1 of a copied half is input 3. The decoding below repeats
        // this order.
        const std::array<int32_t, 4> sequence = {0, 3, 2, 1};
        const std::array<double, 4> ranges = {5.0, 5.0, 5.0, 5.0};
        exacq.XDA_Ain_SetSequence(1, 4, sequence, ranges);
        double actual = 0;
        // The clock counts conversions over the whole sequence: 4 channels * 12 800 = 51 200. A
        // half of 16 384 samples then holds 4096 scans, 16 cycles at 50 Hz.
        exacq.XDA_Ain_SetClock(1, 51200.0, actual);
        EXPECT_DOUBLE_EQ(actual, 51200.0);
        exacq.XDA_Ain_SetScanRate(1, 0.0, actual);
        ASSERT_EQ(exacq.XDA_Ain_Start(1, 1, 32768), 0);
    }

    SimCardConfig config = configFor(SimFamily::Exacq);
    VirtualClock clock;
    std::vector<int16_t> ring = std::vector<int16_t>(32768);
    // Braces around the number would make a vector of one element with the value 16 384.
    std::vector<int16_t> half = std::vector<int16_t>(16384);
};

TEST_F(SimExacqTest, HandsOutEachFilledHalfOnce)
{
    auto exacq = makeCard<SimExacq>(config, clock);
    start(*exacq);
    int32_t ready = -1, info = 0, count = 0;
    // 319 ms bring about 16 332 samples, just short of a half.
    clock.advance(319);
    exacq->XDA_Ain_MB_Check(1, ready, info);
    EXPECT_EQ(ready, 0) << "16 384 samples take 320 ms";
    clock.advance(1);
    exacq->XDA_Ain_MB_Check(1, ready, info);
    EXPECT_EQ(ready, 1);
    ASSERT_EQ(exacq->XDA_Ain_MB_Copy(1, count, half), 0);
    EXPECT_EQ(count, 16384);
    exacq->XDA_Ain_MB_Check(1, ready, info);
    EXPECT_EQ(ready, 0) << "the half was handed out";
    EXPECT_EQ(exacq->XDA_Ain_MB_Copy(1, count, half), SimExacq::NotReady);

    const CalibrationValues calibration = testCalibration();
    const std::array<int, 4> sequence = {0, 3, 2, 1};
    for (std::size_t entry = 0; entry < sequence.size(); ++entry) {
        const double expected = entry == 0 ? 230.0 : 5.0;
        EXPECT_NEAR(decodedRms(calibration, half, entry, 4, sequence[entry]), expected, expected * 1e-3);
    }
}

TEST_F(SimExacqTest, AHalfTheCardIsOverwritingIsLost)
{
    auto exacq = makeCard<SimExacq>(config, clock);
    start(*exacq);
    int32_t ready = 0, info = 0, count = 0;
    // 49 152 samples are one and a half rounds of the ring. One copy uses up what is ready; older
    // halves aren't queued behind it.
    clock.advance(960); // three halves filled, the first being overwritten
    ASSERT_EQ(exacq->XDA_Ain_MB_Copy(1, count, half), 0);
    exacq->XDA_Ain_MB_Check(1, ready, info);
    EXPECT_EQ(ready, 0) << "only the newest filled half is handed out";
    // Another 320 ms completes the next half, so the loss doesn't stall the hand-out.
    clock.advance(320);
    exacq->XDA_Ain_MB_Check(1, ready, info);
    EXPECT_EQ(ready, 1);
}

TEST_F(SimExacqTest, BoardInformationAndTheRelayLine)
{
    config.serialText = "SN1234567";
    config.deviceType = 7;
    auto exacq = makeCard<SimExacq>(config, clock);
    EXPECT_NE(exacq->XDA_Board_Init(2, 0), 0);
    ASSERT_EQ(exacq->XDA_Board_Init(1, 0), 0);
    ExacqBoardInfo info;
    exacq->XDA_Board_GetInfo(1, info, 3072);
    EXPECT_EQ(info.boardType(), 7);
    // The serial text starts at byte 64; the length is given, so the check doesn't depend on a
    // terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&info.bytes[64]), 9), "SN1234567");
    exacq->XDA_Dout_Config(1, 0, -1, 0);
    exacq->XDA_Dout_Write(1, 0, 2, 1);
    EXPECT_EQ(exacq->relayLine(), 1);
    exacq->XDA_Dout_Write(1, 0, 2, 0);
    EXPECT_EQ(exacq->relayLine(), 0);

    // With board number 0 configured, none of the numbers 1 to 63 initialises.
    config.board = 0;
    auto none = makeCard<SimExacq>(config, clock);
    for (int16_t board = 1; board <= 63; ++board)
        EXPECT_NE(none->XDA_Board_Init(board, 0), 0);
}

TEST_F(SimExacqTest, InjectedStartFailure)
{
    config.failCall = "XDA_Ain_Start";
    config.failStatus = 5;
    auto exacq = makeCard<SimExacq>(config, clock);
    exacq->XDA_Ain_SetBufferSA(1, 32768, ring);
    EXPECT_EQ(exacq->XDA_Ain_Start(1, 1, 32768), 5);
}

} // namespace
} // namespace harlo
