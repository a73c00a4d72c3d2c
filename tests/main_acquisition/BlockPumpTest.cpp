// Whole tests run by the block pump against each family's simulated card,
// in virtual time, with a step sequencer that only takes the blocks off the
// queue and keeps what it saw.

#include "BlockPump.h"

#include "AD.h"
#include "AcquisitionTesting.h"
#include "ChannelCoding.h"
#include "Database.h"
#include "PumpTesting.h"
#include "Recordset.h"
#include "Schema.h"
#include "SimCard.h"
#include "SimulatedCards.h"
#include "SimulationLibrary.h"
#include "SyntheticTest.h"
#include "RawSampleFile.h"
#include "ZarnlSimulation.h"
#include "TempFolder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace harlo {
namespace {

using testing::FakeAcquisitionHost;
using testing::FakeTestWindow;

// What the step sequencer saw of one block.
struct SeenBlock {
    int32_t time_stamp = 0;
    int32_t samples = 0;
    std::vector<int16_t> data;
};

// Takes one block off the queue per call with wait 0 (once more than `lag`
// wait), every block with wait 1, and then reports the end; -1 also once the queue is empty and the
// acquisition timer is off. `onBlock` may stall the clock or tick the timer.
class FakeSequencer final : public StepSequencer {
public:
    FakeSequencer(BlockQueue& queue, AcquisitionWindow& window) : queue_(queue), window_(window) {}

    int16_t RunTestStep(int16_t wait, AcquisitionWindow&) override
    {
        ++calls;
        if (wait != 0) {
            while (queue_.backlog() > 0)
                take();
            ended = true;
            return -1;
        }
        if (queue_.backlog() > lag && !refuse) {
            take();
            return 0;
        }
        return window_.AD_timer().Enabled() || queue_.backlog() > 0 ? 0 : -1;
    }
    int32_t DllTime() const override { return 12; }
    int32_t DisplayTime() const override { return 34; }

    std::vector<SeenBlock> blocks;
    std::function<void(int block)> onBlock;
    bool refuse = false;
    // A slow analysis: blocks that wait in the queue before it takes one.
    int32_t lag = 0;
    bool ended = false;
    int calls = 0;

private:
    void take()
    {
        const QueuedBlock& block = queue_.slot(queue_.BlocksProcessed);
        blocks.push_back({block.time_stamp, block.samples, block.data});
        ++queue_.BlocksProcessed;
        if (onBlock)
            onBlock(int(blocks.size()));
    }

    BlockQueue& queue_;
    AcquisitionWindow& window_;
};

class FakeStates final : public TestStates {
public:
    void set_test_state(const std::string& state) override { states.push_back(state); }
    void noteStopCause(const std::string& told) override { causes.push_back(told); }
    std::vector<std::string> states;
    std::vector<std::string> causes;
};

// A recording of `available` samples that count up from 0, so that blocks
// read from it show whether they follow each other; its header carries the
// analysis settings `header`.
class FakeRecording final : public SimulationLibrary {
public:
    int32_t simu_start(harlo_version&, setup_struct&, harlo_ini& ini, const harlo_simu& fn) override
    {
        opened = fn.file_name;
        if (missing)
            return 1;
        ini = header;
        return 0;
    }
    int32_t simu_copy_buffer(int16_t* data, int32_t totalLength) override
    {
        for (int32_t i = 0; i < totalLength; ++i, ++read) {
            if (read >= available)
                return 1;
            data[i] = int16_t(read % 30000);
        }
        return 0;
    }
    int32_t simu_stop(int16_t reread) override
    {
        stops.push_back(reread);
        return 0;
    }

