/*
 * Runs BaseClockSeek against simulated cards whose true clock is known and compares the frequency
 * it finds. The fixture's seek() builds card, access and seeker anew, runs one seek and keeps its
 * result and iteration count. RecordingReadout notes in order what would have been displayed, and
 * the card's call log shows whether it was stopped at the end. Time comes from the fixture's
 * clock, so a seek of two minutes takes far less real time.
 */
#include "BaseClockSeek.h"

#include "CardMessages.h"
#include "CardsTesting.h"

#include <chrono>

namespace harlo {
namespace {

using testing::cardConfig;
using testing::sineSignal;
using Calls = std::vector<std::string>;

// Turns each call into a text, so that a test can compare the order of clearing and showing.
class RecordingReadout final : public SeekReadout {
public:
    void clear() override { shown.push_back("clear"); }
    void show(int32_t baseFrequency, int iterations) override
    {
        shown.push_back(std::to_string(baseFrequency) + " after " + std::to_string(iterations));
        if (onShow)
            onShow(iterations);
    }
    std::vector<std::string> shown;
    // Runs inside show(), after the text is recorded, which lets a test act in the middle of a
    // running seek.
    std::function<void(int)> onShow;
};

struct SeekCase {
    const char* name;
    SimCardConfig config;
    int32_t family;
    // The driver calls that must stand last in the card's log once the seek is over.
    Calls stopCalls;
};

SeekCase onCard(const char* name, SimFamily simFamily, int32_t deviceType, int32_t family, double trueClock,
                Calls stopCalls)
{
    SimCardConfig config = cardConfig(simFamily, deviceType);
    // Replaces the clock cardConfig() set, so the seek has to find this value rather than the
    // nominal one.
    config.baseClock = trueClock;
    return {name, config, family, std::move(stopCalls)};
}

SeekCase dataqAt(double clock) { return onCard("DATAQ", SimFamily::Dataq, 0, DataqCard, clock, {"di_stop_scan()", "di_buffer_free(0)"}); }

class BaseClockSeekTest : public testing::CardsTest {
protected:
    // Seeks on the case's card carrying a 50 Hz sine of 1 V peak (or the
    // given signal) for `minutes`.
    bool seek(const SeekCase& c, double minutes = 2.0, std::shared_ptr<SignalSource> signal = sineSignal(1.0))
    {
        // Builds a new simulation for every seek, so the call log holds this seek alone. The
        // readout is not replaced: its texts add up until a test clears them.
        cards = simulated(c.config, std::move(signal));
        card = ServiceCard {};
        card.CardCode = c.family;
        card.ExacqBoard = 1;
        card.DaqmxDevice = "Dev1";
        access = std::make_unique<CardAccess>(cards.drivers, card, clock);
        BaseClockSeek seeker(*access, readout, nullptr, clock);
        const bool success = seeker.SeekBaseFrequency(minutes);
        result = seeker.result();
        iterations = seeker.iterations();
        return success;
    }
    bool cardStoppedLast(const Calls& stopCalls) const
    {
        const Calls& calls = cards.card->calls().entries();
        // The size is compared first, since a shorter log would put the iterator before its
        // beginning.
        return calls.size() >= stopCalls.size() && Calls(calls.end() - stopCalls.size(), calls.end()) == stopCalls;
    }

