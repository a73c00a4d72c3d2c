/*
 * Checks how the voltage adaptor finds the supply's level and scales the meter's input to it. A
 * block of sine counts and its half-cycle sums are built once, then passed to an adaptor that has
 * been started with the half-cycle's length. The adaptor keeps its level between calls, so
 * repeated blocks act as a continuous supply.
 */
#include "VoltageAdaptor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace harlo {
namespace {

// One second of a 50 Hz sine of `volts` RMS at 10000 samples a second, at
// 0.02 V a count, and its 100 half-cycles.
constexpr double VoltsPerCount = 0.02;
// 10000 samples a second over 100 half-cycles a second.
constexpr double SamplesPerHalfCycle = 100.0;
constexpr double HalfCycleSeconds = 0.01;

struct Block {
    std::vector<int16_t> voltage;
    std::vector<HalfCycleSums> halfCycles;
    std::vector<double> input;
};

Block sineBlock(double volts)
{
    Block block;
    // 230 V peaks at about 16263 counts and 276 V at about 19516, both within the range of
    // int16_t.
    const double peakCounts = volts * std::numbers::sqrt2 / VoltsPerCount;
    for (int k = 0; k < 10000; ++k)
        block.voltage.push_back(
            static_cast<int16_t>(std::lround(peakCounts * std::sin(2.0 * std::numbers::pi * 50.0 * k / 10000.0))));
    block.halfCycles.resize(100);
    sumHalfCycles(block.voltage, block.voltage, SamplesPerHalfCycle, block.halfCycles);
    // Sized in advance, one value a sample, for formInput to write into.
    block.input.assign(block.voltage.size(), 0.0);
    return block;
}

void adapt(VoltageAdaptor& adaptor, Block& block)
{
    adaptor.formInput(block.voltage, VoltsPerCount, SamplesPerHalfCycle, block.halfCycles, block.input);
}

TEST(VoltageAdaptor, TheFirstHalfCycleSetsTheLevelTheInputIsScaledTo)
{
    for (const double volts : {207.0, 230.0, 276.0}) {
        VoltageAdaptor adaptor;
        adaptor.start(HalfCycleSeconds);
        EXPECT_EQ(adaptor.level(), 0.0);
        Block block = sineBlock(volts);
        adapt(adaptor, block);
        EXPECT_NEAR(adaptor.level(), volts, 1e-3 * volts);
        // The square of a sine at its own peak, less a half: from -0.5 to 0.5.
        const auto [lowest, highest] = std::minmax_element(block.input.begin(), block.input.end());
        EXPECT_NEAR(*highest, 0.5, 1e-3) << volts << " V";
        EXPECT_NEAR(*lowest, -0.5, 1e-6) << volts << " V";
    }
}

TEST(VoltageAdaptor, TheLevelFollowsAStepWithATimeConstantOfAMinute)
{
    VoltageAdaptor adaptor;
    adaptor.start(HalfCycleSeconds);
    // This block brings the level to 230 V, so that the next one is a step and not a first
    // half-cycle.
    Block before = sineBlock(230.0);
    adapt(adaptor, before);
    Block after = sineBlock(207.0);
    std::vector<double> levels;
    for (int second = 1; second <= 120; ++second) {
        // A block holds 50 whole cycles, so repeating it joins without a jump in phase.
        adapt(adaptor, after);
        levels.push_back(adaptor.level());
    }
    for (const int seconds : {1, 10, 60, 120}) {
        // The 23 V step decays exponentially: about 229.62 V after 1 s and 215.46 V after 60 s.
        const double expected = 207.0 + 23.0 * std::exp(-seconds / 60.0);
        EXPECT_NEAR(levels[static_cast<std::size_t>(seconds - 1)], expected, 0.01) << seconds << " s";
    }
}

} // namespace
} // namespace harlo
