/*
 * Checks a simulated DAQmx card through the driver-style calls a measuring program would make. The
 * tests set up a configuration, build the card from it and a virtual clock, create a task and
 * compare status codes, sample counts and decoded signals with worked values. Time passes when a
 * test advances the clock or when a read waits for samples, so sample counts follow from rate
 * times elapsed milliseconds. Input tests go through create, channel, timing, buffer size and
 * start in that order, then read interleaved scans and decode them with the test calibration.
 */
#include "SimCardTesting.h"
#include "SimDaqmx.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>

namespace harlo {
namespace {

using namespace harlo::testing;

// GoogleTest builds a new fixture for each test, so a changed configuration or an advanced clock
// doesn't carry over. Changes to config belong before the makeCard call that is to use them.
class SimDaqmxTest : public ::testing::Test {
protected:
    // A single-phase harmonics test: four inputs at 30 720 samples a second.
    DaqmxTaskHandle startInput(Daqmx& daqmx, uint32_t bufferSize, const std::string& channels = "Dev1/ai0,Dev1/ai3,Dev1/ai2,Dev1/ai1")
    {
        DaqmxTaskHandle task = 0;
        EXPECT_EQ(daqmx.DAQmxCreateTask("", task), 0);
        EXPECT_EQ(daqmx.DAQmxCreateAIVoltageChan(task, channels, "", Daqmx::TerminalReferencedSingleEnded, -5.0,
                                                 5.0, Daqmx::UnitsVolts, ""),
                  0);
        EXPECT_EQ(daqmx.DAQmxCfgSampClkTiming(task, "OnboardClock", 30720.0, Daqmx::EdgeRising,
                                              Daqmx::ContinuousSamples, 307200000),
                  0);
        // Set after the timing call, whose last argument is a far larger sample count. The size
        // given here, in scans per channel, decides when unread data counts as overwritten.
        EXPECT_EQ(daqmx.DAQmxSetBufInputBufSize(task, bufferSize), 0);
        EXPECT_EQ(daqmx.DAQmxStartTask(task), 0);
        return task;
    }

