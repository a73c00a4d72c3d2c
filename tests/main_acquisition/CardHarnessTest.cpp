// Each family's simulated card driven as a test drives it: prepared, started
// with the calls of the card start, and read for one window. The samples per
// second must be the rate the parameters promise, and the window must decode
// to the signal at the inputs.

#include "AD.h"

#include "AcquisitionTesting.h"
#include "Database.h"
#include "Recordset.h"
#include "SimCardTesting.h"
#include "SimDaqmx.h"
#include "SimDataq.h"
#include "SimExacq.h"
#include "SimNiDaq.h"
#include "TempFolder.h"

#include <cmath>
#include <gtest/gtest.h>

namespace harlo {
namespace {

using namespace harlo::testing;

// Holds what the card tests share: a temporary database, a virtual clock, and an AD object working
// on simulated drivers. A test first calls prepare, which builds the simulated card and runs AD's
// Prepare, so the parameters read through p() mean something only afterwards. The test then makes
// the driver's own start calls with those parameters, moves the clock, and compares the card's
// position or count with the parameters. Finally expectSignal decodes one window, which must begin
// on the first entry of a scan.
class CardHarness : public AcquisitionTest {
protected:
    template <typename Card>
    std::shared_ptr<Card> prepare(SimFamily family, int32_t cardCode, const AcquisitionSetup& setup,
                                  int32_t baseFreq, int32_t deviceType = 0)
    {
        // The same frequency goes into the calibration record and, below, into the simulated
        // card's base clock, so the promised and the delivered rate rest on one number.
        db::Recordset record(database, db::Source::Calibration);
        record.addNew();
        record.setValue("BaseFreq", baseFreq);
        record.update();
        SimCardConfig config = configFor(family);
        config.deviceType = deviceType;
        config.baseClock = baseFreq;
        SimulatedCards cards = SimulatedCards::make(config, ChannelCoding(testCalibration()), clock);
        drivers = cards.drivers;
        // The third value is 16 for device types 31 and 36, which the two NI-DAQ tests use, and 1
        // for the others. Drivers and card state must both be in place before Prepare runs.
        card = CardState {cardCode, 1, int16_t(deviceType == 36 || deviceType == 31 ? 16 : 1), 1, "Dev1", 0};
        ad.Prepare(setup, {});
        // The cast gives null if Card is not the type made for the family, so the two arguments of
        // a test must match.
        return std::dynamic_pointer_cast<Card>(cards.card);
    }

    const AcquisitionParameters& p() const { return ad.parameters(); }
    // Samples of all channels in `seconds` at the promised rate, in whole scans.
    int64_t promised(double seconds) const
    {
        // The small addend keeps a product such as 9999.9999999 from losing a scan to the rounding
        // down. Multiplying by the channels after the floor keeps the scans whole.
        return int64_t(std::floor(double(p().SampleRate) * seconds + 1e-6)) * p().ChannelCount;
    }
    // Every entry of one window decodes to the RMS of its channel.
    void expectSignal(std::span<const int16_t> window, const std::vector<int>& channels, int signScale = 1)
    {
        const CalibrationValues calibration = testCalibration();
        for (std::size_t entry = 0; entry < channels.size(); ++entry) {
            // Channels 0, 4 and 8 are expected at 230, the others at 5. The tolerance of a
            // thousandth is then 0.23 or 0.005.
            const double expected = channels[entry] % 4 == 0 ? 230.0 : 5.0;
            EXPECT_NEAR(decodedRms(calibration, window, entry, channels.size(), channels[entry], signScale), expected,
                        expected * 1e-3)
                << "entry " << entry << ", channel " << channels[entry];
        }
    }