    bool missing = false;
    harlo_ini header {};
    int64_t available = 100'000'000;
    int64_t read = 0;
    std::string opened;
    std::vector<int16_t> stops;
};

struct Family {
    const char* name;
    int32_t cardCode;
    SimFamily sim;
    int32_t deviceType;
    int32_t baseFreq;
    const char* stopCall; // the call that shows the card was stopped
};

const Family Dataq {"DATAQ", DataqCard, SimFamily::Dataq, 0, 16000000, "di_stop_scan"};
const Family NiDaq {"NI-DAQ", NiDaqCard, SimFamily::NiDaq, 220, 20000000, "DAQ_Clear"};
const Family NiDaqInterval {"NI-DAQ interval", NiDaqIntervalCard, SimFamily::NiDaq, 31, 1000000, "DAQ_Clear"};
const Family Exacq {"Exacq", ExacqCard, SimFamily::Exacq, 4, 16000000, "XDA_Ain_Stop"};
const Family Daqmx {"NI-DAQmx", DaqmxCard, SimFamily::Daqmx, 0, 16000000, "DAQmxResetDevice"};
const Family Simulation {"simulation", NoCard, SimFamily::Daqmx, 0, 16000000, nullptr};

// What the header of a recording made by a test of this set-up holds of its
// acquisition.
harlo_ini recordedFor(const AcquisitionParameters& p, const AcquisitionSetup& setup)
{
    harlo_ini ini {};
    ini.sample_rate = p.SampleRate;
    ini.window_samples = float(p.SamplesPerWindow);
    ini.cycles_per_window = p.WindowCycles;
    ini.channels = p.ChannelCount;
    ini.load_type = setup.load_type;
    ini.f_nominal = p.NominalFrequency;
    return ini;
}

class BlockPumpTest : public testing::AcquisitionTest {
protected:
    // Prepares the family's card for the setup on a signal of `frequency`.
    void prepare(const Family& family, const AcquisitionSetup& setup, double frequency = 50.0, float angle = 0.0f)
    {
        {
            db::Recordset calibration(database, db::Source::Calibration);
            calibration.addNew();
            calibration.setValue("BaseFreq", family.baseFreq);
            calibration.update();
            db::Recordset limits(database, *db::limitsTable(setup.limit_table));
            limits.moveLast();
            limits.edit();
            limits.setValue(19, 2.0);
            limits.setValue(45, 3);
            limits.setValue(52, angle);
            limits.update();
        }
        config.family = family.sim;
        config.deviceType = family.deviceType;
        config.baseClock = family.baseFreq;
        config.signal.frequency = frequency;
        SimulatedCards cards = SimulatedCards::make(config, ChannelCoding(), clock);
        drivers = cards.drivers;
        simCard = cards.card;
        card = CardState {family.cardCode, 1, int16_t(family.deviceType == 31 ? 16 : 1), 1, "Dev1", 0};
        ad.Prepare(setup, folder.path());
        recording.header = recordedFor(ad.parameters(), setup);
        simCard->clearCalls();
        // What "Started" does before the countdown ends.
        ad.queue.restart();
        window.timer.setEnabled(true);
    }

    int calls(const std::string& name) const
    {
        const auto& entries = simCard->calls().entries();
        return int(std::count_if(entries.begin(), entries.end(),
                                 [&](const std::string& e) { return e.rfind(name + "(", 0) == 0; }));
    }

    const AcquisitionParameters& p() const { return ad.parameters(); }

    // Channel 0 of the blocks one after the other is the mains sine without
    // a seam: no sample lost, repeated or taken from another channel, at the
    // ring's wrap, between the two pieces of a long block or between blocks.
    void expectOneUnbrokenWave(double frequency)
    {
        std::vector<int16_t> wave;
        for (const SeenBlock& block : steps.blocks)
            for (int32_t i = 0; i < block.samples; ++i)
                wave.push_back(block.data[std::size_t(i) * p().ChannelCount]);
        ASSERT_GT(wave.size(), 2u);
        const double crest = std::abs(double(*std::max_element(wave.begin(), wave.end())));
        ASSERT_GT(crest, 1000.0);
        // The largest step of a sampled sine, with room for the codes' rounding.
        const double largest = 2 * crest * std::sin(M_PI * frequency / p().SampleRate) * 1.02 + 16;
        for (std::size_t i = 1; i < wave.size(); ++i)
            ASSERT_LE(std::abs(wave[i] - wave[i - 1]), largest) << "sample " << i << " of " << wave.size();
    }