    SimCardConfig config = configFor(SimFamily::Daqmx);
    VirtualClock clock {77};
};

TEST_F(SimDaqmxTest, ReadsBlocksAtTheSampleRate)
{
    auto daqmx = makeCard<SimDaqmx>(config, clock);
    const DaqmxTaskHandle task = startInput(*daqmx, 491520);
    // 1000 ms at 30 720 scans a second makes 30 720 scans. The buffer of 491 520 holds 16 seconds,
    // so nothing is lost in this test.
    clock.advance(1000);
    uint32_t available = 0;
    ASSERT_EQ(daqmx->DAQmxGetReadAvailSampPerChan(task, available), 0);
    EXPECT_EQ(available, 30720u);

    // 6144 scans last 0.2 s, ten whole cycles at 50 Hz, which keeps a cut-off cycle from
    // distorting the RMS. The block needs room for four values per scan.
    std::vector<int16_t> block(6144 * 4);
    int32_t read = 0;
    ASSERT_EQ(daqmx->DAQmxReadBinaryI16(task, 6144, 10.0, Daqmx::GroupByScanNumber, block, read), 0);
    EXPECT_EQ(read, 6144);
    const CalibrationValues calibration = testCalibration();
    // Values lie in the order of the channel list, not by input number: entry 1 of a scan is ai3
    // and must be decoded with that input's calibration. Entry 0 is the voltage, the others are
    // currents.
    const std::array<int, 4> inputs = {0, 3, 2, 1};
    for (std::size_t entry = 0; entry < inputs.size(); ++entry) {
        const double expected = entry == 0 ? 230.0 : 5.0;
        EXPECT_NEAR(decodedRms(calibration, block, entry, 4, inputs[entry]), expected, expected * 1e-3);
    }

    // Reading more than is there waits for it on the clock.
    std::vector<int16_t> big(40000 * 4);
    const uint32_t before = clock.tickCount();
    ASSERT_EQ(daqmx->DAQmxReadBinaryI16(task, 40000, 10.0, Daqmx::GroupByScanNumber, big, read), 0);
    const uint32_t waited = Clock::elapsed(before, clock.tickCount());
    // The first read left 30720 - 6144 = 24 576 scans, so 15 424 are still to come, which takes
    // about 502 ms.
    EXPECT_NEAR(waited, (6144 + 40000 - 30720) * 1000.0 / 30720, 2.0);
    ASSERT_EQ(daqmx->DAQmxGetReadAvailSampPerChan(task, available), 0);
    // One millisecond brings 30.72 scans, so up to 31 can be left over when the clock moves in
    // whole milliseconds.
    EXPECT_LE(available, 31u) << "the wait ends within the millisecond of the last scan";
}

TEST_F(SimDaqmxTest, ATimeoutAndAnOverwrittenBufferAreErrors)
{
    auto daqmx = makeCard<SimDaqmx>(config, clock);
    const DaqmxTaskHandle task = startInput(*daqmx, 30720);
    std::vector<int16_t> block(61440 * 4);
    // Starts at -1 so that the 0 expected below must have been written by the failing call.
    int32_t read = -1;
    const uint32_t before = clock.tickCount();
    // 61 440 scans take two seconds but the timeout is one. The call must use up exactly that
    // second of clock time and report no scans, not a partial block.
    EXPECT_EQ(daqmx->DAQmxReadBinaryI16(task, 61440, 1.0, Daqmx::GroupByScanNumber, block, read),
              SimDaqmx::ErrorReadTimeout);
    EXPECT_EQ(read, 0);
    EXPECT_EQ(Clock::elapsed(before, clock.tickCount()), 1000u);

    // These 1001 ms alone bring 30 750 scans, so the buffer overruns whatever the timed-out read
    // did with the earlier ones.
    clock.advance(1001); // more than one buffer of 30 720 scans unread
    uint32_t available = 0;
    EXPECT_EQ(daqmx->DAQmxGetReadAvailSampPerChan(task, available), SimDaqmx::ErrorSamplesOverwritten);
    // Asking for just 10 scans doesn't help: once unread data is overwritten, the read fails
    // whatever its size.
    EXPECT_EQ(daqmx->DAQmxReadBinaryI16(task, 10, 1.0, Daqmx::GroupByScanNumber, block, read),
              SimDaqmx::ErrorSamplesOverwritten);
}

TEST_F(SimDaqmxTest, OneInputTaskRunsAtATimeAndAResetEndsIt)
{
    auto daqmx = makeCard<SimDaqmx>(config, clock);
    startInput(*daqmx, 1000);
    DaqmxTaskHandle second = 0;
    daqmx->DAQmxCreateTask("", second);
    // The second task is given channel and timing like the first, so the refusal at its start
    // comes from the running task and not from an incomplete setup. The bare numbers stand where
    // startInput passes named constants.
    daqmx->DAQmxCreateAIVoltageChan(second, "Dev1/ai0", "", 10083, -5, 5, 10348, "");
    daqmx->DAQmxCfgSampClkTiming(second, "OnboardClock", 10000.0, 10280, 10123, 100000);
    EXPECT_EQ(daqmx->DAQmxStartTask(second), SimDaqmx::ErrorResourceReserved);
    ASSERT_EQ(daqmx->DAQmxResetDevice("Dev1"), 0);
    // The same handle starts without being set up again: the reset ended the running task but left
    // this one usable.
    EXPECT_EQ(daqmx->DAQmxStartTask(second), 0);
}

TEST_F(SimDaqmxTest, ChannelListsAndDevicesAreChecked)
{
    config.devices = {"Dev2", "Dev1"};
    auto daqmx = makeCard<SimDaqmx>(config, clock);
    DaqmxTaskHandle task = 0;
    daqmx->DAQmxCreateTask("", task);
    // Covers an empty list, an unknown device, an input past ai15, an output name, an empty item
    // between commas and a missing number. The same task takes a good list afterwards, so a
    // refusal doesn't spoil it.
    const char* bad[] = {"", "Dev9/ai0", "Dev1/ai16", "Dev1/ao0", "Dev1/ai0,,Dev1/ai1", "Dev1/aix"};
    for (const char* list : bad)
        EXPECT_EQ(daqmx->DAQmxCreateAIVoltageChan(task, list, "", 10083, -5, 5, 10348, ""),
                  SimDaqmx::ErrorInvalidChannel)
            << list;
    EXPECT_EQ(daqmx->DAQmxCreateAIVoltageChan(task, "Dev2/ai4:6, Dev1/ai0", "", 10083, -5, 5, 10348, ""), 0);
    EXPECT_EQ(daqmx->DAQmxResetDevice("Dev3"), SimDaqmx::ErrorInvalidDevice);

    std::array<char, 100> names {};
    ASSERT_EQ(daqmx->DAQmxGetSysDevNames(names), 0);
    EXPECT_STREQ(names.data(), "Dev2, Dev1");
    double rate = 0;
    daqmx->DAQmxGetSampClkMaxRate(task, rate);
    EXPECT_EQ(rate, 250000.0);
    // One sample a second above the maximum just read must be refused.
    EXPECT_EQ(daqmx->DAQmxCfgSampClkTiming(task, "OnboardClock", 250001.0, 10280, 10123, 1),
              SimDaqmx::ErrorInvalidTiming);
}

// Physical channel names as the driver reads them: a range runs from its
// first number to its last, downwards too; lists mix single channels and
// ranges; a channel made without a name takes its physical channel's, device
// and all, and a task holds no two channels of one name, in one list or
// after the channels made before. A refused list adds none of its channels.
TEST_F(SimDaqmxTest, ReadsPhysicalChannelNamesAsTheDriverDoes)
{
    // Two devices are needed to show that names are compared with their device: Dev2/ai5 and
    // Dev1/ai5 may share a task, while Dev2/ai5 twice may not.
    config.devices = {"Dev2", "Dev1"};
    struct Case {
        const char* before; // the task's channels made first
        const char* list;
        int32_t status;
        // Input numbers without the device, in scan order. For "Dev2/ai4:6, Dev1/ai5" this is 4,
        // 5, 6, 5.
        std::vector<int> inputs; // the task's scan after the list
    };
    const int32_t twice = SimDaqmx::ErrorChannelAlreadyInTask;
    const int32_t invalid = SimDaqmx::ErrorInvalidChannel;
    const Case cases[] = {
        {"", "Dev1/ai3:1", 0, {3, 2, 1}},
        {"", "Dev1/ai1:3", 0, {1, 2, 3}},
        {"", "Dev1/ai5:5", 0, {5}},
        {"", "Dev1/ai0, Dev1/ai2:3", 0, {0, 2, 3}},
        {"", "Dev1/ai2:0,Dev1/ai7 , Dev1/ai15:14", 0, {2, 1, 0, 7, 15, 14}},
        {"", "Dev2/ai4:6, Dev1/ai5", 0, {4, 5, 6, 5}},
        {"Dev2/ai4:6", "Dev1/ai5", 0, {4, 5, 6, 5}},
        {"Dev1/ai0", "Dev1/ai3:1", 0, {0, 3, 2, 1}},
        {"Dev2/ai4:6", "Dev2/ai5", twice, {4, 5, 6}},
        {"Dev2/ai4:6", "Dev2/ai6:4", twice, {4, 5, 6}},
        {"", "Dev1/ai1,Dev1/ai2,Dev1/ai2", twice, {}},
        {"", "Dev1/ai3:1,Dev1/ai2", twice, {}},
        {"Dev1/ai0", "Dev1/ai1:3, Dev1/ai0", twice, {0}},
        {"", "Dev1/ai16:14", invalid, {}},
        {"", "Dev1/ai3:", invalid, {}},
        {"", "Dev1/ai:3", invalid, {}},
        {"", "Dev1/ai3:1:0", invalid, {}},
        {"", "Dev1/ai-1:2", invalid, {}},
        {"Dev1/ai0", "Dev1/ai1, Dev3/ai2", invalid, {0}},
    };
    auto daqmx = makeCard<SimDaqmx>(config, clock);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " then " + c.list);
        DaqmxTaskHandle task = 0;
        // One card serves the whole table, so each case makes its own task and clears it at the
        // end. Names taken in one case then can't collide with those of the next.
        ASSERT_EQ(daqmx->DAQmxCreateTask("", task), 0);
        // An empty string means no earlier channels. It must be skipped, because an empty list is
        // itself an invalid channel list.
        if (*c.before) {
            ASSERT_EQ(daqmx->DAQmxCreateAIVoltageChan(task, c.before, "", 10083, -5, 5, 10348, ""), 0);
        }
        EXPECT_EQ(daqmx->DAQmxCreateAIVoltageChan(task, c.list, "", 10083, -5, 5, 10348, ""), c.status);
        // Checked after refusals too: "Dev1/ai1, Dev3/ai2" after ai0 must leave just 0, although
        // ai1 was valid on its own.
        EXPECT_EQ(daqmx->taskInputs(task), c.inputs);
        daqmx->DAQmxClearTask(task);
    }
}

