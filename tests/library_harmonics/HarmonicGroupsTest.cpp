// Harmonic groups of fluctuating currents: a window of a current whose
// amplitude is modulated, analysed with interharmonics on, against the groups
// worked out from the lines the modulation puts into the window. A
// sinusoidal modulation of depth m (half the peak-to-peak change) at fm Hz
// puts beside each harmonic of RMS a two side lines of RMS a m / 2, fm Hz
// away; with fm a whole number of the window's line spacing, each lies on a
// line. An order's group takes, as a root sum of squares, its own line and
// the lines nearer to it than to the orders beside it: in a window of C
// cycles the orders lie C lines apart, and the group takes the lines less
// than C/2 away in full and the line C/2 away, midway between two orders,
// at half its square (IEC 61000-4-7): 4 lines and the 5th at 50 Hz (10
// cycles), 5 lines and the 6th at 60 Hz (12 cycles).

#include "CaseName.h"
#include "HarmonicOrders.h"
#include "HarmonicsRun.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <string>

namespace harlo::testing {
namespace {

struct GroupCase {
    const char* name;
    int frequencyChoice; // 0 50 Hz (10 cycles a window), 1 60 Hz (12 cycles)
    int phases;
    int sideLines;       // the modulation frequency in lines of the window
    double changePercent; // peak to peak
};

void PrintTo(const GroupCase& c, std::ostream* out) { *out << c.name; }

// A current of odd harmonics only: the side lines of two harmonics never
// meet on one line, even seven lines out.
sim::Waveform fluctuatingCurrent()
{
    return {5.0, -20.0, {{3, 1.6, 180.0}, {5, 0.9, 33.0}, {7, 0.5, -70.0}, {15, 0.2, 10.0}, {49, 0.06, 0.0}}};
}

// The RMS value on each line of the window that the modulated current puts
// there.
std::map<int, double> linesOf(const sim::Waveform& current, int cycles, int sideLines, double depth)
{
    std::map<int, double> lines;
    auto put = [&](int line, double rms) {
        EXPECT_EQ(lines.count(line), 0u) << "two components on line " << line;
        lines[line] = rms;
    };
    auto component = [&](int order, double rms) {
        put(order * cycles, rms);
        put(order * cycles - sideLines, rms * depth / 2.0);
        put(order * cycles + sideLines, rms * depth / 2.0);
    };
    component(1, current.rms);
    for (const sim::Harmonic& h : current.harmonics)
        component(h.order, h.rms);
    return lines;
}

// The group of an order from the lines, as IEC 61000-4-7 forms it: the
// lines up to midway to the orders `cycles` lines on either side, the one
// midway at half its square.
double groupOf(const std::map<int, double>& lines, int order, int cycles)
{
    double squares = 0.0;
    for (int shift = -cycles / 2; shift <= cycles / 2; ++shift) {
        const auto found = lines.find(order * cycles + shift);
        const double rms = found == lines.end() ? 0.0 : found->second;
        squares += (2 * std::abs(shift) == cycles ? 0.5 : 1.0) * rms * rms;
    }
    return std::sqrt(squares);
}

class HarmonicGroups : public ::testing::TestWithParam<GroupCase> {};

TEST_P(HarmonicGroups, EveryOrderIsTheRootSumOfSquaresOfItsLines)
{
    const GroupCase& c = GetParam();
    sim::SyntheticTest test;
    test.frequencyChoice = c.frequencyChoice;
    test.threePhase = c.phases == 3;
    HarmonicsRun run(sim::makeHeader(test));
    run.header().setup.interharm_on = 1;
    const double hz = run.header().ini.f_nominal;
    const int cycles = run.header().setup.window_cycles;
    const double depth = c.changePercent / 200.0;
    sim::SignalContent content = balancedSignal(hz, {230.0, 0.0, {}}, fluctuatingCurrent(), c.phases);
    content.currentModulation = {sim::ModulationShape::Sinusoidal, c.sideLines * hz / cycles, c.changePercent};
    run.useSignal(content);
    ASSERT_EQ(run.open(), HARLO_OK);
    ASSERT_EQ(run.block(), 1);

    const sim::Waveform current = fluctuatingCurrent();
    const std::map<int, double> lines = linesOf(current, cycles, c.sideLines, depth);
    double squares = current.rms * current.rms;
    for (const sim::Harmonic& h : current.harmonics)
        squares += h.rms * h.rms;
    const double rms = std::sqrt(squares * (1.0 + depth * depth / 2.0));
    const double allowance = 1e-4 * current.rms;
    for (int p = 0; p < c.phases; ++p) {
        const float measuredRms = run.output.phase_values[p].i_rms;
        EXPECT_NEAR(measuredRms, rms, allowance) << "phase " << p;
        for (int order = 1; order <= 50; ++order) {
            const float group = run.output.harmonics[p].i_harm[order - 1];
            EXPECT_NEAR(group, groupOf(lines, order, cycles), allowance) << "phase " << p << " order " << order;
            EXPECT_LE(group, measuredRms) << "phase " << p << " order " << order;
        }
    }
}

// Side lines from one line out to the edge of the groups and past it: the
// line midway between two orders (five lines out at 50 Hz, six at 60 Hz)
// shared at half its square by the two groups, the line before it whole in
// its order's group; seven lines out, the side line is the next order's
// third (50 Hz) or fifth (60 Hz) below and joins it in full.
INSTANTIATE_TEST_SUITE_P(
    Modulations, HarmonicGroups,
    ::testing::Values(GroupCase{"Hz50Depth40Lines1", 0, 1, 1, 40.0}, GroupCase{"Hz50Depth10Lines2", 0, 1, 2, 10.0},
                      GroupCase{"Hz50Depth60Lines4", 0, 1, 4, 60.0}, GroupCase{"Hz50Depth40Lines5", 0, 1, 5, 40.0},
                      GroupCase{"Hz50Depth40Lines7", 0, 1, 7, 40.0},
                      GroupCase{"Hz50ThreePhasesDepth20Lines3", 0, 3, 3, 20.0},
                      GroupCase{"Hz60Depth40Lines1", 1, 1, 1, 40.0}, GroupCase{"Hz60Depth80Lines5", 1, 1, 5, 80.0},
                      GroupCase{"Hz60Depth40Lines6", 1, 1, 6, 40.0}, GroupCase{"Hz60Depth40Lines7", 1, 1, 7, 40.0},
                      GroupCase{"Hz60ThreePhasesDepth30Lines2", 1, 3, 2, 30.0}),
    testing::NameOf<&GroupCase::name>{});

// A line between the harmonics, at a frequency of its own, in a live test
// as the acquisition makes it: windows of 6144 samples at 30720 S/s, 10
// cycles of 50 Hz or 12 of 60 Hz, lines 5 Hz apart. The current holds a
// fundamental of 5 A, a third harmonic of 1 A and the line; the groups
// that hold it were worked out by hand from the rule above.
struct ExpectedGroup {
    int order = 0; // 0: none
    double rms = 0.0;
};

struct InterharmonicCase {
    const char* name;
    int frequencyChoice; // 0 50 Hz, 1 60 Hz
    int phases;
    double lineHz;
    double lineRms;
    std::array<ExpectedGroup, 3> groups; // every order not named reads 0
};

void PrintTo(const InterharmonicCase& c, std::ostream* out) { *out << c.name; }

// A waveform of lines at whole multiples of 5 Hz, the windows' line
// spacing: the synthesiser sums whole multiples of its base frequency, and
// a base of 5 Hz (with nothing on 5 Hz itself) places a line on any line of
// the window, between the harmonics too.
struct LineAtHz {
    int hz; // a multiple of 5
    double rms;
    double degrees;
};

sim::Waveform fiveHertzLines(std::initializer_list<LineAtHz> lines)
{
    sim::Waveform waveform;
    for (const LineAtHz& line : lines)
        waveform.harmonics.push_back({line.hz / 5, line.rms, line.degrees});
    return waveform;
}

class HarmonicGroupsOfAnInterharmonic : public ::testing::TestWithParam<InterharmonicCase> {};

TEST_P(HarmonicGroupsOfAnInterharmonic, TheLineJoinsTheGroupsItLiesIn)
{
    const InterharmonicCase& c = GetParam();
    sim::SyntheticTest test;
    test.frequencyChoice = c.frequencyChoice;
    test.threePhase = c.phases == 3;
    HarmonicsRun run(sim::makeHeader(test));
    run.header().setup.interharm_on = 1;
    ASSERT_EQ(run.header().ini.window_samples, 6144.0f);
    ASSERT_EQ(run.header().ini.sample_rate, 30720.0f);
    const int hz = static_cast<int>(run.header().ini.f_nominal);
    const int lineHz = static_cast<int>(c.lineHz);
    sim::SignalContent content;
    content.frequencyHz = 5.0;
    for (int p = 0; p < c.phases; ++p)
        content.phases.push_back(phaseSignal(fiveHertzLines({{hz, 230.0, -120.0 * p}}),
                                             fiveHertzLines({{hz, 5.0, -20.0 - 120.0 * p},
                                                             {3 * hz, 1.0, 180.0},
                                                             {lineHz, c.lineRms, 30.0}})));
    run.useSignal(content);
    ASSERT_EQ(run.open(), HARLO_OK);
    ASSERT_EQ(run.block(), 1);

    std::array<double, kHarmonicOrders> expected{};
    for (const ExpectedGroup& group : c.groups)
        if (group.order > 0)
            expected[group.order - 1] = group.rms;
    for (int p = 0; p < c.phases; ++p)
        for (int order = 1; order <= kHarmonicOrders; ++order)
            EXPECT_NEAR(run.output.harmonics[p].i_harm[order - 1], expected[order - 1], 5e-4)
                << "phase " << p << " order " << order;
}

// A line 0.3 A whole in the third's group (20 Hz above it at 50 Hz, 25 Hz
// at 60 Hz), midway between the third and the fourth (25 Hz, 30 Hz: half
// its square in each), and just past midway (30 Hz, 35 Hz: whole in the
// fourth's group); 0.4 A midway between the fundamental and the second
// (75 Hz, 90 Hz); and below the third at 60 Hz (25 Hz below: whole in the
// third's, 30 Hz: midway to the second's, 35 Hz: whole in the second's).
INSTANTIATE_TEST_SUITE_P(
    Lines, HarmonicGroupsOfAnInterharmonic,
    ::testing::Values(
        InterharmonicCase{"Hz50WholeAboveThird", 0, 1, 170.0, 0.3, {{{1, 5.0}, {3, std::sqrt(1.0 + 0.09)}}}},
        InterharmonicCase{"Hz50MidwayAboveThird", 0, 1, 175.0, 0.3,
                          {{{1, 5.0}, {3, std::sqrt(1.0 + 0.09 / 2)}, {4, std::sqrt(0.09 / 2)}}}},
        InterharmonicCase{"Hz50JustPastMidwayAboveThird", 0, 1, 180.0, 0.3, {{{1, 5.0}, {3, 1.0}, {4, 0.3}}}},
        InterharmonicCase{"Hz50MidwayAboveFundamental", 0, 1, 75.0, 0.4,
                          {{{1, std::sqrt(25.0 + 0.16 / 2)}, {2, std::sqrt(0.16 / 2)}, {3, 1.0}}}},
        InterharmonicCase{"Hz60WholeAboveThird", 1, 1, 205.0, 0.3, {{{1, 5.0}, {3, std::sqrt(1.0 + 0.09)}}}},
        InterharmonicCase{"Hz60MidwayAboveThird", 1, 1, 210.0, 0.3,
                          {{{1, 5.0}, {3, std::sqrt(1.0 + 0.09 / 2)}, {4, std::sqrt(0.09 / 2)}}}},
        InterharmonicCase{"Hz60JustPastMidwayAboveThird", 1, 1, 215.0, 0.3, {{{1, 5.0}, {3, 1.0}, {4, 0.3}}}},
        InterharmonicCase{"Hz60MidwayAboveFundamental", 1, 1, 90.0, 0.4,
                          {{{1, std::sqrt(25.0 + 0.16 / 2)}, {2, std::sqrt(0.16 / 2)}, {3, 1.0}}}},
        InterharmonicCase{"Hz60WholeBelowThird", 1, 1, 155.0, 0.3, {{{1, 5.0}, {3, std::sqrt(1.0 + 0.09)}}}},
        InterharmonicCase{"Hz60MidwayBelowThird", 1, 1, 150.0, 0.3,
                          {{{1, 5.0}, {2, std::sqrt(0.09 / 2)}, {3, std::sqrt(1.0 + 0.09 / 2)}}}},
        InterharmonicCase{"Hz60JustPastMidwayBelowThird", 1, 1, 145.0, 0.3, {{{1, 5.0}, {2, 0.3}, {3, 1.0}}}},
        InterharmonicCase{"Hz60ThreePhasesMidwayAboveFundamental", 1, 3, 90.0, 0.4,
                          {{{1, std::sqrt(25.0 + 0.16 / 2)}, {2, std::sqrt(0.16 / 2)}, {3, 1.0}}}}),
    testing::NameOf<&InterharmonicCase::name>{});

// The fluctuation that was reported: 5 A at 50 Hz, 40 % at 5 Hz, 0.5 A on
// either side. The fundamental's group holds its line and both side lines:
// all of the current there is.
TEST(HarmonicGroupsOfAFluctuatingFundamental, StayBelowTheRmsCurrent)
{
    HarmonicsRun run(sim::makeHeader(sim::SyntheticTest{}));
    run.header().setup.interharm_on = 1;
    sim::SignalContent content = balancedSignal(50.0, {230.0, 0.0, {}}, {5.0, 0.0, {}}, 1);
    content.currentModulation = {sim::ModulationShape::Sinusoidal, 5.0, 40.0};
    run.useSignal(content);
    ASSERT_EQ(run.open(), HARLO_OK);
    ASSERT_EQ(run.block(), 1);
    EXPECT_NEAR(run.output.phase_values[0].i_rms, std::sqrt(25.0 + 0.25 + 0.25), 5e-4);
    EXPECT_NEAR(run.output.harmonics[0].i_harm[0], std::sqrt(25.0 + 0.25 + 0.25), 5e-4);
    EXPECT_NEAR(run.output.harmonics[0].i_harm[1], 0.0, 5e-4);
}

} // namespace
} // namespace harlo::testing
