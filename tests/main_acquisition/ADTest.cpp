/*
 * Checks how AD prepares, starts, stops and releases an acquisition card, with simulated cards in
 * place of the vendors' drivers. A test installs a card, which fills the drivers and card state
 * that ad works on, then passes a setup to Prepare or refusal. The card's call log and its relay
 * and digital lines show what reached the hardware, and ad's parameters show what was derived from
 * the setup and the database. Driver failures are reported through the prompt, whose answer must
 * be queued before the call, and end in ProgramEndRequested.
 */
#include "AD.h"

#include "AcquisitionTesting.h"
#include "ChannelCoding.h"
#include "PumpTesting.h"
#include "SimCard.h"
#include "Database.h"
#include "Recordset.h"
#include "SimDaqmx.h"
#include "SimDataq.h"
#include "SimExacq.h"
#include "SimNiDaq.h"
#include "SimulatedCards.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace harlo {
namespace {

using Log = std::vector<std::string>;

// A harmonics or flicker setup on the usual single-phase 50 Hz mains.
AcquisitionSetup setupOf(int16_t test_cat, int16_t load_type = 0, int16_t systemCode = 0)
{
    AcquisitionSetup setup;
    setup.test_cat = test_cat;
    setup.load_type = load_type;
    // Category 2 is a flicker test and category 1 a harmonics test, here one of 16-cycle windows.
    setup.cycle_per_buff = test_cat == 2 ? 1 : 0;
    setup.AnalysisCode = test_cat == 2 ? 50 : 16;
    // Counted in minutes: the sample totals below start from 60 seconds.
    setup.duration = 1.0f;
    setup.System_code = systemCode;
    return setup;
}

// Gives each test a fresh database, virtual clock and card state, and starts without a card until
// install or the test itself names one.
class ADTest : public testing::AcquisitionTest {
protected:
    void SetUp() override
    {
        AcquisitionTest::SetUp();
        setBaseFreq(16000000);
        db::Recordset limits(database, db::Source::NewLimits);
        // Changes the last limits record in place. The two values differ so that a test can tell
        // which one Prepare read: 7.5 s for harmonics, 12 s for flicker.
        limits.moveLast();
        limits.edit();
        limits.setValue(19, 7.5);
        limits.setValue(45, 12);
        limits.update();
    }

    void setBaseFreq(int32_t hertz)
    {
        db::Recordset calibration(database, db::Source::Calibration);
        calibration.addNew();
        calibration.setValue("calibration_num", 1);
        calibration.setValue("BaseFreq", hertz);
        calibration.update();
    }

    // The simulated card of a family, in place of its driver, with the
    // card state the detection would leave.
    template <typename Card>
    std::shared_ptr<Card> install(SimFamily family, int32_t cardCode, int32_t deviceType = 0,
                                  double baseClock = 16000000.0)
    {
        SimCardConfig config;
        config.family = family;
        config.deviceType = deviceType;
        config.baseClock = baseClock;
        // The simulated card runs on the fixture's virtual clock rather than on real time.
        SimulatedCards cards = SimulatedCards::make(config, ChannelCoding(), clock);
        // The fixture built ad before any card was installed, so the new drivers are put into the
        // object ad already works on; the card state below is filled in the same way.
        drivers = cards.drivers;
        card.CardCode = cardCode;
        // The identifiers of all families are set whichever card is installed; CardCode tells
        // which family is in use.
        card.NiDevice = 1;
        card.ExacqBoard = 1;
        card.DaqmxDevice = "Dev1";
        // The cast gives null if the simulated card is of another class, so the template argument
        // has to match the family. Tests that run over several families ask for the common
        // SimCard.
        return std::dynamic_pointer_cast<Card>(cards.card);
    }