    harlo::testing::TempFolder folder;
    db::Database database {folder.path() / "test_summary.db", db::DatabaseKind::Test};
    VirtualClock clock {1000};
    SimCardConfig config;
    CardDrivers drivers = CardDrivers::allAbsent();
    std::shared_ptr<SimCard> simCard;
    CardState card;
    FakeRecording recording;
    AD ad {drivers, card, database, clock, &recording};
    FakeTestWindow window;
    FakeAcquisitionHost host;
    FakeStates states;
    FakeSequencer steps {ad.queue, window};
    BlockPump pump {ad, steps, states, host, clock};
};

AcquisitionSetup harmonics(int16_t freq = 0, int16_t analysisCode = 10, float minutes = 0.05f, int16_t loadType = 0)
{
    AcquisitionSetup setup;
    setup.test_cat = 1;
    setup.load_type = loadType;
    setup.freq = freq;
    setup.cycle_per_buff = analysisCode == 16 ? 0 : analysisCode == 10 || analysisCode == 12 ? 1 : 2;
    setup.other_cycle = setup.cycle_per_buff == 2 ? analysisCode : 0;
    setup.AnalysisCode = analysisCode;
    setup.duration = minutes;
    return setup;
}

AcquisitionSetup flicker(int16_t freq = 0, float minutes = 0.05f)
{
    AcquisitionSetup setup;
    setup.test_cat = 2;
    setup.freq = freq;
    setup.cycle_per_buff = 1;
    setup.AnalysisCode = 50;
    setup.duration = minutes;
    return setup;
}

// Channel 0 of a block, one sample per scan.
std::vector<int16_t> channel0(const SeenBlock& block, int channels)
{
    std::vector<int16_t> samples;
    for (int32_t i = 0; i < block.samples; ++i)
        samples.push_back(block.data[std::size_t(i) * channels]);
    return samples;
}

struct WholeTest {
    const Family* family;
    AcquisitionSetup setup;
    double frequency;
    bool twoPieces = false; // blocks longer than one 16-bit copy
};

// Each family runs a test of its configured length: as many blocks as the
// test's samples call for, each a window long (alternating by one sample
// per channel where the window is fractional), then the card is stopped.
TEST_F(BlockPumpTest, RunsAWholeTestOnEveryFamily)
{
    const std::vector<WholeTest> cases {
        {&Dataq, harmonics(0, 10), 50}, {&Dataq, harmonics(1, 12), 60},    {&NiDaq, harmonics(0, 16), 50},
        {&NiDaq, harmonics(1, 12), 60}, {&NiDaqInterval, harmonics(0, 10), 50}, {&Exacq, harmonics(0, 10), 50},
        {&Exacq, harmonics(1, 12), 60}, {&Daqmx, harmonics(0, 10), 50},    {&Daqmx, harmonics(1, 12), 60},
        {&Simulation, harmonics(0, 10), 50},
        // Three phases of 32-cycle windows: blocks copied in two pieces.
        {&NiDaq, harmonics(0, 32, 0.05f, 2), 50, true},
    };
    for (const WholeTest& c : cases) {
        SCOPED_TRACE(std::string(c.family->name) + " at " + std::to_string(int(c.frequency)) + " Hz");
        BlockPumpTest::TearDown();
        BlockPumpTest::SetUp();
        recording = FakeRecording();
        steps.blocks.clear();
        prepare(*c.family, c.setup, c.frequency);
        pump.AcquisitionTick(window);

        const int C = p().ChannelCount;
        const double spw = p().SamplesPerWindow;
        const bool daqmx = c.family == &Daqmx;
        if (c.family->cardCode <= NiDaqIntervalCard) {
            EXPECT_EQ(C * p().WindowSamples > 32767, c.twoPieces) << C << " x " << p().WindowSamples;
        }
        // NI-DAQmx reads one window a block over the test and its extra
        // seconds: windows of AnalysisCode mains cycles.
        const int64_t expected =
            daqmx ? std::lround((c.setup.duration * 60.0 + p().ExtraSeconds) * c.frequency / c.setup.AnalysisCode)
                  : int64_t(std::floor(double(p().TotalSamples) / spw / C)) + 1;
        EXPECT_EQ(int64_t(steps.blocks.size()), expected);
        EXPECT_TRUE(steps.ended);
        EXPECT_FALSE(window.timer.Enabled());
        EXPECT_TRUE(states.states.empty()) << "the sequencer ends the test, not the pump";
        if (c.family->stopCall) {
            EXPECT_EQ(calls(c.family->stopCall), 1);
        } else {
            EXPECT_EQ(recording.stops, (std::vector<int16_t> {-1}));
        }
        EXPECT_EQ(host.monitor[0], std::to_string(steps.blocks.size() - 1));
        EXPECT_EQ(window.progressCaption, "100.00");

        // Window lengths: W or W + 1 per channel, their ends following the
        // fractional window.
        const int32_t W = p().WindowSamples;
        int64_t total = 0;
        bool longer = false;
        for (std::size_t k = 0; k < steps.blocks.size(); ++k) {
            const SeenBlock& block = steps.blocks[k];
            ASSERT_TRUE(block.samples == W || block.samples == W + 1) << "block " << k << ": " << block.samples;
            longer = longer || block.samples == W + 1;
            EXPECT_GE(block.data.size(), std::size_t(block.samples) * C + 1);
            EXPECT_GT(block.time_stamp, 0) << "no gap in an undisturbed run";
            total += block.samples;
            if (!daqmx) {
                EXPECT_LE(std::abs(double(total) - double(k + 1) * spw), 1.0) << "block " << k;
            }
        }
        if (!daqmx) {
            EXPECT_EQ(longer, spw != std::floor(spw)) << "window of " << spw << " samples";
        }
        if (c.family != &Simulation)
            expectOneUnbrokenWave(c.frequency);
    }
}

// A simulated recording is read straight on: every block takes up where
// the last one ended, from the start of the file.
TEST_F(BlockPumpTest, ReadsTheRecordingWithoutAGap)
{
    prepare(Simulation, harmonics());
    pump.AcquisitionTick(window);
    EXPECT_EQ(recording.opened, p().SimulationFile.string());
    ASSERT_GT(steps.blocks.size(), 2u);
    int64_t next = 0;
    for (const SeenBlock& block : steps.blocks) {
        const int32_t n = block.samples * p().ChannelCount;
        EXPECT_EQ(block.data[0], int16_t(next % 30000));
        EXPECT_EQ(block.data[std::size_t(n - 1)], int16_t((next + n - 1) % 30000));
        next += n;
    }
}

// The end of the recording ends the test with the blocks read before it;
// a block cut short by the end is not analysed.
TEST_F(BlockPumpTest, TheEndOfTheRecordingEndsTheTest)
{
    prepare(Simulation, harmonics(0, 10, 1.0f));
    const int32_t block = p().ChannelCount * p().WindowSamples;
    recording.available = int64_t(block) * 7 + block / 2;
    pump.AcquisitionTick(window);
    EXPECT_EQ(steps.blocks.size(), 7u);
    EXPECT_TRUE(steps.ended);
    EXPECT_FALSE(window.timer.Enabled());
    ASSERT_FALSE(host.monitorLines.empty());
    EXPECT_NE(host.monitorLines.back().find("ended after 7 blocks"), std::string::npos) << host.monitorLines.back();
}

TEST_F(BlockPumpTest, TheLibraryNotFindingTheRecordingEndsTheProgram)
{
    prepare(Simulation, harmonics());
    recording.missing = true;
    prompt->answer(PromptAnswer::Ok);
    EXPECT_THROW(pump.AcquisitionTick(window), ProgramEndRequested);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records().front().text.toStdString(), "A/D error ec= 1 Program will exit.");
    EXPECT_FALSE(pump.running());
}

