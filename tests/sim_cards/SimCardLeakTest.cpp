// The leak of a simulated card's voltages into their second harmonic: where
// an analysis session takes 0.14 % of the fundamental (or the session's own
// share) off the order-2 voltage, the card adds exactly that much to the
// order-2 magnitude, in phase with the order-2 voltage on the line, so that
// the analysis reads the line's own order-2 voltage; elsewhere it adds
// nothing. Measured here by a plain DFT of the card's decoded samples.

#include "BenchSignal.h"
#include "CaseName.h"
#include "SimCardTesting.h"
#include "SimDaqmx.h"
#include "TempFolder.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace harlo {
namespace {

using namespace harlo::testing;

constexpr int Phases = 3;
constexpr int WindowScans = 6144; // at 30 720 S/s: 10 cycles of 50 Hz, 12 of 60 Hz

// What the card is told of the session its samples go to.
struct Session {
    int16_t testCategory = HARLO_TEST_STEADY_HARMONICS;
    int16_t loadType = 2; // 0 single phase, 1 three-phase delta, 2 three phase
    float nominalHz = 50.0f;
    float sharePercent = 0.0f; // entry 20 of the parameter block; 0: the analysis's 0.14 %

    void tell(SimCard& card) const
    {
        setup_struct setup {};
        harlo_ini ini {};
        setup.test_cat = testCategory;
        setup.load_type = ini.load_type = loadType;
        ini.f_nominal = nominalHz;
        ini.misc[HARLO_MISC_SECOND_HARMONIC_LEAK] = sharePercent;
        card.analysisOpened(setup, ini);
    }
};

// The order-1 and order-2 components of a voltage channel: RMS and degrees.
struct Reading {
    std::pair<double, double> fundamental;
    std::pair<double, double> second;
};

// One window of the three voltage channels as the card delivers them.
std::array<Reading, Phases> readVoltages(SimDaqmx& daqmx, double mainsHz)
{
    DaqmxTaskHandle task = 0;
    EXPECT_EQ(daqmx.DAQmxCreateTask("", task), 0);
    EXPECT_EQ(daqmx.DAQmxCreateAIVoltageChan(task, "Dev1/ai0,Dev1/ai4,Dev1/ai8", "",
                                             Daqmx::TerminalReferencedSingleEnded, -5.0, 5.0, Daqmx::UnitsVolts, ""),
              0);
    EXPECT_EQ(daqmx.DAQmxCfgSampClkTiming(task, "OnboardClock", 30720.0, Daqmx::EdgeRising, Daqmx::ContinuousSamples,
                                          307200000),
              0);
    EXPECT_EQ(daqmx.DAQmxSetBufInputBufSize(task, 30720), 0);
    EXPECT_EQ(daqmx.DAQmxStartTask(task), 0);
    std::vector<int16_t> block(std::size_t(WindowScans) * Phases);
    int32_t read = 0;
    EXPECT_EQ(daqmx.DAQmxReadBinaryI16(task, WindowScans, 10.0, Daqmx::GroupByScanNumber, block, read), 0);
    EXPECT_EQ(daqmx.DAQmxClearTask(task), 0);

    const int cycles = static_cast<int>(std::lround(WindowScans * mainsHz / 30720.0));
    const CalibrationValues calibration = testCalibration();
    std::array<Reading, Phases> readings {};
    for (int p = 0; p < Phases; ++p) {
        std::vector<double> values;
        for (std::size_t i = std::size_t(p); i < block.size(); i += Phases)
            values.push_back(decode(calibration, 4 * p, block[i]));
        readings[std::size_t(p)] = {component(values, cycles), component(values, 2 * cycles)};
    }
    return readings;
}

struct LeakCase {
    const char* name;
    double baseClock;
    double mainsHz;
    std::optional<Session> session; // none: the card is told no session
    std::vector<sim::Harmonic> supply; // voltage harmonics of phase A
    double expectedShare;              // of the fundamental, worked out from the rule
};

// The supply's own order-2 voltage on phase A: 0.3 V at 40 degrees.
const std::vector<sim::Harmonic> OrderTwo = {{2, 0.3, 40.0}};

const LeakCase leakCases[] = {
    {"ThreePhaseAt50HzOn16MHz", 16e6, 50, Session {}, {}, 0.0014},
    {"ThreePhaseAt50HzOn16MHzWithAnOrderTwoVoltage", 16e6, 50, Session {}, OrderTwo, 0.0014},
    {"DeltaAt60HzOn1MHzWithAnOrderTwoVoltage", 1e6, 60, Session {0, 1, 60.0f}, OrderTwo, 0.0014},
    {"SinglePhaseAt60HzOn16MHz", 16e6, 60, Session {1, 0, 60.0f}, {}, 0.0014},
    {"SinglePhaseAt50HzOn16MHz", 16e6, 50, Session {0, 0, 50.0f}, OrderTwo, 0.0},
    {"ThreePhaseOnA20MHzClock", 20e6, 60, Session {0, 2, 60.0f}, {}, 0.0},
    {"ThreePhaseOnAClockOfNoFamily", 10e6, 50, Session {}, {}, 0.0014},
    {"TheSessionsOwnShare", 16e6, 50, Session {0, 2, 50.0f, 0.3f}, OrderTwo, 0.003},
    {"AFlickerSession", 16e6, 60, Session {HARLO_TEST_FLICKER, 2, 60.0f}, {}, 0.0},
    {"NoSessionYet", 16e6, 60, std::nullopt, OrderTwo, 0.0},
};

class SimCardLeak : public ::testing::TestWithParam<LeakCase> {};

// Each phase's order-2 magnitude is the supply's own plus the share of the
// fundamental the card reads, and keeps the supply's angle (relative to
// twice the fundamental's, so that the moment the card reads each voltage drops out):
// the analysis's correction, |V2| - share |V1|, gives back the supply's own.
TEST_P(SimCardLeak, AddsItsShareToTheOrderTwoMagnitudeInPhase)
{
    const LeakCase& c = GetParam();
    SimCardConfig config = configFor(SimFamily::Daqmx);
    config.baseClock = c.baseClock;
    config.signal.frequency = c.mainsHz;
    config.signal.voltageHarmonics = c.supply;
    VirtualClock clock {77};
    auto daqmx = makeCard<SimDaqmx>(config, clock);
    if (c.session)
        c.session->tell(*daqmx);
    const std::array<Reading, Phases> readings = readVoltages(*daqmx, c.mainsHz);

    for (int p = 0; p < Phases; ++p) {
        const Reading& r = readings[std::size_t(p)];
        EXPECT_NEAR(r.fundamental.first, 230.0, 0.01) << "phase " << p;
        const double own = c.supply.empty() ? 0.0 : c.supply[0].rms;
        EXPECT_NEAR(r.second.first, own + c.expectedShare * r.fundamental.first, 1e-3) << "phase " << p;
        if (r.second.first < 0.05)
            continue; // no angle to speak of
        // Phase p's order 2 lags by 240 p degrees, twice its fundamental's
        // 120 p. Without an order-2 voltage of its own the leak keeps to
        // twice the fundamental's angle.
        const double ownAngle = c.supply.empty() ? 0.0 : c.supply[0].phaseDegrees;
        EXPECT_NEAR(std::remainder(r.second.second - 2.0 * r.fundamental.second - ownAngle, 360.0), 0.0, 0.5)
            << "phase " << p;
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, SimCardLeak, ::testing::ValuesIn(leakCases),
                         testing::NameOf<&LeakCase::name>{});

// On the bench, through the impedance that the source puts in the line, the
// voltage at the card's inputs is the source's less what the load drops:
// the leak follows that voltage, so that the correction still gives back the
// inputs' own order-2 voltage, here the drop of the load's order-2 current.
TEST(SimCardLeakOnTheBench, FollowsTheVoltageAtTheInputs)
{
    TempFolder folder;
    const std::filesystem::path benchFile = folder.path() / "simbench.txt";
    sim::BenchFile bench(benchFile);
    sim::SourceOutput output {true, 60, {230, 230, 230}};
    output.impedances.fill({0.4, 0.25});
    output.neutral = {0.16, 0.1};
    bench.publish(output);

    SimCardConfig config = configFor(SimFamily::Daqmx);
    config.signal.current = 16.0;
    config.signal.currentAngle = 30.0;
    config.signal.currentHarmonics = {{2, 3.0, 70.0}, {3, 2.0, 180.0}};
    VirtualClock clock {77};
    auto readingsOn = [&](const Session& session) {
        SimulatedCards cards = SimulatedCards::make(config, ChannelCoding(testCalibration()), clock,
                                                    std::make_shared<BenchSignal>(config.signal, benchFile));
        session.tell(*cards.card);
        return readVoltages(dynamic_cast<SimDaqmx&>(*cards.card), 60.0);
    };
    const auto leaking = readingsOn(Session {0, 2, 60.0f});
    const auto clean = readingsOn(Session {HARLO_TEST_FLICKER, 2, 60.0f});

    for (int p = 0; p < Phases; ++p) {
        const Reading& with = leaking[std::size_t(p)];
        const Reading& without = clean[std::size_t(p)];
        EXPECT_LT(with.fundamental.first, 225.0) << "the load drops some volts in the line, phase " << p;
        EXPECT_GT(without.second.first, 0.5) << "the order-2 current drops an order-2 voltage, phase " << p;
        EXPECT_NEAR(with.fundamental.first, without.fundamental.first, 0.01) << "phase " << p;
        EXPECT_NEAR(with.second.first - 0.0014 * with.fundamental.first, without.second.first, 1e-3) << "phase " << p;
        EXPECT_NEAR(std::remainder(with.second.second - without.second.second, 360.0), 0.0, 0.1) << "phase " << p;
    }
}

} // namespace
} // namespace harlo