    // Members are built in this order and destroyed in reverse: the database needs the folder's
    // path, and ad needs the drivers, the card state and the database.
    harlo::testing::TempFolder folder;
    db::Database database {folder.path() / "test_summary.db", db::DatabaseKind::Test};
    VirtualClock clock {1000};
    CardDrivers drivers = CardDrivers::allAbsent();
    CardState card;
    AD ad {drivers, card, database};
};

TEST_F(ADTest, PreparesADataqCardAndLeavesTheRelayAlone)
{
    auto dataq = install<SimDataq>(SimFamily::Dataq, DataqCard);
    // Bit 2 switches the relay line on beforehand, so the relay check below would notice if
    // Prepare wrote to the outputs. The log is then cleared to hold the calls of Prepare alone.
    dataq->di_digout(4);
    dataq->clearCalls();
    AcquisitionSetup setup = setupOf(1);
    setup.limit_table = 1;
    ad.Prepare(setup, "/lab/SimuData");
    EXPECT_EQ(dataq->calls().entries(), (Log {"di_close()", "di_open()", "di_buffer_alloc(0, -4)",
                                              "di_list_length(5, 0)",
                                              // each phase's voltage, then its low, middle and high range
                                              "di_inlist({0, 3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 0, 0, 0, 0})",
                                              "di_burst_rate(50)"}));
    EXPECT_EQ(dataq->relayLine(), 1);
    EXPECT_EQ(ad.parameters().RingSize, 65532);
    EXPECT_EQ(ad.parameters().SampleRate, 12800.0f);
    // One minute and the 7.5 s of the limits make 67.5 s; 67.5 x 5 x 12800 = 4,320,000 samples.
    EXPECT_FLOAT_EQ(ad.parameters().TotalSamples, (60.0f + 7.5f) * 5 * 12800) << "new_limits adds 7.5 s";
}

TEST_F(ADTest, ADataqCardShortOfMemoryTakesTheSmallRingOnlyForOnePhase)
{
    SimCardConfig config;
    config.family = SimFamily::Dataq;
    // Only the request for the large ring fails, so a smaller one still succeeds. The card is set
    // up by hand here because install offers no such failure.
    config.allocFailSizes = {65532};
    SimulatedCards cards = SimulatedCards::make(config, ChannelCoding(), clock);
    drivers = cards.drivers;
    card.CardCode = DataqCard;
    ad.Prepare(setupOf(1), {});
    // A single-phase test carries on with the smaller ring and does not trouble the user with a
    // message.
    EXPECT_EQ(ad.parameters().RingSize, 32760);
    EXPECT_TRUE(prompt->records().empty());

    cards.card->clearCalls();
    // The answer is queued first because the message appears inside Prepare. Load type 2 makes the
    // test a three-phase one.
    prompt->answer(PromptAnswer::Ok);
    EXPECT_THROW(ad.Prepare(setupOf(1, 2), {}), ProgramEndRequested);
    EXPECT_EQ(prompt->records().back().text, "Unable to allocate enough memory.  Please contact program vendor.");
    EXPECT_EQ(cards.card->calls().entries(), (Log {"di_close()", "di_open()", "di_buffer_alloc(0, -4)"}))
        << "a three-phase test does not try the smaller ring";
}

TEST_F(ADTest, PreparesNiDaqCardsWithTheRelayForFlickerOnImpedanceSetUp2)
{
    struct Case {
        int32_t cardCode;
        int16_t test_cat, systemCode;
        int relay;
        Log tail;
    };
    // A flicker test's scan takes the three voltages first, a harmonics
    // test's each phase's voltage and then its low, middle and high range;
    // the other phase inputs follow, every input once, at gain 1.
    const std::string voltages = "{0, 4, 8, 1, 2, 3, 5, 6, 7, 9, 10, 11}";
    const std::string allRanges = "{0, 3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9}";
    const std::string gains = "{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}";
    // The relay is on only where a flicker test meets system code 2; either one alone leaves it
    // off. The number before the lists is the count of inputs scanned: one voltage for
    // single-phase flicker, four for a harmonics test with its three current ranges. The interval
    // card gets no SCAN_Setup, hence its empty tail.
    const Case cases[] = {
        {NiDaqCard, 2, 2, 1, {"SCAN_Setup(1, 1, " + voltages + ", " + gains + ")"}},
        {NiDaqCard, 1, 2, 0, {"SCAN_Setup(1, 4, " + allRanges + ", " + gains + ")"}},
        {NiDaqCard, 2, 1, 0, {"SCAN_Setup(1, 1, " + voltages + ", " + gains + ")"}},
        {NiDaqIntervalCard, 2, 2, 1, {}},
    };
    for (const Case& c : cases) {
        auto nidaq = install<SimNiDaq>(SimFamily::NiDaq, c.cardCode, c.cardCode == NiDaqCard ? 39 : 31, 20000000.0);
        ad.Prepare(setupOf(c.test_cat, 0, c.systemCode), {});
        // The line is made an output before it is written, and the relay is written in every case,
        // also when it is to be off.
        Log expected = {"DAQ_Clear(1)",
                        "Init_DA_Brds(1)",
                        "DIG_Line_Config(1, 0, 2, 1)",
                        "DIG_Out_Line(1, 0, 2, " + std::to_string(c.relay) + ")",
                        "AI_Configure(1, -1, 1, 10, 0, 0)",
                        "DAQ_DB_Config(1, 1)"};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(nidaq->calls().entries(), expected);
        EXPECT_EQ(nidaq->relayLine(), c.relay);
    }
}

TEST_F(ADTest, PreparesAnExacqBoardAndItsScanOrder)
{
    auto exacq = install<SimExacq>(SimFamily::Exacq, ExacqThreePhaseCard, 7);
    ad.Prepare(setupOf(2, 0, 2), {});
    EXPECT_EQ(exacq->calls().entries(), (Log {"XDA_Ain_SetBufferSA(1, 0, [0])", "XDA_Board_Init(1, 0)",
                                              "XDA_Dout_Config(1, 0, -1, 0)", "XDA_Dout_Write(1, 0, 2, 1)"}));
    EXPECT_EQ(exacq->relayLine(), 1);

    // The same board is prepared again, so a relay left on by the flicker test has to be switched
    // off by the harmonics test.
    ad.Prepare(setupOf(1, 2), {});
    EXPECT_EQ(exacq->relayLine(), 0);
    EXPECT_EQ(ad.ExacqChannels, (std::array<int32_t, 12> {0, 3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9}));
    // The ranges are filled for all twelve inputs, up to the last.
    EXPECT_EQ(ad.ExacqRanges[11], 5.0);

    ad.Prepare(setupOf(2, 2), {}); // three-phase flicker: the three voltages in list order
    EXPECT_EQ((std::array<int32_t, 3> {ad.ExacqChannels[0], ad.ExacqChannels[1], ad.ExacqChannels[2]}),
              (std::array<int32_t, 3> {0, 4, 8}));
    AcquisitionSetup oneRange = setupOf(1, 2);
    oneRange.cur_chan = 2; // voltage and middle range of each phase in turn
    ad.Prepare(oneRange, {});
    EXPECT_EQ((std::array<int32_t, 6> {ad.ExacqChannels[0], ad.ExacqChannels[1], ad.ExacqChannels[2],
                                       ad.ExacqChannels[3], ad.ExacqChannels[4], ad.ExacqChannels[5]}),
              (std::array<int32_t, 6> {0, 2, 4, 6, 8, 10}));
}

TEST_F(ADTest, PreparesANiDaqmxDeviceThroughAShortDigitalTask)
{
    auto daqmx = install<SimDaqmx>(SimFamily::Daqmx, DaqmxCard);
    // Sets a line other than the relay's, to show that a flicker test changes the relay line and
    // keeps the rest.
    ad.DaqmxDOData[5] = 1;
    ad.Prepare(setupOf(2, 0, 2), {});
    const std::string task = "1"; // the simulated driver's first task
    EXPECT_EQ(card.DaqmxTask, 0u) << "the handle holds no cleared task";
    // The reset comes before the task is created because it would end a task already there. The
    // task lives only for this one write: it is started, written, stopped and cleared before
    // Prepare returns.
    EXPECT_EQ(daqmx->calls().entries(),
              (Log {"DAQmxResetDevice(\"Dev1\")", "DAQmxCreateTask(\"\")",
                    "DAQmxCreateDOChan(" + task + ", \"Dev1/port0/line0:7\", \"\", 1)", "DAQmxStartTask(" + task + ")",
                    "DAQmxWriteDigitalLines(" + task + ", 1, true, 10, 0, [9])", "DAQmxStopTask(" + task + ")",
                    "DAQmxClearTask(" + task + ")"}));
    EXPECT_EQ(daqmx->relayLine(), 1);
    EXPECT_EQ(daqmx->digitalLine(5), 1) << "the other lines keep their values";
    EXPECT_EQ(daqmx->taskCount(), 0u) << "no task is left open";
    EXPECT_EQ(ad.DaqmxDOLines, "Dev1/port0/line0:7");
    EXPECT_EQ(ad.parameters().DaqmxAIChannels, "Dev1/ai0");

    ad.Prepare(setupOf(1), {});
    EXPECT_EQ(daqmx->relayLine(), 0);
    EXPECT_EQ(daqmx->digitalLine(5), 0) << "a harmonics test writes every line low";
}

// After a flicker test with the impedance relay on, the outputs are
// released as the card's stop releases them: every line of an NI-DAQmx
// device's port 0 low, the relay line of an Exacq board low; the other
// families' outputs are left as they are.
TEST_F(ADTest, ReleasesTheDigitalOutputsOfTheFamiliesThatStopThem)
{
    struct Case {
        SimFamily family;
        int32_t cardCode;
        int32_t deviceType;
        double baseClock;
        bool releases;
    };
    const Case cases[] = {
        {SimFamily::Daqmx, DaqmxCard, 0, 16000000.0, true},
        {SimFamily::Daqmx, DaqmxFastCard, 0, 16000000.0, true},
        {SimFamily::Exacq, ExacqCard, 4, 16000000.0, true},
        {SimFamily::Exacq, ExacqThreePhaseCard, 7, 16000000.0, true},
        {SimFamily::NiDaq, NiDaqCard, 39, 20000000.0, false},
        {SimFamily::NiDaq, NiDaqIntervalCard, 31, 20000000.0, false},
        {SimFamily::Dataq, DataqCard, 0, 16000000.0, false},
    };
    for (const Case& c : cases) {
        auto sim = install<SimCard>(c.family, c.cardCode, c.deviceType, c.baseClock);
        ad.Prepare(setupOf(2, 0, 2), {});
        const int relayBefore = sim->relayLine();
        // Where the release should lower the relay, it must be on first, or the later check for 0
        // would pass without any release.
        if (c.releases) {
            ASSERT_EQ(relayBefore, 1) << c.cardCode;
        }
        // Drops the calls of Prepare, so that an empty log means the release itself called
        // nothing.
        sim->clearCalls();
        ad.releaseDigitalOutputs();
        EXPECT_EQ(sim->relayLine(), c.releases ? 0 : relayBefore) << c.cardCode;
        EXPECT_EQ(sim->calls().entries().empty(), !c.releases) << c.cardCode;
        // Without a card nothing is called whatever driver is installed.
        card.CardCode = NoCard;
        sim->clearCalls();
        ad.releaseDigitalOutputs();
        EXPECT_TRUE(sim->calls().entries().empty()) << c.cardCode;
    }

    // The loop leaves the state without a card; install names one again. The release needs no
    // Prepare before it: it configures the outputs itself and then writes the relay line low.
    auto exacq = install<SimExacq>(SimFamily::Exacq, ExacqCard, 4);
    ad.releaseDigitalOutputs();
    EXPECT_EQ(exacq->calls().entries(), (Log {"XDA_Dout_Config(1, 0, -1, 0)", "XDA_Dout_Write(1, 0, 2, 0)"}));

    auto daqmx = install<SimDaqmx>(SimFamily::Daqmx, DaqmxCard);
    // Every line is driven high first, so the zeros read below can only come from the release.
    ad.DaqmxDOData.fill(1);
    ad.WriteDaqmxDigitalLines();
    ad.releaseDigitalOutputs();
    for (int line = 0; line < 8; ++line)
        EXPECT_EQ(daqmx->digitalLine(line), 0) << line;
    EXPECT_EQ(daqmx->taskCount(), 0u) << "no task is left open";
}

// A failing NI-DAQmx call while the outputs are released says why and ends
// the program.
// A card samples from its start until its stop. The write of an NI-DAQmx
// device's digital lines begins with a reset of the device, which ends its
// sampling task as well; the other families write their outputs beside
// their sampling, or have none to write.
TEST_F(ADTest, ACardSamplesFromItsStartUntilItsStopOrItsDeviceReset)
{
    struct Case {
        SimFamily family;
        int32_t cardCode;
        int32_t deviceType;
        double baseClock;
        bool releaseEndsSampling;
    };
    const Case cases[] = {
        {SimFamily::Daqmx, DaqmxCard, 0, 16000000.0, true},
        {SimFamily::Daqmx, DaqmxFastCard, 0, 16000000.0, true},
        {SimFamily::Exacq, ExacqCard, 4, 16000000.0, false},
        {SimFamily::NiDaq, NiDaqCard, 39, 20000000.0, false},
        {SimFamily::Dataq, DataqCard, 0, 16000000.0, false},
    };
    testing::FakeTestWindow window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cardCode);
        install<SimCard>(c.family, c.cardCode, c.deviceType, c.baseClock);
        ad.Prepare(setupOf(2, 0, 2), {});
        // Preparing calls the driver but does not count as sampling; that begins with AD_Start.
        EXPECT_FALSE(ad.sampling()) << "prepared, not started";
        ad.AD_Start();
        EXPECT_TRUE(ad.sampling());
        ad.releaseDigitalOutputs();
        EXPECT_EQ(ad.sampling(), !c.releaseEndsSampling);
        // The stop is called in every case, also after a device reset has already ended the
        // sampling, and must leave the card stopped either way.
        ad.AD_Stop(window);
        EXPECT_FALSE(ad.sampling());
    }
}

