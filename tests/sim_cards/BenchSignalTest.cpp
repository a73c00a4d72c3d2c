#include "BenchSignal.h"
#include "SimCardTesting.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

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
    // Phase p's voltage and current as the card samples them.
    void expectPhase(int p, double volts, double amps, double hertz)
    {
        for (double t : {0.0013, 0.004, 0.0101, 0.01667}) {
            EXPECT_NEAR(signal.value(4 * p, t), testing::sineAt(volts, hertz, 120.0 * p, t), 1e-3)
                << "phase " << p << " at " << t;
            for (int range = 1; range <= 3; ++range)
                EXPECT_NEAR(signal.value(4 * p + range, t), testing::sineAt(amps, hertz, 120.0 * p + 30, t), 1e-3)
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

} // namespace
} // namespace harlo