TEST_F(SimDaqmxTest, DigitalLinesAndTheRelay)
{
    auto daqmx = makeCard<SimDaqmx>(config, clock);
    DaqmxTaskHandle task = 0;
    daqmx->DAQmxCreateTask("", task);
    ASSERT_EQ(daqmx->DAQmxCreateDOChan(task, "Dev1/port0/line0:7", "", Daqmx::OneChannelForAllLines), 0);
    daqmx->DAQmxStartTask(task);
    // One value per line, in line order: index 2 is the relay line and index 7 the last line of
    // the channel. The ninth value lies beyond the eight lines named.
    const std::array<uint8_t, 9> lines = {0, 1, 1, 0, 0, 0, 0, 1, 0};
    int32_t written = 0;
    ASSERT_EQ(daqmx->DAQmxWriteDigitalLines(task, 1, true, 10.0, Daqmx::GroupByChannel, lines, written), 0);
    // Counts samples per channel, not lines: eight lines in one channel still make one sample.
    EXPECT_EQ(written, 1);
    EXPECT_EQ(daqmx->relayLine(), 1);
    EXPECT_EQ(daqmx->digitalLine(7), 1);
    daqmx->DAQmxStopTask(task);
    daqmx->DAQmxClearTask(task);
    EXPECT_EQ(daqmx->taskCount(), 0u);
    daqmx->DAQmxResetDevice("Dev1");
    EXPECT_EQ(daqmx->relayLine(), 0) << "a reset drives the lines low";

    // Lines named downwards take the data in the order named.
    daqmx->DAQmxCreateTask("", task);
    ASSERT_EQ(daqmx->DAQmxCreateDOChan(task, "Dev1/port0/line2:0", "", Daqmx::OneChannelForAllLines), 0);
    const std::array<uint8_t, 3> downwards = {1, 0, 0};
    // This task isn't started beforehand; the true argument asks the write to start it.
    ASSERT_EQ(daqmx->DAQmxWriteDigitalLines(task, 1, true, 10.0, Daqmx::GroupByChannel, downwards, written), 0);
    EXPECT_EQ(daqmx->relayLine(), 1) << "line 2 took the first value";
    EXPECT_EQ(daqmx->digitalLine(0), 0);
}