    SimulatedCards cards;
    ServiceCard card;
    std::unique_ptr<CardAccess> access;
    RecordingReadout readout;
    std::optional<int32_t> result;
    int iterations = 0;
};

TEST_F(BaseClockSeekTest, ShowsTheTrueClockOfEachFamilyAndStopsTheCard)
{
    // The clocks are off only slightly. At 500 ticks a point, 16000500 Hz gives 32001 points a
    // second instead of 32000, so the crossing moves one point a second and about 120 in two
    // minutes. It never leaves the block, and the seek returns false at the time limit, yet with a
    // valid result.
    const SeekCase cases[] = {
        dataqAt(16000500.0),
        onCard("NI-E", SimFamily::NiDaq, 39, NiDaqCard, 19998000.0, {"DAQ_Clear(1)"}),
        // The DAQCard-700 counts 1 MHz in 31 ticks a point.
        onCard("DAQCard-700", SimFamily::NiDaq, 31, NiDaqIntervalCard, 1000100.0, {"DAQ_Clear(1)"}),
    };
    for (const SeekCase& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t start = clock.tickCount();
        const auto realStart = std::chrono::steady_clock::now();
        EXPECT_FALSE(seek(c)) << "the crossing stays in the block for two minutes";
        ASSERT_TRUE(result);
        EXPECT_NEAR(*result, c.config.baseClock, 1.0);
        EXPECT_EQ(iterations, 120);
        EXPECT_GE(clock.tickCount() - start, 120000u) << "ended by the time limit";
        EXPECT_LT(clock.tickCount() - start, 123000u);
        EXPECT_TRUE(cardStoppedLast(c.stopCalls));
        EXPECT_EQ(readout.shown.front(), "clear");
        EXPECT_EQ(readout.shown.back(), std::to_string(*result) + " after 120");
        EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(20));
        // The readout outlives the case, and the check of the first text needs the next case to
        // start with an empty list.
        readout.shown.clear();
    }
}

TEST_F(BaseClockSeekTest, ACrossingDriftingOutOfTheBlockEndsBySuccess)
{
    // 32 points a second more than nominal.
    const uint32_t start = clock.tickCount();
    EXPECT_TRUE(seek(dataqAt(16016000.0)));
    ASSERT_TRUE(result);
    EXPECT_NEAR(*result, 16016000, 1);
    EXPECT_LT(clock.tickCount() - start, 60000u);
    EXPECT_TRUE(cardStoppedLast({"di_stop_scan()", "di_buffer_free(0)"}));
}

TEST_F(BaseClockSeekTest, TheStopRequestEndsTheSeekAfterTheCurrentBlock)
{
    BaseClockSeek* running = nullptr;
    SeekCase c = dataqAt(16000500.0);
    cards = simulated(c.config, sineSignal(1.0));
    card.CardCode = DataqCard;
    CardAccess access(cards.drivers, card, clock);
    BaseClockSeek seeker(access, readout, nullptr, clock);
    running = &seeker;
    // The request is made while iteration 3 is being shown. Four blocks have been copied by then,
    // because the first gives no iteration of its own, and no fifth may follow.
    readout.onShow = [&](int shownIterations) {
        if (shownIterations == 3)
            running->requestStop();
    };
    EXPECT_FALSE(seeker.SeekBaseFrequency(2.0));
    EXPECT_EQ(seeker.iterations(), 3);
    const Calls& calls = cards.card->calls().entries();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
                  return call.rfind("di_copy_buffer(", 0) == 0;
              }),
              4)
        << "blocks 0 to 3, none after the request";
    EXPECT_TRUE(cardStoppedLast(c.stopCalls));

    // The next seek clears the request.
    readout.onShow = nullptr;
    // A tenth of a minute is 6 seconds, which gives 6 iterations at about one a second. A request
    // still standing would have ended the seek sooner.
    EXPECT_FALSE(seeker.SeekBaseFrequency(0.1));
    EXPECT_EQ(seeker.iterations(), 6);
}

TEST_F(BaseClockSeekTest, WithoutASignalNothingIsShownAlsoAfterAnEarlierValue)
{
    const SeekCase exacq = onCard("Exacq", SimFamily::Exacq, 4, ExacqCard, 20000000.0,
                                  {"XDA_Ain_Stop(1)", "XDA_Ain_SetBufferSA(1, 0, [61440])", "XDA_Board_Cleanup(1, 0)"});
    EXPECT_FALSE(seek(exacq, 0.1));
    ASSERT_TRUE(result) << "a 50 Hz sine gives a value";
    readout.shown.clear();

    const auto silence = std::make_shared<testing::FunctionSignal>([](int, double) { return 0.0; });
    // The silent signal has no crossing to time. The readout receives its clear and nothing more,
    // so the value of the first seek does not stay on display.
    EXPECT_FALSE(seek(exacq, 0.1, silence));
    EXPECT_FALSE(result);
    EXPECT_EQ(readout.shown, std::vector<std::string> {"clear"});
    EXPECT_TRUE(cardStoppedLast(exacq.stopCalls));
}

TEST_F(BaseClockSeekTest, ACardThatStopsDeliveringEndsTheSeekWithoutAValue)
{
    SeekCase c = dataqAt(16000500.0);
    c.config.pollStatus = -1;
    c.config.pollAfterMs = 3500;
    // The answer must be queued beforehand, as the message comes up inside the seek.
    prompt->answer(PromptAnswer::Ok);
    EXPECT_FALSE(seek(c));
    EXPECT_FALSE(result);
    // The final clear removes whatever earlier blocks had shown, in keeping with the empty result.
    EXPECT_EQ(readout.shown.back(), "clear");
    EXPECT_EQ(promptTexts(), std::vector<QString> {NoCardMessage});
    EXPECT_TRUE(cardStoppedLast(c.stopCalls));
}

} // namespace
} // namespace harlo