// A recording made for another set-up would be analysed as this test's
// samples: the test does not start, and the one message names the file and
// what differs. The simulated test: single phase, 50 Hz, 10 cycles on a
// 16 MHz clock: 11 channels, a divisor of 142, 16e6 / 1562 = 10243.28 S/s
// and 16e6 / 7100 x 10 / 11 = 2048.656 samples per window.
TEST_F(BlockPumpTest, ARecordingOfAnotherSetUpGivesItsMessageAndNoTest)
{
    struct Case {
        const char* what;
        std::function<void(harlo_ini&)> change;
        std::string differences;
    };
    const Case cases[] = {
        {"rate", [](harlo_ini& ini) { ini.sample_rate = 30720.0f; },
         "sample rate 30720 S/s (this test: 10243.28 S/s)"},
        {"window", [](harlo_ini& ini) { ini.window_samples = 2048.0f; },
         "samples per window 2048 (this test: 2048.656)"},
        {"cycles", [](harlo_ini& ini) { ini.cycles_per_window = 16; }, "cycles per window 16 (this test: 10)"},
        {"channels", [](harlo_ini& ini) { ini.channels = 12; }, "channels per scan 12 (this test: 11)"},
        {"phases",
         [](harlo_ini& ini) {
             ini.load_type = 1;
             ini.channels = 12;
         },
         "channels per scan 12 (this test: 11); load type 1 (three phase) (this test: 0 (single phase))"},
        {"mains", [](harlo_ini& ini) { ini.f_nominal = 60.0f; }, "nominal frequency 60 Hz (this test: 50 Hz)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BlockPumpTest::TearDown();
        BlockPumpTest::SetUp();
        recording = FakeRecording();
        steps.blocks.clear();
        prepare(Simulation, harmonics());
        ASSERT_EQ(p().ChannelCount, 11);
        c.change(recording.header);
        prompt->answer(PromptAnswer::Ok);
        EXPECT_THROW(pump.AcquisitionTick(window), ProgramEndRequested);
        ASSERT_EQ(prompt->records().size(), 1u);
        EXPECT_EQ(prompt->records().front().text.toStdString(),
                  "The recorded sample file " + p().SimulationFile.string() + " was made for another set-up: "
                      + c.differences + ". Simulation needs a recording of this test's set-up. Program will exit.");
        EXPECT_EQ(recording.read, 0) << "no sample is read";
        EXPECT_EQ(recording.stops, (std::vector<int16_t> {-1})) << "the recording is closed";
        EXPECT_EQ(steps.calls, 0);
        EXPECT_TRUE(steps.blocks.empty());
    }
}

// The same through the analysis library's own reader, on a recording of a
// three-phase 60 Hz test (30720 S/s, windows of 6144 samples over 12
// cycles, 12 channels).
TEST_F(BlockPumpTest, ARealRecordingOfAThreePhaseTestIsRefusedForASinglePhaseOne)
{
    ZarnlSimulation library;
    AD simulated {drivers, card, database, clock, &library};
    FakeSequencer simulatedSteps {simulated.queue, window};
    BlockPump simulatedPump {simulated, simulatedSteps, states, host, clock};
    card = CardState {NoCard, 1, 1, 1, "Dev1", 0};
    {
        db::Recordset calibration(database, db::Source::Calibration);
        calibration.addNew();
        calibration.setValue("BaseFreq", 16000000);
        calibration.update();
    }
    simulated.Prepare(harmonics(), folder.path());
    sim::SyntheticTest recorded;
    recorded.threePhase = true;
    recorded.frequencyChoice = 1;
    const FileHeader header = sim::makeHeader(recorded);
    ASSERT_EQ(header.ini.channels, 12);
    RawSampleFileWriter writer;
    ASSERT_EQ(writer.create(simulated.parameters().SimulationFile, header), FileStatus::Ok);
    ASSERT_EQ(writer.append(std::vector<int16_t>(12 * 6144, 100)), FileStatus::Ok);
    ASSERT_EQ(writer.close(), FileStatus::Ok);
    simulated.queue.restart();
    window.timer.setEnabled(true);

    prompt->answer(PromptAnswer::Ok);
    EXPECT_THROW(simulatedPump.AcquisitionTick(window), ProgramEndRequested);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records().front().text.toStdString(),
              "The recorded sample file " + simulated.parameters().SimulationFile.string()
                  + " was made for another set-up: sample rate 30720 S/s (this test: 10243.28 S/s); samples per "
                    "window 6144 (this test: 2048.656); cycles per window 12 (this test: 10); channels per scan 12 "
                    "(this test: 11); load type 2 (three phase) (this test: 0 (single phase)); nominal frequency "
                    "60 Hz (this test: 50 Hz). Simulation needs a recording of this test's set-up. Program will exit.");
    EXPECT_EQ(simulatedSteps.calls, 0);
    EXPECT_TRUE(simulatedSteps.blocks.empty());
}

