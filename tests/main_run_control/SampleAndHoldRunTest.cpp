// The power a test stores on the demonstration's simulated card, with and
// without a sample-and-hold circuit on the card and with the setup's phase
// correction ("Ph correct") on and off. Without the circuit the analysis
// takes the current it reads in range r to lag the voltage by r quarter
// sample periods and takes the current at the voltage's own moments; the
// card lags exactly so. A load of 5 A needs the low range (r = 1).

#include "CaseName.h"
#include "LiveRunFixture.h"

#include <numbers>

namespace harlo::testing {
namespace {

constexpr double SineLoadAmps = 5.0;
constexpr double SineLoadDegrees = 10.0; // the load's current lags the supply by this much
// A quarter of a sample period at 30 720 samples a second, in degrees of 50 Hz.
constexpr double QuarterSampleDegrees = 0.25 * 360.0 * 50.0 / 30720.0;
constexpr double PowerTolerance = 2e-4; // relative

double cosineOf(double degrees) { return std::cos(degrees * std::numbers::pi / 180.0); }

const char* const DemonstrationCardSection =
    "[card]\nfamily = DAQmx\nmax_rate = 250000\nserial = 48879\ndevices = Dev1\n";

// A sinusoidal load of 5 A at 10 degrees on the demonstration's card.
struct SkewCase {
    const char* name;
    bool sampleAndHold;
    int16_t phCorrect;
    double readDegrees; // the angle whose cosine the stored power factor is
};

const SkewCase skewCases[] = {
    // The correction gives back the lag the card has.
    {"NoSampleAndHoldCorrected", false, 0, SineLoadDegrees},
    {"SampleAndHoldUncorrected", true, 1, SineLoadDegrees},
    // The correction turns back a lag the card does not have.
    {"SampleAndHoldCorrected", true, 0, SineLoadDegrees - QuarterSampleDegrees},
    // The card's lag stays in the reading.
    {"NoSampleAndHoldUncorrected", false, 1, SineLoadDegrees + QuarterSampleDegrees},
};

class SampleAndHoldRun : public LiveRunTest, public ::testing::WithParamInterface<SkewCase> {
protected:
    void writeSimCard() override
    {
        std::ofstream(Paths::inProgram(Paths::SimCardFile))
            << DemonstrationCardSection << "sample_and_hold = " << (GetParam().sampleAndHold ? 1 : 0)
            << "\n[signal]\nfrequency = 50\nvoltage = 230\ncurrent = 5\ncurrent_angle = 10\n";
    }
};

TEST_P(SampleAndHoldRun, StoresThePowerOfTheAngleRead)
{
    const SkewCase& c = GetParam();
    acceptSetup(0, 0.05f, 0, [&](setup_struct& setup) { setup.ph_correct = c.phCorrect; });
    runLiveTest();
    ASSERT_EQ(app.TestStatus, 6);
    const double watts = SupplyVolts * SineLoadAmps * cosineOf(c.readDegrees);
    EXPECT_NEAR(rmsMean("Power") * 1000.0, watts, PowerTolerance * watts);
    EXPECT_NEAR(rmsMean("Power F"), cosineOf(c.readDegrees), PowerTolerance * cosineOf(c.readDegrees));
}

INSTANTIATE_TEST_SUITE_P(Cards, SampleAndHoldRun, ::testing::ValuesIn(skewCases),
                         testing::NameOf<&SkewCase::name>{});

// A test of a load on the demonstration's card, and the power and power
// factor it stores.
class LoadRun : public LiveRunTest {
protected:
    void expectStoredPower(double watts, double voltAmperes)
    {
        EXPECT_NEAR(rmsMean("Power") * 1000.0, watts, PowerTolerance * watts);
        const double factor = watts / voltAmperes;
        EXPECT_NEAR(rmsMean("Power F"), factor, PowerTolerance * factor);
    }
    // A test of the demonstration's setup ("Ph correct = 0": no
    // sample-and-hold), or of one that says the card holds its scans, stores
    // the power of a 5 A fundamental at `degrees` on a clean supply, of the
    // load's 5.19 A with its harmonics.
    void expectTruePowerOfTheLoadAt(double degrees, bool setUpAsHolding = false)
    {
        acceptSetup(0, 0.05f, 0, [setUpAsHolding](setup_struct& setup) {
            if (setUpAsHolding)
                setup.ph_correct = 1;
        });
        ASSERT_EQ(app.setup.ph_correct, setUpAsHolding ? 1 : 0);
        runLiveTest();
        ASSERT_EQ(app.TestStatus, 6);
        expectStoredPower(SupplyVolts * SineLoadAmps * cosineOf(degrees), SupplyVolts * LoadRms);
    }
};

// The demonstration's load, with its harmonics, on a card that holds its
// scans, set up as such: on a clean supply only the fundamental carries
// power, 230 V x 5 A x cos 10 degrees, of 230 V x 5.19 A.
class HoldingDemonstrationCard : public LoadRun {
protected:
    void writeSimCard() override
    {
        std::ifstream in(fs::path(HARLO_DEMO_DIR) / "simcard.ini");
        std::string content(std::istreambuf_iterator<char>(in), {});
        content.insert(content.find("[card]\n") + 7, "sample_and_hold = 1\n");
        std::ofstream(Paths::inProgram(Paths::SimCardFile)) << content;
    }
};

TEST_F(HoldingDemonstrationCard, StoresTheTruePowerOfTheDistortedLoad)
{
    expectTruePowerOfTheLoadAt(SineLoadDegrees, true);
}

// The demonstration itself: its card without a sample-and-hold circuit, its
// setup with "Ph correct = 0" and its load with harmonics: the power and
// power factor stored are the load's, 230 V x 5 A x cos 10 degrees of
// 230 V x 5.19 A.
class DemonstrationCard : public LoadRun {};

TEST_F(DemonstrationCard, StoresTheTruePowerOfTheDistortedLoad)
{
    expectTruePowerOfTheLoadAt(SineLoadDegrees);
}

// The demonstration's card and setup with a leading load of 5 A with the
// demonstration's harmonics, its fundamental 30 degrees ahead of the
// supply: on a clean supply only the fundamental carries power, 230 V x 5 A
// x cos 30 degrees, of 230 V x 5.19 A.
constexpr double LeadingDegrees = 30.0;

class LeadingLoad : public LoadRun {
protected:
    void writeSimCard() override
    {
        std::ofstream(Paths::inProgram(Paths::SimCardFile))
            << DemonstrationCardSection << "[signal]\nfrequency = 50\nvoltage = 230\ncurrent = 5\ncurrent_angle = "
            << -LeadingDegrees << "\ncurrent_harmonics = 3:1.2:180 5:0.6:0 7:0.3:180\n";
    }
};

TEST_F(LeadingLoad, StoresItsTruePowerAndPowerFactor)
{
    expectTruePowerOfTheLoadAt(LeadingDegrees);
}

// A Class D load of 599.5 W on the demonstration's card: a pulse of
// current on each crest of the voltage, of a Gaussian
// shape 4 degrees wide (standard deviation), narrow enough to keep within
// the Class D envelope wherever its window's capture begins. Its odd orders
// h carry exp(-(h s)^2 / 2) with s = 4 degrees in radians, of the
// fundamental's magnitude, each with the sign that puts its crest on the
// voltage's (0 degrees for h = 1, 5, 9 ..., 180 for h = 3, 7, 11 ...). On
// a clean supply only the fundamental, in phase with the voltage, carries
// power: 599.5 W is 230 V x 2.6065 A.
constexpr double ClassDWatts = 599.5;

// The load on a card with a sample-and-hold circuit or without, set up as
// such: it reads under 600 W and is judged Class D.
class ClassDRun : public LiveRunTest {
protected:
    virtual bool sampleAndHold() const = 0;
    void writeSimCard() override
    {
        const double sigma = 4.0 * std::numbers::pi / 180.0;
        const double fundamental = ClassDWatts / SupplyVolts;
        std::ofstream out(Paths::inProgram(Paths::SimCardFile));
        out << DemonstrationCardSection << "sample_and_hold = " << (sampleAndHold() ? 1 : 0)
            << "\n[signal]\nfrequency = 50\nvoltage = 230\ncurrent = " << fundamental << "\ncurrent_harmonics =";
        for (int h = 3; h <= 49; h += 2)
            out << " " << h << ":" << fundamental * std::exp(-(h * h - 1) * sigma * sigma / 2.0) << ":"
                << (h % 4 == 1 ? 0 : 180);
        out << "\n";
    }
    void expectClassDUnder600W()
    {
        acceptSetup(1, 0.05f, 0, [this](setup_struct& setup) {
            setup.test_class = 3;
            setup.cycle_per_buff = 0;
            setup.ph_correct = sampleAndHold() ? 1 : 0;
        });
        ASSERT_EQ(app.setup.window_cycles, 16);
        runLiveTest();
        ASSERT_EQ(app.TestStatus, 6);
        const double watts = rmsMean("Power") * 1000.0;
        EXPECT_NEAR(watts, ClassDWatts, PowerTolerance * ClassDWatts);
        EXPECT_LT(watts, 600.0);
        EXPECT_EQ(run->records().output.wave[0].class_d_flag, 1);
        EXPECT_EQ(run->records().stats.phase[0].class_d_flag, 1);
    }
};

class HoldingClassDCard : public ClassDRun {
protected:
    bool sampleAndHold() const override { return true; }
};

TEST_F(HoldingClassDCard, AClassDLoadJustUnder600WReadsUnderItAndIsClassD) { expectClassDUnder600W(); }

// Without the circuit, set up as the demonstration is ("Ph correct = 0").
class ClassDCard : public ClassDRun {
protected:
    bool sampleAndHold() const override { return false; }
};

TEST_F(ClassDCard, AClassDLoadJustUnder600WReadsUnderItAndIsClassD) { expectClassDUnder600W(); }

} // namespace
} // namespace harlo::testing
