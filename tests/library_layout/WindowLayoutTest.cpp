#include "WindowLayout.h"

#include <gtest/gtest.h>

namespace harlo {
namespace {

// Windows of the card families as their clocks give them; the rates are
// worked out by hand from each family's clock and divisor.
struct HarmonicsCase {
    const char* name;
    double samplesPerWindow;
    double sampleRate;
    double mains;
    int32_t samples;
    int32_t wholeCycles;
    WindowFault fault;
};

class HarmonicsWindows : public testing::TestWithParam<HarmonicsCase> {};

TEST_P(HarmonicsWindows, SpanTheirCyclesWithinASampleOrAreRefused)
{
    const HarmonicsCase& c = GetParam();
    const window_span span = spanOf(c.samplesPerWindow, c.sampleRate, c.mains);
    EXPECT_EQ(span.samples, c.samples);
    EXPECT_EQ(span.wholeCycles, c.wholeCycles);
    if (c.sampleRate > 0) {
        EXPECT_NEAR(span.cycles, c.samples * c.mains / c.sampleRate, 1e-12);
    }
    EXPECT_EQ(harmonicsWindowFault(span), c.fault);
}

// 16 MHz / (205 x 11 x 50) rounds to divisor 142: 10243.28 S/s a channel.
constexpr double DataqShortRate = 16e6 / (142.0 * 11.0);
// 20 MHz / 488: the NI-DAQ E card's short window, single phase.
constexpr double NiDaqShortRate = 20e6 / 488.0;
// Exacq long windows at 60 Hz: 4096 samples over 0.266666 s.
constexpr double ExacqLongRate60 = 4096.0 / 0.266666;

INSTANTIATE_TEST_SUITE_P(
    Families, HarmonicsWindows,
    testing::Values(
        HarmonicsCase {"NiDaqmxTenCycles", 6144, 30720, 50, 6144, 10, WindowFault::None},
        HarmonicsCase {"NiDaqmxSixteenCycleChoiceAt60Hz", 6144, 30720, 60, 6144, 12, WindowFault::None},
        HarmonicsCase {"DataqTenCycles", DataqShortRate * 10 / 50, DataqShortRate, 50, 2048, 10, WindowFault::None},
        HarmonicsCase {"DataqTwelveCycles", DataqShortRate * 12 / 60, DataqShortRate, 60, 2048, 12, WindowFault::None},
        HarmonicsCase {"NiDaqTenCycles", NiDaqShortRate * 10 / 50, NiDaqShortRate, 50, 8196, 10, WindowFault::None},
        HarmonicsCase {"ExacqSixteenCyclesAt60Hz", 4096, ExacqLongRate60, 60, 4096, 16, WindowFault::None},
        // 0.266666 s of a 400 Hz supply is 106.67 cycles: no whole number.
        HarmonicsCase {"ExacqLongWindowAt400Hz", 4096, ExacqLongRate60, 400, 4096, 107, WindowFault::NotWholeCycles},
        // 30720 S/s reaches 15360 Hz; order 50 of 400 Hz lies at 20 kHz.
        HarmonicsCase {"NiDaqmxAt400Hz", 6144, 30720, 400, 6144, 80, WindowFault::OrdersOutOfReach},
        HarmonicsCase {"NoRate", 6144, 0, 50, 6144, 0, WindowFault::NoWindow}),
    [](const testing::TestParamInfo<HarmonicsCase>& info) { return std::string(info.param.name); });

TEST(WindowSamples, AreTheWholePartButARoundingErrorShortOfAWholeNumberCountsAsIt)
{
    EXPECT_EQ(wholeWindowSamples(2048.656), 2048);
    EXPECT_EQ(wholeWindowSamples(2048.9999999), 2049);
    // The single-precision copy of the settings gives the same count.
    EXPECT_EQ(wholeWindowSamples(static_cast<float>(4095.99999999)), wholeWindowSamples(4095.99999999));
    EXPECT_EQ(wholeWindowSamples(0.0), 0);
    EXPECT_EQ(wholeWindowSamples(-5.0), 0);
}

struct FlickerCase {
    const char* name;
    double sampleRate; // one second of samples per block
    double mains;
    int32_t halfCycles;
    double samplesPerHalfCycle;
    WindowFault fault;
};

class FlickerBlocks : public testing::TestWithParam<FlickerCase> {};

TEST_P(FlickerBlocks, AreOneSecondOfHalfCyclesWithTheirFraction)
{
    const FlickerCase& c = GetParam();
    const window_span span = spanOf(c.sampleRate, c.sampleRate, c.mains);
    const flicker_block block = flickerBlockOf(span);
    EXPECT_EQ(flickerBlockFault(span), c.fault);
    if (c.fault == WindowFault::None) {
        EXPECT_EQ(block.halfCycles, c.halfCycles);
        EXPECT_NEAR(block.samplesPerHalfCycle, c.samplesPerHalfCycle, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Families, FlickerBlocks,
    testing::Values(FlickerCase {"TenThousandAt50Hz", 10000, 50, 100, 100.0, WindowFault::None},
                    FlickerCase {"TenThousandAt60Hz", 10000, 60, 120, 10000.0 / 120, WindowFault::None},
                    // 16 MHz / 1333: DATAQ single phase at 60 Hz.
                    FlickerCase {"DataqAt60Hz", 16e6 / 1333, 60, 120, 12003.0 / 120, WindowFault::None},
                    // 1 MHz / (83 + 417) / 3: the interval-scanning card's three channels at 60 Hz.
                    FlickerCase {"IntervalCardThreeChannelsAt60Hz", 1e6 / 1500, 60, 120, 666.0 / 120,
                                 WindowFault::TooFewPerHalfCycle},
                    FlickerCase {"At400Hz", 80000, 400, 800, 100.0, WindowFault::NotFlickerMains}),
    [](const testing::TestParamInfo<FlickerCase>& info) { return std::string(info.param.name); });

TEST(FlickerBlocks, OfAFifthOfASecondAreRefused)
{
    EXPECT_EQ(flickerBlockFault(spanOf(2000, 10000, 50)), WindowFault::NotOneSecond);
}

TEST(WindowFaults, SayWhy)
{
    for (WindowFault fault : {WindowFault::NoWindow, WindowFault::NotWholeCycles, WindowFault::OrdersOutOfReach,
                              WindowFault::NotFlickerMains, WindowFault::NotOneSecond, WindowFault::TooFewPerHalfCycle,
                              WindowFault::BlockTooLong})
        EXPECT_FALSE(describe(fault).empty());
    EXPECT_TRUE(describe(WindowFault::None).empty());
}

} // namespace
} // namespace harlo
