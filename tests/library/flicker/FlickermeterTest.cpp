/*
 * Checks the flickermeter against tabulated fluctuations and checks that its ways of running agree
 * with one another. A modulated supply is synthesised, normalised by its steady peak, squared and
 * centred, and fed to a meter that must be started with coefficients for the sampling rate, mains
 * frequency and lamp. The response tests step through filtering and smoothing by hand and compare
 * the largest sensation with 1. The others compare sample by sample, block by block and side by
 * side runs for exact equality, including the filter states left at the end.
 */
#include "MeterSetups.h"
#include "Flickermeter.h"
#include "IecFlickerTables.h"
#include "SignalSynthesiser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace harlo {
namespace {

using sim::ModulationShape;
using testing::FluctuationPoint;

using testing::MeterSetup;
using testing::sessionName;

FlickerCoefficients coefficientsFor(const MeterSetup& session)
{
    return designFlickerCoefficients(session.sampleRate, session.mainsHz,
                                     lampForNominalVoltage(session.nominalVolts));
}

// The flickermeter input of a modulated supply at its nominal voltage.
class ModulatedSupply {
public:
    // The peak is that of the unmodulated sine, nominal RMS times the square root of 2, so
    // modulation shows as a departure from a normalised amplitude of 1.
    ModulatedSupply(const MeterSetup& session, ModulationShape shape, const FluctuationPoint& point)
        : synthesiser_(content(session, shape, point), session.sampleRate),
          peak_(session.nominalVolts * std::numbers::sqrt2)
    {
    }

    double input(std::int64_t sample) const
    {
        // A steady supply gives a sine u between -1 and 1, so u * u - 0.5 swings between -0.5 and
        // 0.5 about a mean of zero. Without the subtraction the meter would get a constant offset
        // along with the fluctuation.
        const double u = synthesiser_.voltage(0, sample) / peak_;
        return u * u - 0.5;
    }

private:
    // Static because it runs in the constructor's initialiser list, before the object's members
    // exist.
    static sim::SignalContent content(const MeterSetup& session, ModulationShape shape, const FluctuationPoint& point)
    {
        sim::SignalContent content;
        content.frequencyHz = session.mainsHz;
        // A single phase is enough, since input() reads channel 0 only.
        content.phases.push_back(sim::PhaseSignal{sim::Waveform{session.nominalVolts, 0.0, {}}, {}});
        content.modulation = sim::Modulation{shape, point.frequencyHz, point.changePercent};
        return content;
    }

