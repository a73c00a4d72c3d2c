// Harmonic orders of windows over the mains cycles they span, checked
// against the content of synthesised and quantised signals and against a
// direct transform at each order's own line.

#include "CaseName.h"
#include "HarmonicOrders.h"
#include "SampleGenerator.h"
#include "SignalSynthesiser.h"
#include "WindowLeakage.h"

#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <vector>

namespace harlo {
namespace {

using sim::Harmonic;

struct WindowCase {
    const char* what;
    double frequency;
    int cycles;
    int samples;
};

// The RMS value of each order as the analysis sees it: the quantised
// window's line amplitude / sqrt 2 times the scale.
std::vector<double> measuredRms(const WindowCase& c, const sim::Waveform& waveform, double unitsPerPoint,
                                bool grouping = false)
{
    sim::SignalContent content;
    content.frequencyHz = c.frequency;
    content.phases = {{waveform, {}}};
    const double rate = c.samples * c.frequency / c.cycles;
    const sim::SignalSynthesiser synthesiser(content, rate);
    const sim::SampleGenerator generator(synthesiser, {{sim::Quantity::Voltage, 0, unitsPerPoint, 0}});
    std::vector<int16_t> window(static_cast<std::size_t>(c.samples));
    generator.fill(window, 0);

    HarmonicOrders orders;
    orders.plan(c.samples, c.cycles);
    order_amplitudes out;
    const double fundamental = orders.analyse(window, grouping, out);
    EXPECT_NEAR(fundamental, out.amplitude[0] / std::numbers::sqrt2, 1e-12);
    std::vector<double> rms(kHarmonicOrders);
    for (int h = 0; h < kHarmonicOrders; ++h)
        rms[h] = out.amplitude[h] / std::numbers::sqrt2 * unitsPerPoint;
    return rms;
}

class HarmonicOrdersWindows : public ::testing::TestWithParam<WindowCase> {};

TEST_P(HarmonicOrdersWindows, EachOrderReadsItsSynthesisedValue)
{
    const WindowCase& c = GetParam();
    sim::Waveform current{10.0, -30.0, {{2, 0.4, 15.0}, {3, 2.5, 180.0}, {5, 1.2, 33.0}, {7, 0.7, -70.0},
                                        {13, 0.2, 10.0}, {39, 0.05, 90.0}, {40, 0.03, 0.0}}};
    const double ampsPerPoint = 0.001; // the crest of about 20 A at 20000 points
    const std::vector<double> rms = measuredRms(c, current, ampsPerPoint);
    std::vector<double> expected(kHarmonicOrders, 0.0);
    expected[0] = current.rms;
    for (const Harmonic& h : current.harmonics)
        expected[h.order - 1] = h.rms;
    for (int h = 0; h < 40; ++h)
        EXPECT_NEAR(rms[h], expected[h], 1e-4 * current.rms) << c.what << " order " << h + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, HarmonicOrdersWindows,
    ::testing::Values(WindowCase{"10 cycles of 50 Hz in 6144", 50.0, 10, 6144},
                      WindowCase{"12 cycles of 60 Hz in 6144", 60.0, 12, 6144},
                      WindowCase{"16 cycles of 50 Hz in 6144", 50.0, 16, 6144},
                      WindowCase{"16 cycles of 60 Hz in 4096", 60.0, 16, 4096},
                      WindowCase{"16 cycles of 50 Hz in 2048", 50.0, 16, 2048}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(HarmonicOrders, OrderLinesFollowTheCyclesOfTheWindow)
{
    HarmonicOrders tenCycles;
    tenCycles.plan(6144, 10);
    HarmonicOrders twelveCycles;
    twelveCycles.plan(6144, 12);
    EXPECT_EQ(tenCycles.lineOf(2), 30);   // order 3 at 150 Hz, 5 Hz lines
    EXPECT_EQ(twelveCycles.lineOf(2), 36); // order 3 at 180 Hz
    EXPECT_EQ(tenCycles.lineOf(49), 500);
    // 20 cycles in 1536 samples reach order 38 only (line 760 < 768).
    HarmonicOrders fourHundredHz;
    fourHundredHz.plan(1536, 20);
    EXPECT_EQ(fourHundredHz.lineOf(37), 760);
    EXPECT_EQ(fourHundredHz.lineOf(38), -1);
}

// A line between the orders, placed by hand: it joins the group of the order
// within five lines of it, the two adding as squares.
TEST(HarmonicOrders, GroupingAddsTheNeighbouringLinesAsSquares)
{
    const int n = 6144;
    std::vector<int16_t> window(n);
    const double fundamental = 20000.0;
    const double third = 3000.0;
    const double between = 1000.0; // at line 32 (160 Hz): two lines above order 3
    for (int k = 0; k < n; ++k) {
        const double t = 2.0 * std::numbers::pi * k / n;
        window[k] = static_cast<int16_t>(std::lround(fundamental * std::sin(10 * t) + third * std::sin(30 * t + 1.0)
                                                     + between * std::sin(32 * t)));
    }
    HarmonicOrders orders;
    orders.plan(n, 10);
    order_amplitudes plain;
    order_amplitudes grouped;
    orders.analyse(window, false, plain);
    orders.analyse(window, true, grouped);
    EXPECT_NEAR(plain.amplitude[2], third, 0.5);
    EXPECT_NEAR(grouped.amplitude[2], std::hypot(third, between), 0.5);
    EXPECT_NEAR(grouped.amplitude[0], fundamental, 0.5); // line 32 is beyond the fundamental's upper five
    EXPECT_NEAR(grouped.amplitude[3], 0.0, 0.5);         // order 4 (line 40) reaches down to 35 only
}

// Where a line between two orders goes: in a window of C cycles the orders
// lie C lines apart, and a group takes the lines less than C/2 from its
// order in full and the line C/2 away, midway between two orders, at half
// its square in each of the two groups (IEC 61000-4-7). With C odd no line
// lies midway.
enum class LinePlace { Whole, Midway, NextGroup };

struct GroupEdge {
    const char* name;
    int samples;
    int cycles;
    int shift;       // lines from order 3's own, above or (negative) below
    LinePlace place; // worked out by hand from the cycles
};

void PrintTo(const GroupEdge& c, std::ostream* out) { *out << c.name; }

class HarmonicOrdersGroupEdges : public ::testing::TestWithParam<GroupEdge> {};

// A fundamental of 20000 points, order 3 of 3000 and a line of 1000 points
// `shift` lines from order 3: the groups of orders 3 and of the order on
// the line's side (4 above, 2 below) hold it as its place says, and every
// other order reads its own content.
TEST_P(HarmonicOrdersGroupEdges, ALineJoinsTheGroupsOfTheOrdersItIsNearest)
{
    const GroupEdge& c = GetParam();
    std::vector<int16_t> window(static_cast<std::size_t>(c.samples));
    for (int k = 0; k < c.samples; ++k) {
        const double t = 2.0 * std::numbers::pi * k / c.samples;
        window[k] = static_cast<int16_t>(std::lround(20000.0 * std::sin(c.cycles * t)
                                                     + 3000.0 * std::sin(3 * c.cycles * t + 1.0)
                                                     + 1000.0 * std::sin((3 * c.cycles + c.shift) * t + 0.5)));
    }
    std::vector<double> expected(kHarmonicOrders, 0.0);
    expected[0] = 20000.0;
    const int beside = c.shift > 0 ? 3 : 1; // index of order 4 or order 2
    switch (c.place) {
    case LinePlace::Whole:
        expected[2] = std::sqrt(3000.0 * 3000.0 + 1000.0 * 1000.0);
        break;
    case LinePlace::Midway:
        expected[2] = std::sqrt(3000.0 * 3000.0 + 1000.0 * 1000.0 / 2.0);
        expected[beside] = std::sqrt(1000.0 * 1000.0 / 2.0);
        break;
    case LinePlace::NextGroup:
        expected[2] = 3000.0;
        expected[beside] = 1000.0;
        break;
    }
    HarmonicOrders orders;
    orders.plan(c.samples, c.cycles);
    order_amplitudes grouped;
    orders.analyse(window, true, grouped);
    for (int h = 0; h < kHarmonicOrders; ++h)
        EXPECT_NEAR(grouped.amplitude[h], expected[h], 0.5) << "order " << h + 1;
}

// 10 cycles of 50 Hz and 12 of 60 Hz in 6144 samples, 16 cycles, 20 cycles
// of 400 Hz in 1536 samples, and an odd count an operator may enter.
INSTANTIATE_TEST_SUITE_P(
    Windows, HarmonicOrdersGroupEdges,
    ::testing::Values(GroupEdge{"Cycles10FourAboveWhole", 6144, 10, 4, LinePlace::Whole},
                      GroupEdge{"Cycles10FiveAboveMidway", 6144, 10, 5, LinePlace::Midway},
                      GroupEdge{"Cycles10SixAboveInNextGroup", 6144, 10, 6, LinePlace::NextGroup},
                      GroupEdge{"Cycles10FiveBelowMidway", 6144, 10, -5, LinePlace::Midway},
                      GroupEdge{"Cycles12FiveAboveWhole", 6144, 12, 5, LinePlace::Whole},
                      GroupEdge{"Cycles12SixAboveMidway", 6144, 12, 6, LinePlace::Midway},
                      GroupEdge{"Cycles12SevenAboveInNextGroup", 6144, 12, 7, LinePlace::NextGroup},
                      GroupEdge{"Cycles12FiveBelowWhole", 6144, 12, -5, LinePlace::Whole},
                      GroupEdge{"Cycles12SixBelowMidway", 6144, 12, -6, LinePlace::Midway},
                      GroupEdge{"Cycles12SevenBelowInNextGroup", 6144, 12, -7, LinePlace::NextGroup},
                      GroupEdge{"Cycles16SevenAboveWhole", 6144, 16, 7, LinePlace::Whole},
                      GroupEdge{"Cycles16EightAboveMidway", 6144, 16, 8, LinePlace::Midway},
                      GroupEdge{"Cycles16NineAboveInNextGroup", 6144, 16, 9, LinePlace::NextGroup},
                      GroupEdge{"Cycles20NineAboveWhole", 1536, 20, 9, LinePlace::Whole},
                      GroupEdge{"Cycles20TenAboveMidway", 1536, 20, 10, LinePlace::Midway},
                      GroupEdge{"Cycles20ElevenAboveInNextGroup", 1536, 20, 11, LinePlace::NextGroup},
                      GroupEdge{"Cycles15SevenAboveWhole", 6144, 15, 7, LinePlace::Whole},
                      GroupEdge{"Cycles15EightAboveInNextGroup", 6144, 15, 8, LinePlace::NextGroup},
                      GroupEdge{"Cycles15SevenBelowWhole", 6144, 15, -7, LinePlace::Whole}),
    testing::NameOf<&GroupEdge::name>{});

// Windows as the card families' clocks give them; rates worked out by hand
// from each family's clock and divisor.
struct CardWindow {
    const char* what;
    double frequency;
    int samples;
    double rate;
};

// A current whose orders 39 and 40 are large enough that a line read a
// fraction off its order shows.
sim::Waveform cardTestCurrent()
{
    return {10.0, -30.0, {{2, 0.4, 15.0}, {3, 2.5, 180.0}, {5, 1.2, 33.0}, {7, 0.7, -70.0}, {13, 0.2, 10.0},
                          {39, 1.0, 90.0}, {40, 0.3, 0.0}}};
}

std::vector<int16_t> cardWindow(const CardWindow& c, const sim::Waveform& waveform, double unitsPerPoint)
{
    sim::SignalContent content;
    content.frequencyHz = c.frequency;
    content.phases = {{waveform, {}}};
    const sim::SignalSynthesiser synthesiser(content, c.rate);
    const sim::SampleGenerator generator(synthesiser, {{sim::Quantity::Voltage, 0, unitsPerPoint, 0}});
    std::vector<int16_t> window(static_cast<std::size_t>(c.samples));
    generator.fill(window, 0);
    return window;
}

// 2 |X(line)| / N by a direct sum, the line with its fraction.
double directAmplitude(const std::vector<int16_t>& x, double line)
{
    const auto n = static_cast<long double>(x.size());
    const std::complex<long double> step =
        std::polar(1.0L, -2.0L * std::numbers::pi_v<long double> * static_cast<long double>(line) / n);
    std::complex<long double> rotation = 1.0L;
    std::complex<long double> sum;
    for (int16_t value : x) {
        sum += static_cast<long double>(value) * rotation;
        rotation *= step;
    }
    return static_cast<double>(2.0L * std::abs(sum) / n);
}

// The orders read directly at lines h x C, and for a group the root sum of
// squares of its own line and of the lines d on either side of it that lie
// nearer to it than to the next order, C lines away (C the window's whole
// cycles): 2d < C in full, 2d = C (midway, for an even C) at half its
// square, within the window's reach.
std::vector<double> directOrders(const std::vector<int16_t>& x, double cycles, bool grouping)
{
    const double half = static_cast<double>(x.size() / 2);
    const long wholeCycles = std::lround(cycles);
    auto amplitudeAt = [&](double line) { return line > 0.0 && line < half ? directAmplitude(x, line) : 0.0; };
    std::vector<double> orders(kHarmonicOrders, 0.0);
    for (int h = 0; h < kHarmonicOrders && (h + 1) * cycles < half; ++h) {
        const double line = (h + 1) * cycles;
        orders[h] = amplitudeAt(line);
        double squares = orders[h] * orders[h];
        for (int d = 1; grouping && 2 * d <= wholeCycles; ++d) {
            const double weight = 2 * d == wholeCycles ? 0.5 : 1.0;
            squares += weight * (std::pow(amplitudeAt(line - d), 2) + std::pow(amplitudeAt(line + d), 2));
        }
        orders[h] = std::sqrt(squares);
    }
    return orders;
}

class HarmonicOrdersCardWindows : public ::testing::TestWithParam<CardWindow> {};

TEST_P(HarmonicOrdersCardWindows, EachOrderIsReadAtItsOwnLine)
{
    const CardWindow& c = GetParam();
    const sim::Waveform current = cardTestCurrent();
    const double ampsPerPoint = 0.001;
    const std::vector<int16_t> window = cardWindow(c, current, ampsPerPoint);
    const double cycles = c.samples * c.frequency / c.rate;
    std::vector<double> expected(kHarmonicOrders, 0.0);
    expected[0] = current.rms;
    double componentSum = current.rms;
    for (const Harmonic& h : current.harmonics) {
        expected[h.order - 1] = h.rms;
        componentSum += h.rms;
    }

    HarmonicOrders orders;
    orders.plan(c.samples, cycles);
    ASSERT_TRUE(orders.planned());
    for (bool grouping : {false, true}) {
        order_amplitudes out;
        orders.analyse(window, grouping, out);
        const std::vector<double> direct = directOrders(window, cycles, grouping);
        const double allowance = testing::readingAllowance(cycles, current.rms, componentSum, grouping);
        for (int h = 0; h < kHarmonicOrders; ++h) {
            const double rms = out.amplitude[h] / std::numbers::sqrt2 * ampsPerPoint;
            EXPECT_NEAR(rms, expected[h], allowance) << c.what << (grouping ? ", grouped" : "") << ", order " << h + 1;
            EXPECT_NEAR(out.amplitude[h], direct[h], 1e-11 * direct[0])
                << c.what << (grouping ? ", grouped" : "") << ", order " << h + 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Families, HarmonicOrdersCardWindows,
    ::testing::Values(CardWindow{"DATAQ, 10 cycles of 50 Hz, one phase", 50.0, 2048, 16e6 / (142.0 * 11.0)},
                      CardWindow{"DATAQ, 12 cycles of 60 Hz, one phase", 60.0, 2048, 16e6 / (142.0 * 11.0)},
                      CardWindow{"DATAQ, 10 cycles of 50 Hz, three phases", 50.0, 2051, 16e6 / (130.0 * 12.0)},
                      CardWindow{"DATAQ, 16 cycles of 60 Hz, one phase", 60.0, 4102, 16e6 / (5.0 * 52.0 * 4.0)},
                      CardWindow{"NI-DAQ E, 10 cycles of 50 Hz, one phase", 50.0, 8196, 20e6 / 488.0},
                      CardWindow{"NI-DAQ E, 16 cycles of 60 Hz, three phases", 60.0, 2048, 20e6 / 2604.0},
                      CardWindow{"DAQCard-700, 10 cycles of 50 Hz, one phase", 50.0, 2564, 1e6 / (13.0 * 6.0)},
                      CardWindow{"DAQCard-700, 12 cycles of 60 Hz, three phases", 60.0, 1538, 1e6 / (10.0 * 13.0)},
                      CardWindow{"Exacq, 16 cycles of 60 Hz, one phase", 60.0, 4096, 4096 / 0.266666},
                      CardWindow{"NI-DAQmx, 16-cycle choice at 50 Hz", 50.0, 6144, 30720.0},
                      CardWindow{"NI-DAQmx, 16-cycle choice at 60 Hz", 60.0, 6144, 30720.0}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Windows of whole cycles whose last orders' groups run up to or past half
// the window, groups of 10, 12, 15 and 20 cycles: a line there is beyond
// reach and adds nothing, whatever the transform holds on it. Every line
// holds something (a fundamental and noise), read against a direct
// transform at each line. The lines are
// placed when a session plans its window: one analyser planned anew for each
// window reads them as a fresh one does.
TEST(HarmonicOrders, GroupsThatRunPastTheWindowsReachTakeOnlyTheLinesWithinIt)
{
    HarmonicOrders replanned;
    struct reach_case {
        int samples;
        int cycles;
    };
    std::mt19937 random(11);
    std::uniform_int_distribution<int> noise(-2000, 2000);
    for (const reach_case c : {reach_case{1530, 20}, reach_case{986, 10}, reach_case{1000, 10}, reach_case{1024, 10},
                               reach_case{1020, 12}, reach_case{1010, 12}, reach_case{1000, 15}}) {
        std::vector<int16_t> window(static_cast<std::size_t>(c.samples));
        for (int k = 0; k < c.samples; ++k) {
            const double t = 2.0 * std::numbers::pi * c.cycles * k / c.samples;
            window[k] = static_cast<int16_t>(std::lround(15000.0 * std::sin(t)) + noise(random));
        }
        HarmonicOrders fresh;
        fresh.plan(c.samples, c.cycles);
        replanned.plan(c.samples, c.cycles);
        for (HarmonicOrders* orders : {&fresh, &replanned}) {
            for (const bool grouping : {false, true}) {
                order_amplitudes out;
                orders->analyse(window, grouping, out);
                const std::vector<double> direct = directOrders(window, c.cycles, grouping);
                for (int h = 0; h < kHarmonicOrders; ++h)
                    EXPECT_NEAR(out.amplitude[h], direct[h], 1e-10 * direct[0])
                        << c.samples << " samples, " << c.cycles << " cycles" << (grouping ? ", grouped" : "")
                        << (orders == &replanned ? ", planned anew" : "") << ", order " << h + 1;
            }
        }
    }
}

// An interharmonic two lines above the third harmonic's fractional line
// joins the third's group as a square, as on whole lines.
TEST(HarmonicOrders, GroupsOfAFractionalWindowTakeTheLinesAroundEachOrdersOwn)
{
    const int n = 2048;
    const double cycles = n * 50.0 / (16e6 / (142.0 * 11.0));
    const double fundamental = 20000.0;
    const double third = 3000.0;
    const double between = 1000.0;
    std::vector<int16_t> window(n);
    for (int k = 0; k < n; ++k) {
        const double t = 2.0 * std::numbers::pi * k / n;
        window[k] = static_cast<int16_t>(std::lround(fundamental * std::sin(cycles * t)
                                                     + third * std::sin(3 * cycles * t + 1.0)
                                                     + between * std::sin((3 * cycles + 2) * t)));
    }
    HarmonicOrders orders;
    orders.plan(n, cycles);
    EXPECT_DOUBLE_EQ(orders.lineOf(2), 3 * cycles);
    order_amplitudes plain;
    order_amplitudes grouped;
    orders.analyse(window, false, plain);
    orders.analyse(window, true, grouped);
    const double sum = fundamental + third + between;
    EXPECT_NEAR(plain.amplitude[2], third, testing::readingAllowance(cycles, fundamental, sum, false));
    const double groupAllowance = testing::readingAllowance(cycles, fundamental, sum, true);
    EXPECT_NEAR(grouped.amplitude[2], std::hypot(third, between), groupAllowance);
    EXPECT_NEAR(grouped.amplitude[0], fundamental, groupAllowance);
    EXPECT_NEAR(grouped.amplitude[3], 0.0, groupAllowance); // three lines below order 4's group
}

TEST(HarmonicOrders, ShortInputIsPaddedAndTheLinesOfTheOrdersAreKept)
{
    HarmonicOrders orders;
    orders.plan(2048, 16);
    std::vector<int16_t> samples(100, 1000);
    order_amplitudes out;
    orders.analyse(samples, false, out);
    EXPECT_GT(out.amplitude[0], 0.0);
    EXPECT_EQ(orders.windowSamples(), 2048);
    EXPECT_NEAR(std::abs(out.line[0]) * 2.0 / 2048.0, out.amplitude[0], 1e-12);
}

} // namespace
} // namespace harlo
