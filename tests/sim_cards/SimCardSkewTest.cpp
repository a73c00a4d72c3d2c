// The lag of a simulated card's scan positions: without a sample-and-hold
// circuit, in an analysis session that corrects the power factor for it,
// the current the analysis reads in range r lags the phase's voltage by r
// quarter sample periods; elsewhere, and on a card with the circuit, every
// position of a scan is read at one moment. Measured here by a plain DFT of
// the card's decoded samples: a load of 5 A lagging the supply by 10
// degrees.

#include "CaseName.h"
#include "CurrentRanges.h"
#include "SimCardTesting.h"
#include "SimDaqmx.h"
#include "SimNiDaq.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>

namespace harlo {
namespace {

using namespace harlo::testing;

constexpr double SkewLoadDegrees = 10.0;
// A quarter of a sample period, in degrees of 50 Hz, at a sample rate.
double quarterSampleDegrees(double rate) { return 0.25 * 360.0 * 50.0 / rate; }

struct SkewSession {
    int16_t testCategory = HARLO_TEST_STEADY_HARMONICS;
    int16_t loadType = 0;
    int16_t code = 16; // window cycles
    int16_t curChan = 0;
    int16_t channels = 4;

    void tell(SimCard& card) const
    {
        setup_struct setup {};
        harlo_ini ini {};
        setup.test_cat = testCategory;
        setup.window_cycles = code;
        setup.cur_chan = curChan;
        setup.load_type = ini.load_type = loadType;
        ini.channels = channels;
        ini.f_nominal = 50.0f;
        card.analysisOpened(setup, ini);
    }
};

struct CardSkewCase {
    const char* name;
    bool sampleAndHold;
    std::optional<SkewSession> session; // none: the card is told no session
    const char* inputs;             // DAQmx channel list
    std::vector<double> quarters;   // of a sample period by which each current entry lags
};

const CardSkewCase cardSkewCases[] = {
    {"AllRangesInASixteenCycleWindow", false, SkewSession {}, "Dev1/ai0,Dev1/ai3,Dev1/ai2,Dev1/ai1", {1, 2, 3}},
    {"AllRangesInAStandardWindow", false, SkewSession {0, 0, 10, 0, 12},
     "Dev1/ai0,Dev1/ai3,Dev1/ai2,Dev1/ai1,Dev1/ai4,Dev1/ai7,Dev1/ai6,Dev1/ai5,Dev1/ai8,Dev1/ai11,Dev1/ai10,Dev1/ai9",
     {1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"ThreePhasesOfAllRanges", false, SkewSession {1, 2, 16, 0, 12},
     "Dev1/ai0,Dev1/ai3,Dev1/ai2,Dev1/ai1,Dev1/ai4,Dev1/ai7,Dev1/ai6,Dev1/ai5,Dev1/ai8,Dev1/ai11,Dev1/ai10,Dev1/ai9",
     {1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}},
    // With one range the analysis counts the range, not the position.
    {"TheHighRangeAlone", false, SkewSession {0, 0, 16, 3, 2}, "Dev1/ai0,Dev1/ai1", {3}},
    {"TheLowRangeAloneOnThreePhases", false, SkewSession {0, 2, 12, 1, 6},
     "Dev1/ai0,Dev1/ai3,Dev1/ai4,Dev1/ai7,Dev1/ai8,Dev1/ai11", {1, 0, 1, 0, 1}},
    {"ACardThatHoldsItsScans", true, SkewSession {}, "Dev1/ai0,Dev1/ai3,Dev1/ai2,Dev1/ai1", {0, 0, 0}},
    {"NoSessionYet", false, std::nullopt, "Dev1/ai0,Dev1/ai3,Dev1/ai2,Dev1/ai1", {0, 0, 0}},
    {"AFlickerSession", false, SkewSession {HARLO_TEST_FLICKER, 0, 50, 0, 4}, "Dev1/ai0,Dev1/ai3,Dev1/ai2,Dev1/ai1",
     {0, 0, 0}},
    {"ADeltaLoad", false, SkewSession {0, 1, 16, 0, 12},
     "Dev1/ai0,Dev1/ai3,Dev1/ai2,Dev1/ai1,Dev1/ai4,Dev1/ai7,Dev1/ai6,Dev1/ai5,Dev1/ai8,Dev1/ai11,Dev1/ai10,Dev1/ai9",
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"AWindowCodeWithoutAnalysis", false, SkewSession {0, 0, 20, 0, 4}, "Dev1/ai0,Dev1/ai3,Dev1/ai2,Dev1/ai1",
     {0, 0, 0}},
};

class SimCardSkew : public ::testing::TestWithParam<CardSkewCase> {};

// One window of 6144 scans at 30 720 samples a second: ten cycles of 50 Hz.
// Entries after the first that carry a voltage lag by the phase's 120 or
// 240 degrees besides; they are read from their own phase's voltage.
TEST_P(SimCardSkew, LagsEachCurrentAsTheAnalysisCorrects)
{
    const CardSkewCase& c = GetParam();
    SimCardConfig config = configFor(SimFamily::Daqmx);
    config.sampleAndHold = c.sampleAndHold;
    config.signal.currentAngle = SkewLoadDegrees;
    VirtualClock clock {77};
    auto daqmx = makeCard<SimDaqmx>(config, clock);
    if (c.session)
        c.session->tell(*daqmx);
    DaqmxTaskHandle task = 0;
    ASSERT_EQ(daqmx->DAQmxCreateTask("", task), 0);
    ASSERT_EQ(daqmx->DAQmxCreateAIVoltageChan(task, c.inputs, "", Daqmx::TerminalReferencedSingleEnded, -5.0, 5.0,
                                              Daqmx::UnitsVolts, ""),
              0);
    ASSERT_EQ(daqmx->DAQmxCfgSampClkTiming(task, "OnboardClock", 30720.0, Daqmx::EdgeRising, Daqmx::ContinuousSamples,
                                           307200000),
              0);
    ASSERT_EQ(daqmx->DAQmxSetBufInputBufSize(task, 61440), 0);
    ASSERT_EQ(daqmx->DAQmxStartTask(task), 0);
    const std::size_t entries = c.quarters.size() + 1;
    std::vector<int16_t> block(6144 * entries);
    int32_t read = 0;
    ASSERT_EQ(daqmx->DAQmxReadBinaryI16(task, 6144, 10.0, Daqmx::GroupByScanNumber, block, read), 0);

    std::vector<int> inputs;
    for (std::size_t at = 0; at != std::string::npos;) {
        const std::size_t ai = std::string_view(c.inputs).find("ai", at);
        inputs.push_back(std::stoi(std::string(c.inputs).substr(ai + 2)));
        at = std::string_view(c.inputs).find(',', ai);
    }
    ASSERT_EQ(inputs.size(), entries);
    const CalibrationValues calibration = testCalibration();
    std::vector<std::vector<double>> decoded(entries);
    for (std::size_t k = 0; k < block.size(); ++k)
        decoded[k % entries].push_back(decode(calibration, inputs[k % entries], block[k]));
    const double voltagePhase = component(decoded[0], 10).second;
    for (std::size_t j = 1; j < entries; ++j) {
        const int phase = inputs[j] / 4;
        const bool voltage = inputs[j] % 4 == 0;
        // Degrees behind phase A's voltage: the phase's own angle, the
        // load's for a current, and the lag.
        const double expected =
            120.0 * phase + (voltage ? 0.0 : SkewLoadDegrees) + c.quarters[j - 1] * quarterSampleDegrees(30720.0);
        EXPECT_NEAR(std::remainder(voltagePhase - component(decoded[j], 10).second - expected, 360.0), 0.0, 0.002)
            << "entry " << j << ", ai" << inputs[j];
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, SimCardSkew, ::testing::ValuesIn(cardSkewCases),
                         testing::NameOf<&CardSkewCase::name>{});

// The interval-scanning card converts its first five channels from the
// last down, and the acquisition puts each input where the analysis reads
// it: channel 3, the low range, after the voltage, channel 1, the high
// range, last. The lag follows the range the channel carries. One
// conversion every 10 us, 20 000 scans a second.
TEST(SimCardSkewOnTheIntervalScanningCard, FollowsTheRangeEachChannelCarries)
{
    SimCardConfig config = configFor(SimFamily::NiDaq);
    config.deviceType = 31;
    config.baseClock = 1000000.0;
    config.signal.currentAngle = SkewLoadDegrees;
    VirtualClock clock {123};
    auto nidaq = makeCard<SimNiDaq>(config, clock);
    SkewSession {0, 0, 10, 0, 5}.tell(*nidaq);
    int16_t type = 0;
    ASSERT_EQ(nidaq->Init_DA_Brds(1, type), 0);
    std::vector<int16_t> ring(65520);
    ASSERT_EQ(nidaq->Lab_ISCAN_Start(1, 5, 1, ring, 65520, 1, 10, 0), 0);
    clock.advance(1000);
    int16_t stopped = 0;
    int32_t position = 0;
    std::array<int16_t, 14> order {};
    ASSERT_EQ(nidaq->Lab_ISCAN_Check(1, stopped, position, order), 0);
    // Ten cycles of 50 Hz; entry j holds channel 4 - j.
    const std::vector<int16_t> block = lastSamples(ring, std::size_t(position), 4000 * 5);
    const CalibrationValues calibration = testCalibration();
    std::array<std::vector<double>, 5> channels;
    for (std::size_t k = 0; k < block.size(); ++k) {
        const int channel = 4 - int(k % 5);
        channels[std::size_t(channel)].push_back(decode(calibration, channel, block[k] * 16));
    }
    const double voltagePhase = component(channels[0], 10).second;
    for (int channel = 1; channel <= 3; ++channel) {
        const double lag = std::remainder(voltagePhase - component(channels[std::size_t(channel)], 10).second, 360.0);
        EXPECT_NEAR(lag, SkewLoadDegrees + inputRange(channel) * quarterSampleDegrees(20000.0), 0.01)
            << "channel " << channel;
    }
    EXPECT_NEAR(std::remainder(voltagePhase - component(channels[4], 10).second, 360.0), 120.0, 0.01)
        << "channel 4, phase B's voltage, which the single-phase analysis does not read";
}

} // namespace
} // namespace harlo