TEST_F(SimDaqmxTest, ErrorTextsAndInjectedStatus)
{
    config.failCall = "DAQmxStartTask";
    config.failStatus = -200022;
    auto daqmx = makeCard<SimDaqmx>(config, clock);
    // With an empty buffer the call returns the size needed instead of a status.
    const int32_t size = daqmx->DAQmxGetErrorString(SimDaqmx::ErrorSamplesOverwritten, {});
    // Filled with 'x' so that a zero byte found later was written by the call.
    std::string text(size, 'x');
    ASSERT_EQ(daqmx->DAQmxGetErrorString(SimDaqmx::ErrorSamplesOverwritten, text), 0);
    EXPECT_EQ(text.find('\0'), std::size_t(size - 1)) << "the size counts the terminator";
    EXPECT_NE(text.find("overwritten"), std::string::npos);
    DaqmxTaskHandle task = 0;
    daqmx->DAQmxCreateTask("", task);
    EXPECT_EQ(daqmx->DAQmxStartTask(task), -200022);
}

TEST_F(SimDaqmxTest, TheSignalCarriesTheConfiguredHarmonicsOnThreePhases)
{
    // Harmonic order, RMS amplitude and phase angle, added to the 5 A fundamental.
    config.signal.currentHarmonics = {{3, 1.5, 0.0}, {7, 0.25, 90.0}};
    auto daqmx = makeCard<SimDaqmx>(config, clock);
    const DaqmxTaskHandle task = startInput(*daqmx, 30720, "Dev1/ai0,Dev1/ai1,Dev1/ai4,Dev1/ai5");
    std::vector<int16_t> block(6144 * 4);
    int32_t read = 0;
    // No time has passed yet, so the read itself waits 200 ms on the clock for its 6144 scans.
    ASSERT_EQ(daqmx->DAQmxReadBinaryI16(task, 6144, 10.0, Daqmx::GroupByScanNumber, block, read), 0);

    const CalibrationValues calibration = testCalibration();
    // Picks one entry out of the interleaved scans. Entry and input differ: entry 2 holds ai4, so
    // both must be given.
    auto channel = [&](std::size_t entry, int input) {
        std::vector<double> values;
        for (std::size_t i = entry; i < block.size(); i += 4)
            values.push_back(decode(calibration, input, block[i]));
        return values;
    };
    const auto [va, vaPhase] = component(channel(0, 0), 10); // ten mains cycles in the window
    const auto [vb, vbPhase] = component(channel(2, 4), 10);
    EXPECT_NEAR(va, 230.0, 0.23);
    EXPECT_NEAR(vb, 230.0, 0.23);
    // Told no analysis session, the card reads every entry of a scan at one moment.
    EXPECT_NEAR(std::remainder(vaPhase - vbPhase, 360.0), 120.0, 0.01) << "phase B lags A by 120 degrees";
    // Components are counted in cycles per window: the third harmonic is 3 * 10 = 30, the seventh
    // 70. A shift of 120 degrees becomes 360 at the third, hence no phase difference below.
    const auto [ia3, ia3Phase] = component(channel(1, 1), 30);
    const auto [ib3, ib3Phase] = component(channel(3, 5), 30);
    EXPECT_NEAR(ia3, 1.5, 1.5e-3);
    EXPECT_NEAR(ib3, 1.5, 1.5e-3);
    EXPECT_NEAR(std::remainder(ia3Phase - ib3Phase, 360.0), 0.0, 0.01) << "third harmonics are in phase";
    EXPECT_NEAR(component(channel(1, 1), 70).first, 0.25, 1e-3);
    EXPECT_NEAR(component(channel(1, 1), 10).first, 5.0, 5e-3);
}

