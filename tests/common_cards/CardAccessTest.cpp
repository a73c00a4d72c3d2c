/*
 * Drives CardAccess through start, read and stop on simulated cards of each family and checks the
 * driver calls, the points delivered and the time spent. The fixture's access() prepares the
 * ServiceCard and returns a CardAccess that works on it. Settings made in that card afterwards
 * still take effect, and values such as the task handle or the volts per point are read back from
 * it. Signals are computed from the point number, so a sample at the wrong place shows. The last
 * test lets cards stop delivering and follows the timeout.
 */
#include "CardAccess.h"

#include "CardMessages.h"
#include "CardsTesting.h"

namespace harlo {
namespace {

using testing::callsWithoutPolls;
using testing::cardConfig;
using testing::pointSignal;
using Calls = std::vector<std::string>;

// Holds the drivers and the card outside the CardAccess, because the tests go on setting and
// reading the card after access() has returned.
class CardAccessTest : public testing::CardsTest {
protected:
    // A card of `family` set up as the detection leaves it.
    CardAccess access(const SimulatedCards& cards, int32_t family,
                      CardAccessVariant variant = CardAccessVariant::Calibration)
    {
        // Copied into the fixture, so they outlast a temporary SimulatedCards such as the last
        // test passes in.
        drivers = cards.drivers;
        card.CardCode = family;
        card.ExacqBoard = 1;
        card.DaqmxDevice = "Dev1";
        // The divisor brings the base clock to about 32000 points a second: 16 MHz / 500 and 20
        // MHz / 625 give exactly that, 1 MHz / 31 gives about 32258. Exacq and NI-DAQmx cards get
        // 625 as well, but their expected calls carry rates of 30720 and 30721.
        card.ClockDivisor = family == DataqCard ? 500 : family == NiDaqIntervalCard ? 31 : 625;
        return CardAccess(drivers, card, clock, variant);
    }