TEST_F(ADTest, AFailingReleaseOfNiDaqmxOutputsEndsTheProgram)
{
    install<SimDaqmx>(SimFamily::Daqmx, DaqmxCard);
    // The installed device is Dev1, so calls that name Dev9 fail with the driver's code for an
    // unknown device.
    card.DaqmxDevice = "Dev9";
    // Queued before the call, since the message is shown before the exception leaves it.
    prompt->answer(PromptAnswer::Ok);
    EXPECT_THROW(ad.releaseDigitalOutputs(), ProgramEndRequested);
    EXPECT_TRUE(prompt->records().back().text.startsWith("DAQmx error code = -200220"));
    EXPECT_TRUE(prompt->records().back().text.contains("Error message = "));
}

TEST_F(ADTest, RefusesAtOnceASetupWhoseWindowsTheAnalysisCannotTakeWithoutTouchingTheCard)
{
    auto exacq = install<SimExacq>(SimFamily::Exacq, ExacqCard, 4);
    exacq->clearCalls();
    AcquisitionSetup setup = setupOf(1);
    setup.freq = 2; // 400 Hz: the 0.32 s long window holds 106.67 cycles
    // An empty result means the setup can run; otherwise the text gives the reason. The question
    // is answered from the setup and the card state, without a call to the driver.
    const std::optional<std::string> refusal = ad.refusal(setup);
    ASSERT_TRUE(refusal.has_value());
    // Searching backwards from position 0 finds the text only at the very start, so the details
    // that follow it stay free.
    EXPECT_EQ(refusal->rfind("The Exacq card cannot run a harmonics test of 16-cycle windows at 400 Hz.", 0), 0u)
        << *refusal;
    // Only the frequency choice changes, which shows that it alone caused the refusal.
    setup.freq = 1;
    EXPECT_EQ(ad.refusal(setup), std::nullopt);
    EXPECT_TRUE(exacq->calls().entries().empty());

    // A setup the card cannot scan, or one out of range, is refused with the
    // acquisition's own reason.
    install<SimNiDaq>(SimFamily::NiDaq, NiDaqIntervalCard, 31, 1000000.0);
    EXPECT_EQ(ad.refusal(setupOf(2, 1)),
              "The DAQCard-700 scans only its first channels, one after the other: it cannot reach the voltages of "
              "phases B and C that a three-phase flicker test measures.");
    // The channel choice runs from 0, all ranges, to 3; a value beyond it is reported with the
    // value and its bounds.
    setup.cur_chan = 7;
    EXPECT_EQ(ad.refusal(setup), "The setup's current channel choice is 7, outside 0 to 3.");
}

