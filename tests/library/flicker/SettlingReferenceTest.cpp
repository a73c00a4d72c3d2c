// The reference voltage that the settling blocks fix is the supply's level,
// whether or not the supply went for a while in them: the windows after
// them are judged against it.

#include "FlickerRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace harlo {
namespace {

using testing::FlickerRun;
using testing::supply;

constexpr double Volts = 230.0;
constexpr double Amps = 5.0;
constexpr int WindowsAfter = 3;

sim::SyntheticTest settlingTest(int frequencyChoice, bool threePhase)
{
    sim::SyntheticTest test;
    test.testCategory = HARLO_TEST_FLICKER;
    test.frequencyChoice = frequencyChoice;
    test.threePhase = threePhase;
    test.currentRanges = 1;
    return test;
}

struct SettlingGapCase {
    const char* name;
    int frequencyChoice;
    bool threePhase;
    double from;    // s into the test; the settling blocks are its first five seconds
    double seconds; // how long the supply went
    double again;   // s into the test where it went a second time for as long; 0: once
};

void PrintTo(const SettlingGapCase& c, std::ostream* out) { *out << c.name; }

const SettlingGapCase SettlingGapCases[] = {
    {"Start50Hz", 0, false, 0.1, 0.9, 0.0},
    {"Middle50Hz", 0, false, 2.37, 0.9, 0.0},
    {"End50Hz", 0, false, 4.05, 0.9, 0.0},
    {"AcrossTwoBlocks50Hz", 0, false, 1.55, 0.9, 0.0},
    {"Start60HzThreePhases", 1, true, 0.13, 0.9, 0.0},
    {"Middle60HzThreePhases", 1, true, 2.2345, 0.9, 0.0},
    {"End50HzThreePhases", 0, true, 4.011, 0.95, 0.0},
    {"TwoGaps60Hz", 1, false, 3.0, 0.5, 4.2},
};

class SettlingGap : public ::testing::TestWithParam<SettlingGapCase> {
protected:
    int phases() const { return GetParam().threePhase ? 3 : 1; }
};

TEST_P(SettlingGap, TheReferenceIsTheSupplysLevel)
{
    const SettlingGapCase& c = GetParam();
    FlickerRun run(settlingTest(c.frequencyChoice, c.threePhase));
    const double mains = c.frequencyChoice == 0 ? 50.0 : 60.0;
    run.setSignal(supply(mains, phases(), Volts, Amps));
    run.cutSupply(c.from, c.seconds);
    if (c.again > 0.0)
        run.cutSupply(c.again, c.seconds);
    ASSERT_TRUE(run.start());
    const int settle = run.session.settings().settleBlocks;
    ASSERT_EQ(settle, 5);
    ASSERT_LE(std::max(c.from, c.again) + c.seconds, settle) << "the gaps lie in the settling blocks";

    for (int b = 1; b <= settle; ++b)
        ASSERT_EQ(run.next(), FlickerBlockResult::Analysed) << "block " << b;
    // The converter's resolution: a few counts of some 0.02 V.
    const double resolution = 3.0 * run.ini().chan_scale[0];
    for (int p = 0; p < phases(); ++p)
        EXPECT_NEAR(run.output.frequency[p], Volts, resolution) << "the reference of phase " << p;

    // The steady supply after the gap fails no window: it reads as the
    // reference in every half-cycle.
    const int halfCycles = run.session.settings().block.halfCycles;
    for (int w = 1; w <= WindowsAfter; ++w) {
        ASSERT_EQ(run.next(), FlickerBlockResult::Analysed) << "window " << w;
        for (int p = 0; p < phases(); ++p) {
            const flicker_phase& results = run.output.phase[p];
            EXPECT_EQ(results.fail_bits, 0) << "window " << w << ", phase " << p;
            const float* deviations = results.dev_pct;
            const float worst = *std::max_element(deviations, deviations + halfCycles,
                                                  [](float a, float b) { return std::abs(a) < std::abs(b); });
            EXPECT_LT(std::abs(worst), 100.0 * resolution / Volts) << "window " << w << ", phase " << p;
            EXPECT_LT(std::abs(results.dmax_peak.value), 100.0 * resolution / Volts) << "window " << w;
            EXPECT_EQ(run.output.tmax_ms[p], 0.0f) << "window " << w << ", phase " << p;
        }
        EXPECT_EQ(run.output.fail_any, 0) << "window " << w;
    }
}

INSTANTIATE_TEST_SUITE_P(Gaps, SettlingGap, ::testing::ValuesIn(SettlingGapCases),
                         [](const ::testing::TestParamInfo<SettlingGapCase>& info) {
                             return std::string(info.param.name);
                         });

// The compensation arrangement's reference is the supply's level less the
// drop of the load's current across the reference impedance: a gap, in which
// both the voltage and the current go, changes neither.
TEST(SettlingGap, TheCompensatedReferenceIsTheSupplysLevelLessTheDrop)
{
    constexpr double R = 0.4, X = 0.25, LoadAmps = 5.0;
    const double expected = Volts - LoadAmps * std::hypot(R, X);
    for (const double seconds : {0.0, 0.6, 0.9}) {
        FlickerRun run(settlingTest(0, false));
        run.setup().sys_variant = HARLO_SYS_VARIANT_COMPENSATION;
        run.setup().comp_r = static_cast<float>(R);
        run.setup().comp_l = static_cast<float>(X);
        run.setSignal(supply(50.0, 1, Volts, LoadAmps));
        if (seconds > 0.0)
            run.cutSupply(3.123, seconds);
        ASSERT_TRUE(run.start());
        run.run(run.session.settings().settleBlocks);
        EXPECT_NEAR(run.output.frequency[0], expected, 0.05) << "a gap of " << seconds << " s";
    }
}

// Without a gap the reference is the AC RMS of every settling sample of
// the voltage, as the analysis left them, flicker and all; so it is of
// settling in which no whole cycle had a signal, which tells no supply's
// level.
TEST(SettlingGap, WithoutAGapEverySettlingSampleCounts)
{
    struct Case {
        const char* what;
        bool threePhase;
        int settleBlocks; // 0: the limit set's
        double gapFrom;   // s; the gap lasts to 0.99 s
    };
    const Case cases[] = {
        {"one phase", false, 0, 0.0},
        {"three phases", true, 0, 0.0},
        {"no whole cycle with a signal", false, 1, 0.012},
    };
    for (const Case& c : cases) {
        FlickerRun run(settlingTest(0, c.threePhase));
        sim::SignalContent signal = supply(50.0, c.threePhase ? 3 : 1, Volts, Amps);
        signal.modulation = {sim::ModulationShape::Rectangular, 8.8, 2.0};
        run.setSignal(signal);
        if (c.settleBlocks > 0)
            run.ini().misc[HARLO_MISC_SETTLE_BLOCKS] = static_cast<float>(c.settleBlocks);
        if (c.gapFrom > 0.0)
            run.cutSupply(c.gapFrom, 0.99 - c.gapFrom);
        ASSERT_TRUE(run.start());
        const int phases = c.threePhase ? 3 : 1;
        const auto scans = static_cast<std::size_t>(run.blockSamples());
        const std::size_t channels = static_cast<std::size_t>(run.ini().channels);
        std::vector<std::int64_t> sums(3), squares(3);
        double count = 0.0;
        for (int b = 1; b <= run.session.settings().settleBlocks; ++b) {
            ASSERT_EQ(run.next(), FlickerBlockResult::Analysed) << c.what;
            for (std::size_t k = 0; k < scans; ++k) {
                for (int p = 0; p < phases; ++p) {
                    const std::int64_t v = run.data[k * channels + static_cast<std::size_t>(p)];
                    sums[static_cast<std::size_t>(p)] += v;
                    squares[static_cast<std::size_t>(p)] += v * v;
                }
            }
            count += static_cast<double>(scans);
        }
        for (int p = 0; p < phases; ++p) {
            const double sum = static_cast<double>(sums[static_cast<std::size_t>(p)]);
            const double acRms =
                std::sqrt(std::max(0.0, (static_cast<double>(squares[static_cast<std::size_t>(p)]) - sum * sum / count) / count));
            const double scale = run.ini().chan_scale[4 * p];
            EXPECT_EQ(run.output.frequency[p], static_cast<float>(scale * acRms)) << c.what << ", phase " << p;
            EXPECT_GT(run.output.frequency[p], 0.0f) << c.what << ", phase " << p;
        }
    }
}

} // namespace
} // namespace harlo