// The first window starts at the rising crossing of channel 0 delayed by
// the limits table's angle: at 0 degrees on a rising zero, at 90 on the
// crest, at 180 on the falling zero.
TEST_F(BlockPumpTest, LocksTheFirstWindowOnTheMainsPhase)
{
    struct Case {
        const Family* family;
        float angle;
        double expectedSine; // of the phase at the window's first sample
        int slope;           // of the wave there: 1 rising, -1 falling, 0 crest
    };
    for (const Case c : {Case {&Dataq, 0, 0, 1}, Case {&Dataq, 90, 1, 0}, Case {&Dataq, 180, 0, -1},
                         Case {&NiDaq, 90, 1, 0}, Case {&NiDaqInterval, 0, 0, 1}}) {
        SCOPED_TRACE(std::string(c.family->name) + " at " + std::to_string(int(c.angle)) + " degrees");
        BlockPumpTest::TearDown();
        BlockPumpTest::SetUp();
        steps.blocks.clear();
        prepare(*c.family, harmonics(0, 10, 0.01f), 50, c.angle);
        pump.AcquisitionTick(window);
        ASSERT_FALSE(steps.blocks.empty());
        const std::vector<int16_t> wave = channel0(steps.blocks.front(), p().ChannelCount);
        const double crest = *std::max_element(wave.begin(), wave.end());
        // The half period is measured in whole samples from the first
        // non-negative to the last positive sample: the start may be two
        // samples (2 pi f / rate of phase each) off the exact angle.
        const double step = 2 * M_PI * 50 / p().SampleRate;
        EXPECT_NEAR(wave[0] / crest, c.expectedSine, std::sin(2.5 * step));
        if (c.slope != 0) {
            EXPECT_EQ(wave[1] > wave[0] ? 1 : -1, c.slope);
        }
    }
}

