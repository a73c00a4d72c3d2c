// Flicker as it arises at a real bench: the load's current fluctuates, and
// the source's impedance turns that into a fluctuation of the voltage at the
// load, which the test measures with the source connected.

#include "SourcedRunFixture.h"

#include <complex>

namespace harlo::testing {
namespace {

// A resistive load of 10 A that changes by 20 % (peak to peak) 1620 times
// a minute: a rectangular modulation of 13.5 Hz.
constexpr double LoadAmps = 10.0;
constexpr double ChangePercent = 20.0;
// The reference network of the flicker standard in the loop of one phase.
const std::complex<double> LoopImpedance {0.40, 0.25};
// Table 5 of the flickermeter standard: 1620 rectangular changes a minute of
// 0.407 % give a 230 V lamp a short-term severity of 1.00; the severity
// grows in proportion to the change.
constexpr double ChangeForPstOne = 0.407;

class FluctuatingLoadTest : public SourcedRunTest {
protected:
    void writeSimCard() override
    {
        std::ofstream(Paths::inProgram(Paths::SimCardFile))
            << "[card]\nfamily = DAQmx\nmax_rate = 250000\nserial = 48879\ndevices = Dev1\n"
               "[signal]\nfrequency = 50\nvoltage = 230\ncurrent = "
            << LoadAmps << "\ncurrent_modulation = rectangular\ncurrent_modulation_frequency = 13.5\n"
            << "current_modulation_percent = " << ChangePercent << "\n";
    }
    void writeCalibration() override { writeCalibrationWithLumet(); }

    // The relative change of the voltage at the load, from the phasors of
    // the source's 230 V less the loop's drop at each level of the current.
    static double expectedChangePercent()
    {
        const auto volts = [](double amps) { return std::abs(SupplyVolts - LoopImpedance * amps); };
        const double high = volts(LoadAmps * (1 - ChangePercent / 200));
        const double low = volts(LoadAmps * (1 + ChangePercent / 200));
        return 100.0 * (high - low) / ((high + low) / 2);
    }
};

TEST_F(FluctuatingLoadTest, AFlickerTestWithTheSourceConnectedFindsTheSeverityOfTheLoadsFluctuation)
{
    acceptSetup(2, 10.0f, 2);
    runLiveTest();

    ASSERT_EQ(app.TestStatus, 6);
    EXPECT_TRUE(receivedOne("outp:lumet eng")) << "the flicker test engages the reference network";
    const double expectedPst = expectedChangePercent() / ChangeForPstOne;
    ASSERT_GT(expectedPst, 0.8);
    std::istringstream fields(outputDat());
    int count = 0;
    double pst = -1;
    fields >> count >> pst;
    EXPECT_EQ(count, 1);
    EXPECT_NEAR(pst, expectedPst, 0.05 * expectedPst) << expectedChangePercent() << " %";
    // A second's RMS voltage, the two levels of the fluctuation averaged:
    // the load's mean drop.
    EXPECT_NEAR(run->records().stats_f.history[0].rms_hist[10], std::abs(SupplyVolts - LoopImpedance * LoadAmps), 0.5);
}

// A steady resistive load lowers the voltage at the card by its drop in the
// reference network: the limit set's voltage target, 230 V within 4.6 V,
// is missed from about 11.5 A on, where |230 V - (0.4 + j0.25) ohm x I|
// falls to 225.4 V.
struct SteadyLoadCase {
    const char* name;
    const char* amps;
    bool belowTarget;
};

void PrintTo(const SteadyLoadCase& c, std::ostream* out) { *out << c.name; }

const SteadyLoadCase SteadyLoadCases[] = {
    {"Eleven", "11", false},
    {"Twelve", "12", true},
};

class SteadyLoadTest : public SourcedRunTest, public ::testing::WithParamInterface<SteadyLoadCase> {
protected:
    void writeSimCard() override { writeResistiveLoadCard(GetParam().amps); }
    void writeCalibration() override { writeCalibrationWithLumet(); }
};

TEST_P(SteadyLoadTest, ALoadOfMoreThanAboutElevenAndAHalfAmpsTakesTheCardBelowTheVoltageTarget)
{
    const SteadyLoadCase& c = GetParam();
    const double volts = std::abs(SupplyVolts - LoopImpedance * std::stod(c.amps));
    ASSERT_EQ(volts < SupplyVolts - 4.6, c.belowTarget);
    acceptSetup(2, 0.2f, 2);
    runLiveTest();
    ASSERT_EQ(app.TestStatus, 6) << host.statusText(1);

    EXPECT_NEAR(run->records().output_f.phase[0].mean_rms, volts, 0.05);
    db::Recordset tests(*database, db::Source::TestSummary);
    tests.moveLast();
    EXPECT_EQ(tests.text("pass_fail").toStdString(), c.belowTarget ? "Fail" : "Pass");
    const auto notes = rows(db::Source::ResultNote);
    ASSERT_EQ(notes.size(), 1u);
    const std::string belowTarget =
        "Supply voltage outside 230 V +/- 4.6 V (the limit set's voltage target): below it in 12 of 12 windows of "
        "phase A";
    EXPECT_EQ(notes[0][1].find(belowTarget) != std::string::npos, c.belowTarget) << notes[0][1];
}

INSTANTIATE_TEST_SUITE_P(Loads, SteadyLoadTest, ::testing::ValuesIn(SteadyLoadCases),
                         [](const ::testing::TestParamInfo<SteadyLoadCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace harlo::testing
