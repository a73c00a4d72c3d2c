// A load switched fully on and off, as a heater on its thermostat: the
// demonstration's load with a rectangular current modulation of 200 %. A
// harmonics test and a flicker test of it run to their end, and each sees
// the load at twice its set current while on and at nothing while off.

#include "SourcedRunFixture.h"

#include "SimCardConfig.h"

#include <algorithm>
#include <complex>
#include <numbers>

namespace harlo::testing {
namespace {

// Five times a second the load is on for 100 ms, then off for 100 ms: every
// on and every off holds five whole cycles of the 50 Hz mains.
constexpr double SwitchingHz = 5.0;
// The current swings between (1 - p/200) and (1 + p/200) times the
// demonstration's: nothing and twice it.
constexpr double ChangePercent = 200.0;
constexpr double OnFactor = 1.0 + ChangePercent / 200.0;

// The demonstration's card with its load switched.
template <typename Fixture>
class SwitchedLoad : public Fixture {
protected:
    void writeSimCard() override
    {
        Fixture::writeSimCard();
        std::ofstream(Paths::inProgram(Paths::SimCardFile), std::ios::app)
            << "\n[signal]\ncurrent_modulation = rectangular\ncurrent_modulation_frequency = " << SwitchingHz
            << "\ncurrent_modulation_percent = " << ChangePercent << "\n";
    }

    // The test ran to its end and its record says so.
    void expectCompleted()
    {
        EXPECT_EQ(this->app.TestStatus, 6);
        db::Recordset tests(*this->database, db::Source::TestSummary);
        ASSERT_EQ(tests.recordCount(), 1);
        tests.moveLast();
        EXPECT_EQ(tests.value("Test_Completion").toString().toStdString(), "Completed");
    }
};

using SwitchedLoadTest = SwitchedLoad<LiveRunTest>;

// A window of 10 cycles (200 ms) holds one whole on-off period wherever it
// starts, and its on-parts together five whole cycles of the load at twice
// its current: every window's RMS current is sqrt(1/2 x 2^2) = sqrt(2)
// times the load's RMS value.
TEST_F(SwitchedLoadTest, AHarmonicsTestRunsToItsEndAndEveryWindowHoldsTheLoadHalfOnHalfOff)
{
    acceptSetup(1, 0.05f);
    ASSERT_EQ(app.setup.window_cycles, 10);
    runLiveTest();

    expectCompleted();
    const double switchedRms = std::sqrt(OnFactor * OnFactor / 2.0) * LoadRms;
    for (const char* statistic : {"mean", "HIGH", "LOW"})
        EXPECT_NEAR(rmsStatistic("I_rms", statistic), switchedRms, 0.001 * switchedRms) << statistic;
}

// On the bench the load draws its current through the flicker standard's
// reference network, which a flicker test engages: its voltage drops while
// the load is on, and is the source's own while it is off.
class SwitchedLoadOnTheBenchTest : public SwitchedLoad<SourcedRunTest> {
protected:
    void writeCalibration() override { writeCalibrationWithLumet(); }

    // The network in the loop of one phase (phase and neutral) at an order
    // of the mains: its reactance grows with the order.
    static std::complex<double> loopImpedance(int order) { return {0.40, 0.25 * order}; }

    // The RMS voltage at the load while it is on: the source's 230 V less
    // the loop's drop of twice the demonstration's current, order by order.
    // The drops of the harmonics only add their squares.
    static double onVolts()
    {
        const std::optional<std::string> text = readWholeFile(fs::path(HARLO_DEMO_DIR) / "simcard.ini");
        EXPECT_TRUE(text);
        const SimSignalSettings load = SimCardConfig::parse(text.value_or("")).signal;
        const std::complex<double> current =
            std::polar(OnFactor * load.current, -load.currentAngle * std::numbers::pi / 180.0);
        double squares = std::norm(SupplyVolts - loopImpedance(1) * current);
        for (const sim::Harmonic& harmonic : load.currentHarmonics)
            squares += std::norm(loopImpedance(harmonic.order) * OnFactor * harmonic.rms);
        return std::sqrt(squares);
    }
};

// The half-cycle RMS voltages of the last block take two levels: the
// source's 230 V while the load draws nothing, and the voltage of the load
// at twice its current.
TEST_F(SwitchedLoadOnTheBenchTest, AFlickerTestRunsToItsEndAndSeesTheLoadFullyOnAndOff)
{
    acceptSetup(2, 0.05f, 2);
    runLiveTest();

    expectCompleted();
    ASSERT_GT(run->records().stats_f.window_no, 0) << "a block after the settling";
    const float* const halfCycles = run->records().output_f.v_bank[0].rms;
    const int blockHalfCycles = 2 * acquisition->objAD().parameters().WindowCycles;
    const auto [lowest, highest] = std::minmax_element(halfCycles, halfCycles + blockHalfCycles);
    EXPECT_NEAR(*highest, SupplyVolts, 0.02) << "the load off";
    EXPECT_NEAR(*lowest, onVolts(), 0.02) << "the load on";
}

} // namespace
} // namespace harlo::testing