    sim::SignalSynthesiser synthesiser_;
    double peak_;
};

// The largest sensation over at least two periods of the fluctuation, the
// squaring and the sliding mean starting, as in a session, once the filters
// have settled.
double largestSensation(const MeterSetup& session, ModulationShape shape, const FluctuationPoint& point)
{
    const ModulatedSupply supply(session, shape, point);
    Flickermeter meter;
    meter.start(coefficientsFor(session));
    // Three seconds, 30000 samples at 10000 a second, pass through the filters alone and their
    // output is dropped.
    const auto settle = static_cast<std::int64_t>(3.0 * session.sampleRate);
    // Slow fluctuations lengthen the measurement: 0.5 Hz needs 2 / 0.5 = 4 s for two periods,
    // while from 1 Hz upwards the floor of 2 s already holds at least two.
    const auto measure = static_cast<std::int64_t>(std::max(2.0, 2.0 / point.frequencyHz) * session.sampleRate);
    double largest = 0.0;
    for (std::int64_t n = 0; n < settle; ++n)
        meter.filter(supply.input(n));
    // The sliding mean needs a few time constants to reach its level.
    const auto rise = static_cast<std::int64_t>(5.0 * kFlickerSmoothingSeconds * session.sampleRate);
    // The sample number runs on from the settling loop, so the supply has no jump in phase where
    // smoothing begins. Sensations during the rise are computed, to bring the mean up, but do not
    // count towards the largest.
    for (std::int64_t n = settle; n < settle + rise + measure; ++n) {
        const double s = meter.smooth(meter.filter(supply.input(n)));
        if (n >= settle + rise)
            largest = std::max(largest, s);
    }
    return largest;
}

class FlickermeterResponse : public ::testing::TestWithParam<MeterSetup> {};

TEST_P(FlickermeterResponse, CalibrationFluctuationGivesSensationOne)
{
    const MeterSetup& session = GetParam();
    // These are the 8.8 Hz entries of the sinusoidal tables, 0.321 % for the 120 V lamp and 0.250
    // % for the 230 V one, with the same 130 V dividing line as the tables use.
    const double change = session.nominalVolts <= 130.0 ? 0.321 : 0.250;
    // The band of 0.5 % is much narrower than the 8 % allowed over the tables, as this is the
    // point of calibration.
    EXPECT_NEAR(largestSensation(session, ModulationShape::Sinusoidal, {8.8, change}), 1.0, 0.005);
}

TEST_P(FlickermeterResponse, SinusoidalTableGivesSensationOne)
{
    const MeterSetup& session = GetParam();
    for (const FluctuationPoint& point : testing::sinusoidalTable(session.mainsHz, session.nominalVolts))
        EXPECT_NEAR(largestSensation(session, ModulationShape::Sinusoidal, point), 1.0,
                    testing::kSensationTolerance)
            << point.frequencyHz << " Hz";
}

TEST_P(FlickermeterResponse, RectangularTableGivesSensationOne)
{
    const MeterSetup& session = GetParam();
    for (const FluctuationPoint& point : testing::rectangularTable(session.mainsHz, session.nominalVolts))
        EXPECT_NEAR(largestSensation(session, ModulationShape::Rectangular, point), 1.0,
                    testing::kSensationTolerance)
            << point.frequencyHz << " Hz";
}

TEST_P(FlickermeterResponse, SteadySupplyGivesNoSensation)
{
    // With no modulation the 1 Hz still sets the measuring time, 2 s; a frequency of zero would
    // make that time infinite.
    EXPECT_LT(largestSensation(GetParam(), ModulationShape::None, {1.0, 0.0}), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(EverySessionRate, FlickermeterResponse,
                         ::testing::Values(MeterSetup{10000, 50, 230}, MeterSetup{10000, 50, 120},
                                           MeterSetup{12000, 60, 120}, MeterSetup{12000, 60, 230},
                                           MeterSetup{9600, 60, 120}, MeterSetup{9600, 60, 230}),
                         sessionName);

TEST(Flickermeter, FirstTwoSamplesSetEveryStageToTheInput)
{
    Flickermeter meter;
    meter.start(coefficientsFor({10000, 50, 230}));
    // Exact equality holds because the first two samples come back unfiltered. The third input is
    // zero yet gives a non-zero output, which shows that the stages now remember what came before.
    EXPECT_EQ(meter.filter(0.25), 0.25);
    EXPECT_EQ(meter.filter(-0.125), -0.125);
    EXPECT_NE(meter.filter(0.0), 0.0);
}

TEST(Flickermeter, ClassifiesOnlyWhenAsked)
{
    Flickermeter meter;
    meter.start(coefficientsFor({10000, 50, 230}));
    // Silent input is enough here: a sensation is counted whatever its value, so the total tells
    // how many samples were classified.
    const std::vector<double> block(10000, 0.0);
    meter.run(block, false);
    EXPECT_EQ(meter.classifier().total(), 0.0);
    meter.run(block, true);
    // 20000 samples have been run by now, but only the 10000 of the second call were classified.
    EXPECT_EQ(meter.classifier().total(), 10000.0);
    meter.clearClasses();
    EXPECT_EQ(meter.classifier().total(), 0.0);
}

// The meter's input of a supply modulated at 8.8 Hz by 0.25 %.
std::vector<double> meterInput(const MeterSetup& session, ModulationShape shape, std::size_t samples)
{
    const ModulatedSupply supply(session, shape, {8.8, 0.25});
    std::vector<double> input(samples);
    for (std::size_t n = 0; n < input.size(); ++n)
        input[n] = supply.input(static_cast<std::int64_t>(n));
    return input;
}

TEST(Flickermeter, BlocksCarryTheFilterStates)
{
    // One long run and the same input cut into blocks give the same sensation.
    const MeterSetup session{10000, 50, 230};
    const std::vector<double> input = meterInput(session, ModulationShape::Sinusoidal, 30000);
    Flickermeter whole, inBlocks;
    whole.start(coefficientsFor(session));
    inBlocks.start(coefficientsFor(session));
    whole.run(input, true);
    // 30000 samples make exactly three blocks, so subspan needs no shortening for the last one.
    for (std::size_t first = 0; first < input.size(); first += 10000)
        inBlocks.run(std::span<const double>(input).subspan(first, 10000), true);
    EXPECT_EQ(whole.sensation(), inBlocks.sensation());
    EXPECT_EQ(whole.classifier().counters(), inBlocks.classifier().counters());
}

// A meter run over blocks of one length gives, to the bit, what filtering,
// smoothing and classifying sample by sample gives, and carries the same
// filter stages on: blocks shorter and longer than a run of the meter's
// loop, and lengths that leave a few samples over.
class FlickermeterBlockLengths : public ::testing::TestWithParam<std::size_t> {};

TEST_P(FlickermeterBlockLengths, RunMatchesSampleBySample)
{
    const std::size_t length = GetParam();
    const MeterSetup session{10000, 50, 230};
    const std::vector<double> input = meterInput(session, ModulationShape::Rectangular, 2600);
    Flickermeter bySample, inBlocks;
    bySample.start(coefficientsFor(session));
    inBlocks.start(coefficientsFor(session));
    // Filtering and smoothing by hand leaves the classifying to the caller, so the test counts the
    // classes in one of its own.
    FlickerClassifier classes;
    for (const double x : input)
        classes.add(bySample.smooth(bySample.filter(x)));
    // The last block is cut to what remains: a length of 1000 gives 1000, 1000 and 600, and 259
    // gives ten full blocks and one of 10.
    for (std::size_t first = 0; first < input.size(); first += length)
        inBlocks.run(std::span<const double>(input).subspan(first, std::min(length, input.size() - first)), true);
    EXPECT_EQ(inBlocks.sensation(), bySample.sensation());
    EXPECT_EQ(inBlocks.classifier().counters(), classes.counters());
    EXPECT_EQ(inBlocks.classifier().total(), classes.total());
    // Further samples through both meters reveal any difference in the stages that the sensation
    // and classes did not show.
    for (const double x : {0.25, -0.125, 0.0})
        EXPECT_EQ(inBlocks.filter(x), bySample.filter(x));
    // Two meters that stayed at zero would agree as well, so the sensation must have risen.
    EXPECT_GT(bySample.sensation(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(BlockLengths, FlickermeterBlockLengths,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 255, 256, 257, 259, 1000, 2600),
                         [](const auto& info) { return "Samples" + std::to_string(info.param); });

// Two to four meters of different modulation, run side by side (in the wide
// lanes where the processor has them), from `startedLate` on a meter started
// a block after the others, against each run alone.
struct Together {
    // From two to four: the test has four modulations to hand out, and a late start restarts the
    // meter of index 1.
    std::size_t meters;
    bool startedLate;
};

class FlickermetersTogether : public ::testing::TestWithParam<Together> {};

TEST_P(FlickermetersTogether, GiveEachMeterItsOwnResults)
{
    const auto [count, startedLate] = GetParam();
    const MeterSetup session{10000, 50, 230};
    // Each meter gets a different frequency and change, so results that ended up in the wrong lane
    // would not match.
    const FluctuationPoint points[] = {{8.8, 0.25}, {1.0, 1.0}, {25.0, 0.5}, {0.5, 2.0}};
    std::vector<std::vector<double>> inputs(count);
    for (std::size_t p = 0; p < count; ++p) {
        const ModulatedSupply supply(session, ModulationShape::Sinusoidal, points[p]);
        inputs[p].resize(20000);
        for (std::size_t n = 0; n < inputs[p].size(); ++n)
            inputs[p][n] = supply.input(static_cast<std::int64_t>(n));
    }
    // Both vectors get their full size here and never grow, which keeps the pointers collected in
    // `meters` valid.
    std::vector<Flickermeter> alone(count), together(count);
    std::vector<Flickermeter*> meters;
    for (std::size_t p = 0; p < count; ++p) {
        alone[p].start(coefficientsFor(session));
        together[p].start(coefficientsFor(session));
        meters.push_back(&together[p]);
    }
    // The first block runs unclassified and the second classified, so both settings of the flag
    // are covered.
    for (std::size_t first = 0; first < 20000; first += 10000) {
        std::vector<std::span<const double>> blocks(count);
        for (std::size_t p = 0; p < count; ++p)
            blocks[p] = std::span<const double>(inputs[p]).subspan(first, 10000);
        // Restarting meter 1 makes it treat its next two samples as first ones while its
        // neighbours filter on in the same call. The lone meter restarts at the same point, or the
        // two could not be compared.
        if (startedLate && first == 10000) {
            alone[1].start(coefficientsFor(session));
            together[1].start(coefficientsFor(session));
        }
        for (std::size_t p = 0; p < count; ++p)
            alone[p].run(blocks[p], first > 0);
        Flickermeter::runTogether(meters, blocks, first > 0);
    }
    for (std::size_t p = 0; p < count; ++p) {
        EXPECT_EQ(together[p].sensation(), alone[p].sensation()) << "phase " << p;
        EXPECT_EQ(together[p].classifier().counters(), alone[p].classifier().counters()) << "phase " << p;
        for (const double x : {0.25, -0.125})
            EXPECT_EQ(together[p].filter(x), alone[p].filter(x)) << "phase " << p;
    }
    EXPECT_GT(alone[0].sensation(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Priming, FlickermetersTogether,
                         ::testing::Values(Together{2, false}, Together{3, false}, Together{3, true},
                                           Together{4, false}, Together{4, true}),
                         [](const auto& info) {
                             return std::to_string(info.param.meters) + "Meters"
                                    + (info.param.startedLate ? "OneStartedLate" : "StartedTogether");
                         });

} // namespace
} // namespace harlo