// DAQmx flicker blocks are cut on a crossing and hold one second: 2 f half
// periods, at 50 and 60 Hz alike.
TEST_F(BlockPumpTest, CutsDaqmxFlickerBlocksOfOneSecondOnACrossing)
{
    for (const double f : {50.0, 60.0}) {
        SCOPED_TRACE(f);
        BlockPumpTest::TearDown();
        BlockPumpTest::SetUp();
        steps.blocks.clear();
        const AcquisitionSetup setup = flicker(f == 50 ? 0 : 1);
        prepare(Daqmx, setup, f);
        pump.AcquisitionTick(window);
        // A block a second over the test, and ten more.
        EXPECT_EQ(int64_t(steps.blocks.size()), std::lround(setup.duration * 60.0) + 10);
        const int C = p().ChannelCount;
        for (std::size_t k = 0; k < steps.blocks.size(); ++k) {
            const SeenBlock& block = steps.blocks[k];
            EXPECT_NEAR(block.samples, p().SampleRate, 1) << "block " << k;
            const std::vector<int16_t> wave = channel0(block, C);
            const double crest = *std::max_element(wave.begin(), wave.end());
            EXPECT_LE(std::abs(wave[0]) / crest, std::sin(M_PI / 100) + 0.01) << "block " << k;
        }
    }
}

// A card whose ring was not read in time: the next block is marked, the
// gap listed and counted; the eleventh gap aborts the test.
TEST_F(BlockPumpTest, CountsGapsAndAbortsOnTheEleventh)
{
    prepare(Dataq, harmonics(0, 10, 1.0f));
    const auto ringMs = uint32_t(p().RingSize / (p().ChannelCount * double(p().SampleRate) * 0.001));
    std::vector<int> stalled;
    steps.onBlock = [&](int block) {
        if (block >= 3 && block % 3 == 0) {
            stalled.push_back(block);
            clock.advance(ringMs + 50);
        }
    };
    prompt->answer(PromptAnswer::Ok);
    pump.AcquisitionTick(window);

    EXPECT_EQ(pump.GapCount, 11);
    EXPECT_EQ(states.states, (std::vector<std::string> {"Aborted"}));
    EXPECT_FALSE(window.timer.Enabled());
    EXPECT_EQ(calls("di_stop_scan"), 1);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_TRUE(prompt->records().front().text.startsWith("Gap count exceeded"));
    EXPECT_EQ(host.status[6], "Gap count = 11");
    EXPECT_EQ(host.monitorShown, 1) << "the monitor opens at the first gap";
    ASSERT_EQ(host.monitorLines.size(), 11u);
    EXPECT_NE(host.monitorLines[0].find(" DLL+DISP 12:34"), std::string::npos) << host.monitorLines[0];
    const int negative = int(std::count_if(steps.blocks.begin(), steps.blocks.end(),
                                           [](const SeenBlock& b) { return b.time_stamp < 0; }));
    EXPECT_EQ(negative, 10) << "the eleventh gap's block is not analysed";
    EXPECT_LT(steps.blocks.size(), std::size_t(p().TotalSamples / p().SamplesPerWindow / p().ChannelCount));
}

TEST_F(BlockPumpTest, TenGapsDoNotEndTheTest)
{
    prepare(Dataq, harmonics(0, 10, 0.2f));
    const auto ringMs = uint32_t(p().RingSize / (p().ChannelCount * double(p().SampleRate) * 0.001));
    int stalls = 0;
    steps.onBlock = [&](int block) {
        if (block % 4 == 0 && stalls < 10) {
            ++stalls;
            clock.advance(ringMs + 50);
        }
    };
    pump.AcquisitionTick(window);
    EXPECT_EQ(pump.GapCount, 10);
    EXPECT_TRUE(states.states.empty());
    EXPECT_TRUE(steps.ended);
    EXPECT_EQ(host.status[6], "Gap count = 10");
}

// The simulation reads a file: however long the analysis takes, nothing
// is lost, so no block is marked and no gap counted.
TEST_F(BlockPumpTest, ASlowAnalysisMakesNoGapInSimulation)
{
    prepare(Simulation, harmonics());
    steps.onBlock = [&](int) { clock.advance(5000); };
    pump.AcquisitionTick(window);
    EXPECT_EQ(pump.GapCount, 0);
    EXPECT_TRUE(std::all_of(steps.blocks.begin(), steps.blocks.end(),
                            [](const SeenBlock& b) { return b.time_stamp > 0; }));
}

// An analysis that frees no slot while the card delivers: the test is
// aborted rather than a block not analysed overwritten.
TEST_F(BlockPumpTest, AFullQueueAbortsTheTest)
{
    prepare(NiDaq, harmonics(0, 10, 1.0f));
    steps.refuse = true;
    prompt->answer(PromptAnswer::Ok);
    pump.AcquisitionTick(window);
    EXPECT_EQ(states.states, (std::vector<std::string> {"Aborted"}));
    EXPECT_EQ(ad.queue.BlocksQueued, BlockQueue::Slots);
    EXPECT_EQ(calls("DAQ_Clear"), 1);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_TRUE(prompt->records().front().text.startsWith("Block queue overrun"));
}