TEST_F(ADTest, SimulationCallsNoDriverAndNamesTheRecordedFile)
{
    // Without a card, Prepare works from a recorded file in the given folder instead of a driver.
    card.CardCode = NoCard;
    AcquisitionSetup setup = setupOf(2, 1);
    setup.limit_table = 1;
    ad.Prepare(setup, "/lab/SimuData");
    EXPECT_EQ(ad.parameters().SimulationFile, std::filesystem::path("/lab/SimuData/F3050.harlo_simu"));
    EXPECT_EQ(ad.parameters().ExtraSeconds, 12.0f) << "value 45 of the chosen limits table";
    // The setup is replaced as a whole, so the limits table has to be chosen again.
    setup = setupOf(1);
    setup.limit_table = 1;
    ad.Prepare(setup, {});
    EXPECT_EQ(ad.parameters().ExtraSeconds, 7.5f) << "value 19";
}

TEST_F(ADTest, ErrorsReachTheCaller)
{
    card.CardCode = NoCard;
    AcquisitionSetup setup = setupOf(1);
    // An unusable limits table is a fault of the setup: it reaches the caller as an exception of
    // its own, and no answer to a prompt is queued for it.
    setup.limit_table = 7;
    EXPECT_THROW(ad.Prepare(setup, {}), AcquisitionSetupError);

    // A driver failure takes the other way: the message is shown first, then the program is asked
    // to end.
    auto daqmx = install<SimDaqmx>(SimFamily::Daqmx, DaqmxCard);
    card.DaqmxDevice = "Dev9";
    prompt->answer(PromptAnswer::Ok);
    EXPECT_THROW(ad.Prepare(setupOf(1), {}), ProgramEndRequested);
    EXPECT_TRUE(prompt->records().back().text.startsWith("DAQmx error code = -200220"));
}

} // namespace
} // namespace harlo