// The converter's noise of simcard.ini is on every sample the card
// delivers, of its RMS and around the signal's own code: a supply that is
// off reads the noise alone, one that is on reads as it does without it.
TEST_F(SimDaqmxTest, EverySampleCarriesTheConvertersNoise)
{
    for (const double noise : {0.0, 3.0, 30.0}) {
        SCOPED_TRACE(noise);
        config.signal.converterNoise = noise;
        for (const double volts : {0.0, 230.0}) {
            config.signal.voltage = volts;
            auto daqmx = makeCard<SimDaqmx>(config, clock);
            const DaqmxTaskHandle task = startInput(*daqmx, 491520);
            clock.advance(1000);
            std::vector<int16_t> block(30720 * 4);
            int32_t read = 0;
            ASSERT_EQ(daqmx->DAQmxReadBinaryI16(task, 30720, 10.0, Daqmx::GroupByScanNumber, block, read), 0);
            const CalibrationValues calibration = testCalibration();
            // The step of one code in volts. Dividing by it turns decoded values back into codes,
            // the unit the noise is configured in.
            const double voltsPerCode = decode(calibration, 0, 1) - decode(calibration, 0, 0);
            if (volts == 0.0) {
                double sum = 0.0, squares = 0.0;
                for (int32_t n = 0; n < read; ++n) {
                    const double code = decode(calibration, 0, block[std::size_t(n) * 4]) / voltsPerCode;
                    sum += code;
                    squares += code * code;
                }
                // The tolerance grows with the noise: at 3 codes the mean may be off by 0.16.
                EXPECT_NEAR(sum / read, 0.0, 0.05 * noise + 0.01) << "zero-mean";
                // Each sample rounded to its code: a twelfth of a code's square on top.
                EXPECT_NEAR(std::sqrt(squares / read), std::sqrt(noise * noise + (noise > 0.0 ? 1.0 / 12 : 0.0)),
                            0.02 * noise + 0.01);
            } else {
                EXPECT_NEAR(decodedRms(calibration, block, 0, 4, 0), volts, volts * 1e-3);
            }
        }
    }
}

} // namespace
} // namespace harlo