// Ticks of the acquisition timer that fall due while the pump runs find it
// running and start nothing.
TEST_F(BlockPumpTest, ANestedTickStartsNoSecondRun)
{
    prepare(Dataq, harmonics());
    window.timer.setHandler([&] { pump.AcquisitionTick(window); });
    steps.onBlock = [&](int) {
        window.timer.tick();
        pump.AcquisitionTick(window);
    };
    window.timer.tick();
    EXPECT_EQ(calls("di_start_scan"), 1);
    EXPECT_TRUE(steps.ended);
    EXPECT_FALSE(pump.running());
}

struct StoppedWhileEventsRun {
    const Family* family;
    bool release; // the release of the digital outputs, else the card's stop
};

// The sequencer lets events run while blocks wait in the queue, and what
// runs there stops the card: the operator's Stop stops it, the test window's
// unload releases its digital outputs. An NI-DAQmx device reset ends the
// sampling task either way, and the line write clears a task of its own.
// The pump asks nothing more of the stopped card and hands the blocks still
// queued to the sequencer, which ends the run.
TEST_F(BlockPumpTest, ACardStoppedWhileEventsRunIsAskedNothingMore)
{
    const std::vector<StoppedWhileEventsRun> cases {
        {&Dataq, false}, {&NiDaq, false}, {&NiDaqInterval, false}, {&Exacq, false}, {&Daqmx, false}, {&Daqmx, true},
    };
    for (const StoppedWhileEventsRun& c : cases) {
        SCOPED_TRACE(std::string(c.family->name) + (c.release ? ", outputs released" : ", stopped"));
        BlockPumpTest::TearDown();
        BlockPumpTest::SetUp();
        prepare(*c.family, harmonics(0, 10, 1.0f));
        steps.ended = false;
        // The analysis takes its first block when two more wait behind it.
        steps.lag = 2;
        std::optional<std::size_t> callsAtStop;
        int32_t queuedAtStop = 0;
        steps.onBlock = [&](int) {
            if (callsAtStop)
                return;
            ASSERT_EQ(ad.queue.backlog(), 2);
            if (c.release)
                ad.releaseDigitalOutputs();
            else
                ad.AD_Stop(window);
            callsAtStop = simCard->calls().entries().size();
            queuedAtStop = ad.queue.BlocksQueued;
            steps.lag = 0; // the analysis catches up
        };
        EXPECT_NO_THROW(pump.AcquisitionTick(window));
        ASSERT_TRUE(callsAtStop.has_value()) << "the card was not stopped with blocks queued";
        const std::vector<std::string>& calls = simCard->calls().entries();
        EXPECT_EQ(calls.size(), *callsAtStop) << "called after its stop: " << calls.back();
        EXPECT_EQ(ad.queue.BlocksQueued, queuedAtStop) << "no block is copied after the stop";
        EXPECT_EQ(ad.queue.backlog(), 0) << "the blocks queued at the stop went to the sequencer";
        EXPECT_TRUE(steps.ended);
        EXPECT_FALSE(window.timer.Enabled()) << "the acquisition is over";
        EXPECT_TRUE(prompt->records().empty()) << prompt->records().front().text.toStdString();
    }
}

struct CardError {
    const Family* family;
    std::string failCall;    // fails at the start ...
    bool poll;               // ... or the status calls fail after 600 ms
    int32_t status;
    std::string message;
};

TEST_F(BlockPumpTest, ACardErrorEndsTheProgram)
{
    const std::vector<CardError> cases {
        {&Dataq, "di_start_scan", false, 7, "A/D error ec= 7 Program will exit."},
        {&NiDaq, "SCAN_Start", false, -10003, "A/D error ec= -10003 Program will exit."},
        {&NiDaqInterval, "Lab_ISCAN_Start", false, -10, "A/D error ec= -10 Program will exit."},
        {&Exacq, "XDA_Ain_Start", false, 70000, "A/D error ec= 70000 Program will exit."},
        {&NiDaq, "", true, -10845, "A/D error ec= -10845 Program will exit."},
        {&Exacq, "", true, 13, "A/D error ec= 13 Program will exit."},
        {&Daqmx, "", true, 50, "NI M-Series A/D card error code (loop) = 50  Program will exit."},
    };
    for (const CardError& c : cases) {
        SCOPED_TRACE(c.family->name + (" " + c.failCall));
        BlockPumpTest::TearDown();
        BlockPumpTest::SetUp();
        config = SimCardConfig();
        config.failCall = c.failCall;
        config.failStatus = c.status;
        if (c.poll) {
            config.pollStatus = c.status;
            config.pollAfterMs = 600;
        }
        prepare(*c.family, harmonics(0, 10, 0.1f));
        prompt->answer(PromptAnswer::Ok);
        EXPECT_THROW(pump.AcquisitionTick(window), ProgramEndRequested);
        ASSERT_EQ(prompt->records().size(), 1u);
        EXPECT_EQ(prompt->records().front().text.toStdString(), c.message);
    }
}