    harlo::testing::TempFolder folder;
    // Declared after the folder, so it is created in an existing folder and destroyed before it.
    db::Database database {folder.path() / "test_summary.db", db::DatabaseKind::Test};
    VirtualClock clock {10};
    CardDrivers drivers = CardDrivers::allAbsent();
    CardState card;
    AD ad {drivers, card, database};
};

AcquisitionSetup harmonics(int16_t loadType, int16_t analysisCode)
{
    AcquisitionSetup setup;
    setup.test_cat = 1;
    setup.load_type = loadType;
    // Analysis code 16 goes with 0 here, and the tests' other code, 10, with 1.
    setup.cycle_per_buff = analysisCode == 16 ? 0 : 1;
    setup.AnalysisCode = analysisCode;
    setup.duration = 1.0f;
    return setup;
}

TEST_F(CardHarness, Dataq)
{
    auto dataq = prepare<SimDataq>(SimFamily::Dataq, DataqCard, harmonics(0, 16), 16000000);
    ASSERT_EQ(dataq->di_start_scan(), 0);
    clock.advance(1000);
    // Going through an unsigned 16-bit value keeps a position above 32767 positive: -25536 becomes
    // 40000.
    const int position = static_cast<uint16_t>(dataq->di_buffer_status(0));
    EXPECT_EQ(position, promised(1.0) % p().RingSize);
    const int n = p().ChannelCount * p().WindowSamples;
    std::vector<int16_t> window(n);
    // The ring length is added before the modulo because C++ keeps the sign of a negative
    // remainder. With position 100, n 300 and a ring of 1000, the copy starts at 800 and wraps
    // round.
    dataq->di_copy_buffer(static_cast<int16_t>((position - n + p().RingSize) % p().RingSize), window,
                          static_cast<int16_t>(n));
    // The DATAQ card scans each phase's inputs in the order the analysis
    // reads them, as every other family does.
    expectSignal(window, {0, 3, 2, 1, 4});
}

TEST_F(CardHarness, NiDaqScanningTwelveBitCard)
{
    auto nidaq = prepare<SimNiDaq>(SimFamily::NiDaq, NiDaqCard, harmonics(2, 16), 20000000, 36);
    // The card is given this ring at the start and the test reads the samples straight from it, so
    // it must stay alive and unresized until the last check.
    std::vector<int16_t> ring(p().RingSize);
    ASSERT_EQ(nidaq->SCAN_Start(1, ring, p().RingSize, -3, 100, -3, p().ScanInterval), 0);
    clock.advance(1000);
    int16_t stopped = 0;
    int32_t position = 0;
    ASSERT_EQ(nidaq->DAQ_Check(1, stopped, position), 0);
    // The position wraps at the ring's end, so the promised count is reduced by the same modulo.
    EXPECT_EQ(position, promised(1.0) % p().RingSize);
    expectSignal(lastSamples(ring, position, p().ChannelCount * p().WindowSamples),
                 {0, 3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9}, card.SignScale);
}

TEST_F(CardHarness, NiDaqIntervalScanningCard)
{
    auto nidaq = prepare<SimNiDaq>(SimFamily::NiDaq, NiDaqIntervalCard, harmonics(0, 10), 1000000, 31);
    std::vector<int16_t> ring(p().RingSize);
    ASSERT_EQ(nidaq->Lab_ISCAN_Start(1, p().ChannelCount, 1, ring, p().RingSize, 1, p().ScanInterval, 0), 0);
    clock.advance(1000);
    int16_t stopped = 0;
    int32_t position = 0;
    std::array<int16_t, 14> order {};
    ASSERT_EQ(nidaq->Lab_ISCAN_Check(1, stopped, position, order), 0);
    EXPECT_EQ(position, promised(1.0) % p().RingSize);
    // The card scans its channels from the highest down.
    expectSignal(lastSamples(ring, position, p().ChannelCount * p().WindowSamples), {5, 4, 3, 2, 1, 0},
                 card.SignScale);
}

TEST_F(CardHarness, Exacq)
{
    auto exacq = prepare<SimExacq>(SimFamily::Exacq, ExacqCard, harmonics(0, 16), 16000000, 4);
    const int16_t board = card.ExacqBoard;
    const int32_t C = p().ChannelCount;
    // The ring gets its full size before the card is handed it, as a later assign could move the
    // storage.
    ad.ExacqRing.assign(p().RingSize, 0);
    exacq->XDA_Ain_SetParm(board, C, 3, 1.0);
    exacq->XDA_Ain_SetParm(board, C, 4, 2.0);
    exacq->XDA_Ain_SetBufferSA(board, p().RingSize, ad.ExacqRing);
    exacq->XDA_Ain_SetSequence(board, C, std::span(ad.ExacqChannels).first(C), std::span(ad.ExacqRanges).first(C));
    double actual = 0;
    // This clock counts conversions of all channels, not scans: 4 channels at 10000 samples per
    // second each need 40000.
    exacq->XDA_Ain_SetClock(board, std::nearbyint(C * double(p().SampleRate)), actual);
    exacq->XDA_Ain_SetScanRate(board, 0.0, actual);
    ASSERT_EQ(exacq->XDA_Ain_Start(board, 1, p().RingSize), 0);
    clock.advance(320);
    int32_t ready = 0, info = 0, count = 0;
    exacq->XDA_Ain_MB_Check(board, ready, info);
    ASSERT_EQ(ready, 1) << "one window in 0.32 s";
    // The card hands over the ring by halves, so half its length is enough for one copy.
    std::vector<int16_t> buffer(p().RingSize / 2);
    exacq->XDA_Ain_MB_Copy(board, count, buffer);
    EXPECT_EQ(count, C * p().WindowSamples) << "a half of the ring is one window";
    expectSignal(buffer, {0, 3, 2, 1});
}

TEST_F(CardHarness, Daqmx)
{
    auto daqmx = prepare<SimDaqmx>(SimFamily::Daqmx, DaqmxCard, harmonics(0, 10), 16000000);
    const double rate = p().SampleRate;
    DaqmxTaskHandle task = 0;
    ASSERT_EQ(daqmx->DAQmxCreateTask("", task), 0);
    ASSERT_EQ(daqmx->DAQmxCreateAIVoltageChan(task, p().DaqmxAIChannels, "", Daqmx::TerminalReferencedSingleEnded,
                                              -5.0, 5.0, Daqmx::UnitsVolts, ""),
              0);
    ASSERT_EQ(daqmx->DAQmxCfgSampClkTiming(task, "OnboardClock", rate, Daqmx::EdgeRising, Daqmx::ContinuousSamples,
                                           uint64_t(std::nearbyint(rate * 10000))),
              0);
    // Set after the timing call, whose sample count would otherwise decide the buffer size in
    // continuous mode, and before the task starts.
    ASSERT_EQ(daqmx->DAQmxSetBufInputBufSize(task, p().RingSize), 0);
    ASSERT_EQ(daqmx->DAQmxStartTask(task), 0);
    clock.advance(1000);
    uint32_t available = 0;
    ASSERT_EQ(daqmx->DAQmxGetReadAvailSampPerChan(task, available), 0);
    // DAQmx counts samples per channel, while promised counts those of all channels, hence the
    // factor. Nothing wraps here, so no modulo is needed.
    EXPECT_EQ(int64_t(available) * p().ChannelCount, promised(1.0));
    std::vector<int16_t> window(p().ChannelCount * p().WindowSamples);
    int32_t read = 0;
    // Grouping by scan number interleaves the channels, the layout expectSignal indexes by entry.
    // Grouped by channel, the window would mix up the inputs.
    ASSERT_EQ(daqmx->DAQmxReadBinaryI16(task, p().WindowSamples, 10.0, Daqmx::GroupByScanNumber, window, read), 0);
    expectSignal(window, {0, 3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9});
}

} // namespace
} // namespace harlo
