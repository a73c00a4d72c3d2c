#include "BenchSignal.h"
#include "SimCardTesting.h"
#include "TempFolder.h"

#include <complex>
#include <gtest/gtest.h>
#include <numbers>

namespace harlo {
namespace {

// 230 V and 5 A at 50 Hz, the current 30 degrees behind.
SimSignalSettings lagging()
{
    SimSignalSettings settings;
    settings.currentAngle = 30;
    return settings;
}

class BenchSignalTest : public ::testing::Test {
protected:
    // Phase p's voltage and current as the card samples them, leading the
    // standard phase by `leadDegrees`.
    void expectPhase(int p, double volts, double amps, double hertz, double leadDegrees = 0.0)
    {
        for (double t : {0.0013, 0.004, 0.0101, 0.01667}) {
            const double lag = 120.0 * p - leadDegrees;
            EXPECT_NEAR(signal.value(4 * p, t), testing::sineAt(volts, hertz, lag, t), 1e-3)
                << "phase " << p << " at " << t;
            for (int range = 1; range <= 3; ++range)
                EXPECT_NEAR(signal.value(4 * p + range, t), testing::sineAt(amps, hertz, lag + 30, t), 1e-3)
                    << "phase " << p << " range " << range << " at " << t;
        }
    }

    testing::TempFolder folder;
    std::filesystem::path file = folder.path() / "simbench.txt";
    BenchSignal signal {lagging(), file};
};

TEST_F(BenchSignalTest, WithoutASourceTheCardKeepsItsOwnSignal)
{
    signal.refresh();
    for (int p = 0; p < 3; ++p)
        expectPhase(p, 230, 5, 50);
}

TEST_F(BenchSignalTest, FollowsTheSourceOutputAndLetsGoWhenTheSourceEnds)
{
    auto bench = std::make_unique<sim::BenchFile>(file);
    bench->publish({true, 60, {120, 110, 100}});
    signal.refresh();
    expectPhase(0, 120, 5, 60);
    expectPhase(1, 110, 5, 60);
    expectPhase(2, 100, 5, 60);

    bench->publish({false, 60, {120, 110, 100}});
    signal.refresh();
    for (int p = 0; p < 3; ++p)
        expectPhase(p, 0, 0, 60);

    // One output: the other phases are not connected.
    bench->publish({true, 50, {230, 0, 0}});
    signal.refresh();
    expectPhase(0, 230, 5, 50);
    expectPhase(1, 0, 0, 50);

    bench.reset();
    signal.refresh();
    for (int p = 0; p < 3; ++p)
        expectPhase(p, 230, 5, 50);
}

// A source's phase angle moves its phase's whole waveform, the load's
// current with it: a supply that comes back at another phase.
TEST_F(BenchSignalTest, FollowsThePhaseAngleOfEachOfTheSourcesPhases)
{
    auto bench = std::make_unique<sim::BenchFile>(file);
    sim::SourceOutput output {true, 50, {230, 230, 230}};
    bench->publish(output);
    signal.refresh();
    for (int p = 0; p < 3; ++p)
        expectPhase(p, 230, 5, 50);

    output.angles = {90, 300, 120};
    bench->publish(output);
    signal.refresh();
    expectPhase(0, 230, 5, 50, 90);
    expectPhase(1, 230, 5, 50, 60);
    expectPhase(2, 230, 5, 50, 0);
}

TEST(BenchSignal, AHarmonicMovesWithItsFundamental)
{
    SimSignalSettings settings;
    settings.voltageHarmonics = {{5, 2.3, 10}};
    settings.currentHarmonics = {{3, 1.2, 180}};
    sim::SourceOutput output {true, 50, {230, 0, 0}};
    output.angles[0] = 40;
    const sim::SignalContent content = BenchSignal::contentFor(settings, output);
    EXPECT_EQ(content.phases[0].voltage.phaseDegrees, 40.0);
    EXPECT_EQ(content.phases[0].voltage.harmonics[0].phaseDegrees, 10.0 + 5 * 40.0);
    EXPECT_EQ(content.phases[0].current.phaseDegrees, 40.0);
    EXPECT_EQ(content.phases[0].current.harmonics[0].phaseDegrees, 180.0 + 3 * 40.0);
}

TEST(BenchSignal, KeepsTheConfiguredHarmonicsAndModulationAtTheSourceFrequency)
{
    SimSignalSettings settings;
    settings.voltageHarmonics = {{5, 2.3, 0}};
    settings.currentHarmonics = {{3, 1.2, 180}};
    settings.modulation = {sim::ModulationShape::Sinusoidal, 8.8, 0.25};
    const sim::SignalContent content = BenchSignal::contentFor(settings, sim::SourceOutput {true, 60, {120, 120, 120}});
    EXPECT_EQ(content.frequencyHz, 60);
    ASSERT_EQ(content.phases.size(), 3u);
    EXPECT_EQ(content.phases[0].voltage.rms, 120);
    ASSERT_EQ(content.phases[0].voltage.harmonics.size(), 1u);
    EXPECT_EQ(content.phases[0].voltage.harmonics[0].rms, 2.3) << "in volts, as configured";
    EXPECT_EQ(content.phases[0].current.rms, 5);
    ASSERT_EQ(content.phases[0].current.harmonics.size(), 1u);
    EXPECT_EQ(content.phases[0].current.harmonics[0].order, 3);
    EXPECT_EQ(content.modulation.shape, sim::ModulationShape::Sinusoidal);
    EXPECT_EQ(content.modulation.changePercent, 0.25);
}

// The RMS of the fundamental of a channel over `cycles` whole cycles from
// `start`, by a direct DFT.
double fundamentalRms(const SignalSource& signal, int channel, double hertz, double start, int cycles)
{
    constexpr int PointsPerCycle = 400;
    const int n = cycles * PointsPerCycle;
    std::complex<double> sum;
    for (int k = 0; k < n; ++k) {
        const double t = start + k / (hertz * PointsPerCycle);
        sum += signal.value(channel, t) * std::polar(1.0, -2.0 * std::numbers::pi * hertz * (t - start));
    }
    return std::abs(sum) * 2.0 / n / std::numbers::sqrt2;
}

// A calibration load gives each range channel the current that its step of
// a calibration asks for, in phase with the voltage, while the source's
// output is on.
TEST_F(BenchSignalTest, ACalibrationLoadGivesEachRangeItsCurrent)
{
    SimSignalSettings settings = lagging();
    settings.calibrationLoad = std::array<double, 3> {30, 12, 3};
    BenchSignal bench(settings, file);
    bench.refresh();
    const std::array<double, 3> amps = {30, 12, 3};
    for (int p = 0; p < 3; ++p)
        for (int range = 1; range <= 3; ++range)
            for (double t : {0.0013, 0.004, 0.0101})
                EXPECT_NEAR(bench.value(4 * p + range, t), testing::sineAt(amps[range - 1], 50, 120.0 * p, t), 1e-9)
                    << "no source: the card's own supply, phase " << p << " range " << range;

    auto source = std::make_unique<sim::BenchFile>(file);
    source->publish({true, 60, {120, 0, 0}});
    bench.refresh();
    for (int range = 1; range <= 3; ++range) {
        EXPECT_NEAR(bench.value(range, 0.0031), testing::sineAt(amps[range - 1], 60, 0, 0.0031), 1e-9) << range;
        EXPECT_EQ(bench.value(4 + range, 0.0031), 0.0) << "phase B has no voltage";
    }
    source->publish({false, 60, {120, 0, 0}});
    bench.refresh();
    EXPECT_EQ(bench.value(1, 0.0031), 0.0) << "the output is off";
}

// A load whose current changes by a rectangular modulation, drawn through
// the source's reference network: each level of the current drops its own
// voltage, |E - Z I| with Z the loop's impedance, as a phasor sum worked out
// here.
TEST(BenchSignal, AFluctuatingLoadMakesTheVoltageFluctuateThroughTheSourcesImpedance)
{
    testing::TempFolder folder;
    const std::filesystem::path file = folder.path() / "simbench.txt";
    SimSignalSettings settings;
    settings.current = 10;
    settings.currentAngle = 30;
    settings.currentModulation = {sim::ModulationShape::Rectangular, 1.0, 20.0}; // 11 A, then 9 A, each 0.5 s
    const sim::LineImpedance phaseZ {0.24, 0.15};
    const sim::LineImpedance neutralZ {0.16, 0.10};
    struct Case {
        const char* name;
        std::array<double, 3> volts;
        std::complex<double> loop; // the impedance one phase's current sees
    } cases[] = {
        {"one output: the neutral carries the phase's current", {230, 0, 0}, {0.40, 0.25}},
        {"three balanced outputs: the neutral carries nothing", {230, 230, 230}, {0.24, 0.15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::BenchFile source(file);
        source.publish({true, 50, c.volts, {phaseZ, phaseZ, phaseZ}, neutralZ});
        BenchSignal bench(settings, file);
        bench.refresh();
        const std::complex<double> lag = std::polar(1.0, -30.0 * std::numbers::pi / 180.0);
        for (const auto& [start, amps] : {std::pair {0.1, 11.0}, std::pair {0.6, 9.0}}) {
            const double expected = std::abs(230.0 - c.loop * amps * lag);
            EXPECT_NEAR(fundamentalRms(bench, 0, 50, start, 10), expected, 1e-6) << amps << " A";
        }
        EXPECT_NEAR(fundamentalRms(bench, 1, 50, 0.1, 10), 11.0, 1e-6) << "the current's own level";
    }
}

} // namespace
} // namespace harlo