// A card that never delivers a first block aborts the test instead of
// freezing the program.
TEST_F(BlockPumpTest, ACardThatDeliversNothingAbortsTheTest)
{
    config.clockPpm = -1e6; // a stopped sample clock
    prepare(NiDaq, harmonics());
    prompt->answer(PromptAnswer::Ok);
    pump.AcquisitionTick(window);
    EXPECT_EQ(states.states, (std::vector<std::string> {"Aborted"}));
    EXPECT_TRUE(steps.blocks.empty());
    EXPECT_FALSE(window.timer.Enabled());
    EXPECT_EQ(calls("DAQ_Clear"), 1);
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_TRUE(prompt->records().front().text.startsWith("A/D error: the card delivered no samples"));
    EXPECT_EQ(states.causes, (std::vector<std::string>{prompt->records().front().text.toStdString()}))
        << "the test's note gives what the operator was told";
}

// Each abort of the pump: a DATAQ card whose scan never starts (its start
// reports no error), an analysis that frees no slot, the eleventh gap. The
// test is aborted with its cause noted before the message is shown, so
// that a message nobody answers (an unattended run ends at it) or a signal
// that ends the program while it is up finds the test's note giving it.
TEST_F(BlockPumpTest, AnAbortNotesItsCauseAndAbortsTheTestBeforeItsMessage)
{
    struct Case {
        const char* what;
        const Family* family;
        const char* failCall; // answers 0 without doing anything
        bool refuse;
        bool stalls; // the card's ring is not read in time at every third block
        const char* told;
    };
    const Case cases[] = {
        {"a scan that never starts", &Dataq, "di_start_scan", false, false,
         "A/D error: the card delivered no samples. The test is aborted."},
        {"the queue's overrun", &NiDaq, "", true, false,
         "Block queue overrun: the analysis did not keep up with the acquisition. The test is aborted."},
        {"the gap count", &Dataq, "", false, true,
         "Gap count exceeded: the card's buffer was not read in time more than 10 times. The test is aborted."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BlockPumpTest::TearDown();
        BlockPumpTest::SetUp();
        config = SimCardConfig();
        config.failCall = c.failCall;
        config.failStatus = 0;
        prepare(*c.family, harmonics(0, 10, 1.0f));
        states = FakeStates();
        steps.refuse = c.refuse;
        steps.onBlock = nullptr;
        if (c.stalls) {
            const auto ringMs = uint32_t(p().RingSize / (p().ChannelCount * double(p().SampleRate) * 0.001));
            steps.onBlock = [&, ringMs](int block) {
                if (block % 3 == 0)
                    clock.advance(ringMs + 50);
            };
        }
        // Nobody answers: the program ends at the message.
        struct AtTheMessage {
            std::string prompt;
            std::vector<std::string> states;
            std::vector<std::string> causes;
        };
        std::vector<AtTheMessage> seen;
        Prompt::install(std::make_unique<ScriptedPrompt>([&](const QString& why) {
            seen.push_back({why.toStdString(), states.states, states.causes});
            throw UnexpectedPrompt(why.toStdString());
        }));
        prompt = nullptr;
        EXPECT_THROW(pump.AcquisitionTick(window), UnexpectedPrompt);

        EXPECT_EQ(states.causes, (std::vector<std::string> {c.told}));
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_TRUE(seen[0].prompt.starts_with("no answer for the prompt message ")) << seen[0].prompt;
        EXPECT_TRUE(seen[0].prompt.ends_with(": \"" + std::string(c.told) + "\"")) << seen[0].prompt;
        EXPECT_EQ(seen[0].states, (std::vector<std::string> {"Aborted"})) << "aborted before the message";
        EXPECT_EQ(seen[0].causes, (std::vector<std::string> {c.told})) << "noted before the message";
        EXPECT_FALSE(window.timer.Enabled());
        EXPECT_EQ(calls(c.family->stopCall), 1);
    }
}

} // namespace
} // namespace harlo