    CardDrivers drivers;
    ServiceCard card;
};

TEST_F(CardAccessTest, EachFamilyIsStartedReadAndStoppedWithItsDriversCalls)
{
    struct Case {
        SimCardConfig config;
        int32_t family;
        int16_t channel;
        int32_t points;
        Calls calls;
    };
    SimCardConfig card700 = cardConfig(SimFamily::NiDaq, 31);
    card700.baseClock = 1000000.0;
    // A full DATAQ buffer is fetched in two halves of 16000, the second into what remains of the
    // array: 65532 - 16000 = 49532. A read of 2000 points needs a single copy from the start. For
    // Exacq and NI-DAQmx cards the 32000 given to start() appears in no call: they work with
    // blocks of 30720 and 30721 points in buffers twice that size, and a read of 0 points fetches
    // one whole block.
    const Case cases[] = {
        {cardConfig(SimFamily::Dataq), DataqCard, 2, 32000,
         {"di_open()", "di_buffer_alloc(0, 32000)", "di_list_length(1, 0)",
          "di_inlist({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})", "di_burst_rate(500)",
          "di_start_scan()", "di_copy_buffer(0, [65532], 16000)", "di_copy_buffer(16000, [49532], 16000)",
          "di_stop_scan()", "di_buffer_free(0)"}},
        {cardConfig(SimFamily::Dataq), DataqCard, 0, 2000,
         {"di_open()", "di_buffer_alloc(0, 32000)", "di_list_length(1, 0)",
          "di_inlist({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})", "di_burst_rate(500)",
          "di_start_scan()", "di_copy_buffer(0, [65532], 2000)", "di_stop_scan()", "di_buffer_free(0)"}},
        {cardConfig(SimFamily::NiDaq, 39), NiDaqCard, 1, 32000,
         {"Init_DA_Brds(1)", "DIG_Line_Config(1, 0, 2, 1)", "AI_Configure(1, -1, 1, 10, 0, 0)", "DAQ_DB_Config(1, 1)",
          "SCAN_Setup(1, 1, {1}, {1})", "SCAN_Start(1, [32000], 32000, -3, 625, -3, 0)", "DAQ_Clear(1)"}},
        {card700, NiDaqIntervalCard, 0, 32000,
         {"Init_DA_Brds(1)", "DIG_Line_Config(1, 0, 2, 1)", "AI_Configure(1, -1, 1, 10, 0, 0)", "DAQ_DB_Config(1, 1)",
          "Lab_ISCAN_Start(1, 1, 1, [32000], 32000, 1, 31, 0)", "DAQ_Clear(1)"}},
        {cardConfig(SimFamily::Exacq, 4), ExacqCard, 3, 0,
         {"XDA_Board_Init(1, 0)", "XDA_Dout_Config(1, 0, -1, 0)", "XDA_Dout_Write(1, 0, 2, 0)",
          "XDA_Ain_SetParm(1, 1, 4, 2)", "XDA_Ain_SetBufferSA(1, 61440, [61440])", "XDA_Ain_SetSequence(1, 1, {3}, {5})",
          "XDA_Ain_SetClock(1, 30720)", "XDA_Ain_SetScanRate(1, 0, 30720)", "XDA_Ain_Start(1, 1, 61440)",
          "XDA_Ain_MB_Copy(1, [30720])", "XDA_Ain_Stop(1)", "XDA_Ain_SetBufferSA(1, 0, [61440])"}},
        {cardConfig(SimFamily::Daqmx), DaqmxCard, 3, 0,
         {R"(DAQmxCreateTask(""))", R"(DAQmxCreateAIVoltageChan(1, "Dev1/ai3", "", 10083, -5, 5, 10348, ""))",
          R"(DAQmxCfgSampClkTiming(1, "OnboardClock", 30721, 10280, 10123, 30721))", "DAQmxSetBufInputBufSize(1, 61442)",
          "DAQmxStartTask(1)", "DAQmxReadAnalogF64(1, 30721, 10, 1, [30721])", R"(DAQmxGetAIResolution(1, ""))",
          R"(DAQmxGetAIRngHigh(1, "Dev1/ai3"))", R"(DAQmxGetAIRngLow(1, "Dev1/ai3"))", "DAQmxStopTask(1)",
          "DAQmxClearTask(1)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calls.front() + " " + std::to_string(c.points));
        SimulatedCards cards = simulated(c.config);
        CardAccess card = access(cards, c.family);
        // The local CardAccess hides the fixture's member of the same name, hence this->. The
        // value is set after access() and must be in place before start().
        this->card.SamplesPerBuffer = 32000;
        card.start(c.channel, 32000);
        card.read(c.points);
        card.stop();
        EXPECT_EQ(callsWithoutPolls(cards.card->calls()), c.calls);
        // stop() leaves no task handle behind. For the families without tasks it is 0 throughout.
        EXPECT_EQ(this->card.DaqmxTask, 0u);
    }
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(CardAccessTest, TheTuningToolsStartsSkipTheWaitAndTheExacqPort)
{
    SimulatedCards nie = simulated(cardConfig(SimFamily::NiDaq, 39));
    for (const auto variant : {CardAccessVariant::Calibration, CardAccessVariant::Tuning}) {
        CardAccess card = access(nie, NiDaqCard, variant);
        const uint32_t before = clock.tickCount();
        card.start(0, 32000);
        // After starting, the calibration variant lets one second pass on the simulated clock; the
        // tuning variant returns at once.
        EXPECT_EQ(clock.tickCount() - before, variant == CardAccessVariant::Calibration ? 1000u : 0u);
        card.stop();
    }

    // The tuning start on an Exacq card looks for the driver file first. Without it the start ends
    // in a message, as the next test shows.
    installExacqDriver();
    SimCardConfig config = cardConfig(SimFamily::Exacq, 4);
    // access() sets ExacqBoard to 1, but the simulated card answers as board 2. The expected calls
    // try board 1, go on to board 2 and address that one from there. The XDA_Dout calls of the
    // calibration start are absent.
    config.board = 2;
    SimulatedCards exacq = simulated(config);
    CardAccess card = access(exacq, ExacqCard, CardAccessVariant::Tuning);
    card.start(0, 32000);
    const Calls expected = {"XDA_Board_Init(1, 0)", "XDA_Board_Init(2, 0)", "XDA_Board_Init(2, 0)",
                            "XDA_Board_GetInfo(2, [3072], 3072)", "XDA_Board_Init(2, 0)",
                            "XDA_Ain_SetParm(2, 1, 4, 2)", "XDA_Ain_SetBufferSA(2, 61440, [61440])",
                            "XDA_Ain_SetSequence(2, 1, {0}, {5})", "XDA_Ain_SetClock(2, 30720)",
                            "XDA_Ain_SetScanRate(2, 0, 30720)", "XDA_Ain_Start(2, 1, 61440)"};
    EXPECT_EQ(exacq.card->calls().entries(), expected);
}

TEST_F(CardAccessTest, TheTuningToolsExacqStartNeedsTheDriverFile)
{
    SimulatedCards exacq = simulated(cardConfig(SimFamily::Exacq, 4));
    CardAccess card = access(exacq, ExacqCard, CardAccessVariant::Tuning);
    prompt->answer(PromptAnswer::Ok);
    EXPECT_THROW(card.start(0, 32000), ProgramEndRequested);
    EXPECT_EQ(promptTexts(), std::vector<QString> {NoExacqBoardMessage});
    // The missing file is noticed before the first driver call, so the card is left untouched.
    EXPECT_TRUE(exacq.card->calls().entries().empty());
}

TEST_F(CardAccessTest, ABlockInTwoHalvesIsOneStretchOfTheSignal)
{
    // Point k of the card's first second is k - 16000: a buffer copied from
    // two laps, or with its halves swapped, breaks the ramp.
    const auto ramp = [](int64_t k) { return double(k % 32000 - 16000); };
    // 0 stands for the DATAQ card here; 39 and 36 are NI-DAQ device types with 16 and 12 bits.
    for (const int32_t deviceType : {0, 39, 36}) {
        SCOPED_TRACE(deviceType);
        const bool dataq = deviceType == 0;
        SimCardConfig config = dataq ? cardConfig(SimFamily::Dataq) : cardConfig(SimFamily::NiDaq, deviceType);
        SimulatedCards cards = simulated(config, pointSignal(32000.0, ramp));
        CardAccess card = access(cards, dataq ? DataqCard : NiDaqCard);
        this->card.SamplesPerBuffer = 32000;
        card.start(0, 32000);
        card.read(32000);
        card.stop();
        // The 12-bit card's points come times 16, as 16-bit ones.
        const int scale = deviceType == 36 ? 16 : 1;
        // The positions lie at both ends and around the join of the halves. On the 12-bit card
        // point 1 is -15999 / 16 = -999.94, rounded to -1000 and delivered as -16000, while point
        // 31999 becomes 1000 * 16 = 16000. Swapped halves would put 0 at position 0.
        for (int32_t i : {0, 1, 15999, 16000, 16001, 31999})
            EXPECT_EQ(card.SampleBuffer[i], std::nearbyint((i - 16000) / double(scale)) * scale) << i;
    }
}

TEST_F(CardAccessTest, TheDaqCard700PicksItsChannelFromScansThatRunDownward)
{
    // Channel n (0-based) carries the 16-bit point 1600 (n + 1); the 12-bit
    // card delivers a sixteenth of it.
    SimCardConfig config = cardConfig(SimFamily::NiDaq, 31);
    // The card counts 1 MHz, matching the divisor of 31 that access() sets.
    config.baseClock = 1000000.0;
    auto signal = std::make_shared<testing::FunctionSignal>(
        [](int channel, double) { return 1600.0 * (channel + 1) * testing::PointVolts; });
    for (int16_t picked = 1; picked <= 4; ++picked) {
        SimulatedCards cards = simulated(config, signal);
        CardAccess card = access(cards, NiDaqIntervalCard);
        this->card.SamplesPerBuffer = 32000;
        // Counts from 1, unlike the channel the signal receives. All four channels are scanned
        // whichever is picked, as the 4 in the expected call shows.
        this->card.Card700Channel = picked;
        card.start(0, 32000);
        card.read(32000);
        card.stop();
        EXPECT_EQ(callsWithoutPolls(cards.card->calls()).at(4), "Lab_ISCAN_Start(1, 4, 1, [32000], 32000, 1, 31, 0)");
        // 32000 points in scans of four channels leave 8000 for the picked one. Taking the scans
        // in upward order would mirror the channels: picking 1 would give 6400 instead of 1600.
        const auto picks = std::span(card.SampleBuffer).first(8000);
        EXPECT_TRUE(std::all_of(picks.begin(), picks.end(), [&](int16_t p) { return p == 1600 * picked; }))
            << "channel " << picked;
    }
}

TEST_F(CardAccessTest, NiDaqmxVoltsBecomePointsByTheChannelsRangeAndResolution)
{
    // Odd and even points differ in sign and size, so a shift by one sample shows at once. The
    // last index, 30720, is even and must hold 23456.
    const auto code = [](int64_t k) { return double(k % 2 ? -12345 : 23456); };
    SimulatedCards cards = simulated(cardConfig(SimFamily::Daqmx), pointSignal(30721.0, code));
    CardAccess card = access(cards, DaqmxCard);
    card.start(0, 0);
    card.read(0);
    card.stop();
    // The range from -5 to 5 V spans 10 V, divided into the 2^16 - 1 = 65535 steps of a 16-bit
    // resolution.
    EXPECT_DOUBLE_EQ(this->card.DaqmxVoltsPerPoint, 10.0 / 65535.0);
    EXPECT_EQ(card.SampleBuffer[0], 23456);
    EXPECT_EQ(card.SampleBuffer[30719], -12345);
    EXPECT_EQ(card.SampleBuffer[30720], 23456);
    EXPECT_EQ(this->card.BufferSamples, 30721);
}

TEST_F(CardAccessTest, ACardThatStopsDeliveringTimesOutAfterTenSecondsAndIsStopped)
{
    struct Case {
        SimCardConfig config;
        int32_t family;
        Calls lastCalls;
    };
    // The simulated card fails in one of two ways: the named call returns status 7, or the polls
    // return the given status. An empty call name with a poll status leaves the start itself
    // intact.
    const auto fault = [](SimCardConfig config, const char* call, std::optional<int32_t> poll) {
        config.failCall = call;
        config.failStatus = 7;
        config.pollStatus = poll;
        return config;
    };
    const Case cases[] = {
        {fault(cardConfig(SimFamily::Dataq), "di_start_scan", std::nullopt), DataqCard,
         {"di_stop_scan()", "di_buffer_free(0)"}},
        {fault(cardConfig(SimFamily::NiDaq, 39), "", -10), NiDaqCard, {"DAQ_Clear(1)"}},
        {fault(cardConfig(SimFamily::Exacq, 4), "XDA_Ain_Start", std::nullopt), ExacqCard,
         {"XDA_Ain_Stop(1)", "XDA_Ain_SetBufferSA(1, 0, [61440])", "XDA_Board_Cleanup(1, 0)"}},
        // A warning passes the status check, and no samples come.
        {fault(cardConfig(SimFamily::Daqmx), "", 200000), DaqmxCard, {"DAQmxStopTask(1)", "DAQmxClearTask(1)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastCalls.front());
        SimulatedCards cards = simulated(c.config);
        CardAccess card = access(cards, c.family);
        // A failing start call does not throw here; the trouble comes to light in read(), when no
        // points arrive.
        card.start(0, 32000);
        const uint32_t readFrom = clock.tickCount();
        prompt->answer(PromptAnswer::Ok);
        EXPECT_THROW(card.read(2000), CardReadTimeout);
        EXPECT_GE(clock.tickCount() - readFrom, CardAccess::ReadTimeoutMs);
        // The upper bound allows 10 ms, so the wait must end soon after the limit and not run a
        // second time.
        EXPECT_LT(clock.tickCount() - readFrom, CardAccess::ReadTimeoutMs + 10);
        const Calls& calls = cards.card->calls().entries();
        ASSERT_GE(calls.size(), c.lastCalls.size());
        // read() has stopped the card itself before throwing, as the test never calls stop(). The
        // Exacq card gets XDA_Board_Cleanup on top of the calls of an ordinary stop.
        EXPECT_EQ(Calls(calls.end() - c.lastCalls.size(), calls.end()), c.lastCalls);
        EXPECT_EQ(prompt->records().back().text.toStdString(), NoCardMessage);
    }
    // One message for each of the four cases, counted before the card without a driver adds its
    // own.
    EXPECT_EQ(prompt->records().size(), 4u);

    // A family whose driver is missing does not start at all.
    CardAccess absent = access(SimulatedCards {CardDrivers::allAbsent(), nullptr}, DataqCard);
    // With no driver, start() returns quietly, and it is again read() that reports the card
    // through the timeout.
    absent.start(0, 2000);
    prompt->answer(PromptAnswer::Ok);
    EXPECT_THROW(absent.read(2000), CardReadTimeout);
}

} // namespace
} // namespace harlo
