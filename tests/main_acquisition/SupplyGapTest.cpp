// A supply that goes for less than a block during a flicker test, as the
// NI-DAQmx card delivers it: reads of a second and a half period of the
// voltages it scans into the flicker ring, each block the ring cuts handed
// to the analysis library, with the converter's noise or without. Every
// sample the card delivered is analysed once: the gap reads as long as it
// was wherever it falls, the half-cycles follow the mains' crossings once
// the signal is back, in phase or not, and every window reads the supply's
// frequency.

#include "FlickerRing.h"

#include "SampleGenerator.h"
#include "ScanLayout.h"
#include "ShippedFlickerLimits.h"
#include "SignalSynthesiser.h"
#include "SyntheticTest.h"
#include "Clock.h"
#include "TempFolder.h"
#include "harlo_zarnl.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <span>
#include <string>
#include <vector>

namespace harlo {
namespace {

using testing::ScopedEnv;
using testing::TempFolder;

constexpr double Volts = 230.0;
constexpr int SettleBlocks = 5;
constexpr int WindowsBeforeTheGap = 55;

struct Gap {
    const char* where;
    double atBlock;  // where it starts, in blocks, a minute into the test
    double seconds;
};

struct GapCase {
    float hertz;
    int phases;
    Gap gap;
    double noise = 0.0;       // the converter's, RMS in A/D points
    double backDegrees = 0.0; // the supply comes back so far on
};

void PrintTo(const GapCase& c, std::ostream* out)
{
    *out << c.hertz << " Hz, " << c.phases << " phases, " << c.gap.seconds << " s from block " << c.gap.atBlock
         << ", noise " << c.noise << ", back " << c.backDegrees << " degrees on";
}

std::string nameOf(const ::testing::TestParamInfo<GapCase>& info)
{
    const GapCase& c = info.param;
    const std::string noise = c.noise > 0.0 ? "_noise" + std::to_string(int(c.noise)) : "";
    const std::string back = c.backDegrees != 0.0 ? "_backAtAnotherPhase" : "";
    return std::to_string(int(c.hertz)) + "Hz_" + std::to_string(c.phases) + "phase_" + c.gap.where + noise + back;
}

// What the analysis made of each window, phase by phase.
struct Window {
    int32_t number = 0;
    std::vector<float> frequency;
    std::vector<std::vector<float>> halfCycles;
    std::vector<float> tmaxMs;
    std::vector<float> dmaxPercent;
};

class SupplyGapTest : public ::testing::TestWithParam<GapCase> {
protected:
    void TearDown() override { harlo_termination(); }

    // The test's windows, the gap placed in time from the start of its first
    // window; `blocks` blocks after the settling ones.
    std::vector<Window> run(const GapCase& c, int blocks)
    {
        sim::SyntheticTest test;
        test.testCategory = HARLO_TEST_FLICKER;
        test.frequencyChoice = c.hertz == 60.0f ? 1 : 0;
        test.threePhase = c.phases == 3;
        test.currentRanges = 1;
        test.durationMinutes = 1.0f;
        FileHeader h = sim::makeHeader(test);
        // The NI-DAQmx card scans a flicker test's voltages alone, one a
        // phase, at 200 samples a cycle.
        h.ini.channels = int16_t(c.phases);
        h.ini.sample_rate = h.ini.window_samples = 200.0f * c.hertz;
        testing::setShippedFlickerLimits(h);
        EXPECT_EQ(h.ini.misc[HARLO_MISC_SETTLE_BLOCKS], float(SettleBlocks));
        EXPECT_EQ(harlo_initialization(&h.version, &h.setup, &h.ini, &fn, &oh, &of), HARLO_OK);

        const double rate = h.ini.sample_rate;
        halfCycleSamples = rate / (2.0 * c.hertz);
        const double windowsStart = SettleBlocks + 0.5 / c.hertz;
        sim::SignalContent supply;
        supply.frequencyHz = c.hertz;
        for (int p = 0; p < c.phases; ++p)
            supply.phases.push_back({sim::Waveform{Volts, -120.0 * p, {}}, sim::Waveform{1.0, -120.0 * p, {}}});
        // Blocks last a second; the first starts on the first crossing the
        // ring can confirm, half a period in. The gap comes after a minute,
        // when the ring holds more than half a second read and not yet cut
        // (each read takes a half period more than the block cut from it).
        gapStart = windowsStart + WindowsBeforeTheGap + c.gap.atBlock;
        supply.steps = {{gapStart, -100.0}, {gapStart + c.gap.seconds, 100.0}};
        const sim::SignalSynthesiser synthesiser(supply, rate);
        const sim::ScanLayout layout = sim::flickerScanLayout(h.ini, test.currentRanges);
        const sim::ConverterNoise noise{c.noise, 20261218};
        const sim::SampleGenerator generator(synthesiser, layout, noise);
        // The supply as it comes back, from the gap's end on.
        sim::SignalContent back = supply;
        back.steps.clear();
        for (sim::PhaseSignal& phase : back.phases) {
            phase.voltage.phaseDegrees += c.backDegrees;
            phase.current.phaseDegrees += c.backDegrees;
        }
        const sim::SignalSynthesiser backSynthesiser(back, rate);
        const sim::SampleGenerator backGenerator(backSynthesiser, layout, noise);
        const auto backScan = int64_t(std::ceil((gapStart + c.gap.seconds) * rate));
        const int C = int(generator.channels());
        EXPECT_EQ(C, c.phases);
        auto fill = [&](std::span<int16_t> read, int64_t firstScan) {
            const auto before = std::clamp<int64_t>(backScan - firstScan, 0, int64_t(read.size()) / C);
            generator.fill(read.first(std::size_t(before * C)), firstScan);
            backGenerator.fill(read.subspan(std::size_t(before * C)), firstScan + before);
        };

        FlickerRing ring(400000);
        ring.configure({int16_t(C), c.hertz, float(rate), true, false,
                        int32_t(h.ini.misc[HARLO_MISC_FLICKER_MIN_PEAK])});
        ring.FlickerRingReset = -1;
        const int32_t twoF = int32_t(std::lround(2.0 * c.hertz));
        const int32_t readScans = (ring.halfPeriod() + 1) * twoF;
        std::vector<int16_t> read(std::size_t(readScans) * C);
        std::vector<int16_t> block(read.size() + 1);
        auto output = std::make_unique<harlo_output_f>();
        auto stats = std::make_unique<harlo_stats_f>();

        std::vector<Window> windows;
        int64_t scansRead = 0;
        int32_t nextStart = -1;
        for (int b = 0; b < SettleBlocks + blocks; ++b) {
            fill(read, scansRead);
            scansRead += readScans;
            const int32_t written = ring.CheckSignalFrequency(read, int32_t(read.size()), block);
            if (nextStart >= 0) {
                EXPECT_EQ(ring.CrossingPos[0], nextStart) << "block " << b + 1 << " starts where the one before ended";
            }
            nextStart = ring.FlickerReadPos[0];
            harlo_input input{1000 * b + 1, written / C, 10, 0, int16_t(b), 0};
            EXPECT_EQ(harlo_flicker(block.data(), &input, output.get(), stats.get(), int32_t(clock.tickCount()) + 60000,
                                    &oh, &of),
                      1)
                << "block " << b + 1;
            if (output->window_no < 1)
                continue;
            Window w;
            w.number = output->window_no;
            for (int p = 0; p < c.phases; ++p) {
                w.frequency.push_back(output->frequency[p]);
                const float* rms = output->v_bank[p].rms;
                w.halfCycles.emplace_back(rms, rms + halfCyclesPerBlock(c));
                w.tmaxMs.push_back(output->tmax_ms[p]);
                w.dmaxPercent.push_back(output->phase[p].dmax_peak.value);
            }
            windows.push_back(w);
        }
        return windows;
    }

    static int halfCyclesPerBlock(const GapCase& c) { return int(std::lround(2.0 * c.hertz)); }

    TempFolder folder;
    ScopedEnv system{"HARLO_SYSTEM_DIR", folder.path().string()};
    std::string dataName = (folder.path() / "HARLOL_F-000001.harlo_data").string();
    std::string rawName = (folder.path() / "HARLOL_F-000001.harlo_wave").string();
    harlo_fn fn{dataName.c_str(), rawName.c_str()};
    harlo_harmonic_var oh{};
    harlo_flicker_var of{};
    SystemClock clock;
    double halfCycleSamples = 0.0;
    double gapStart = 0.0;
};

TEST_P(SupplyGapTest, IsReadWholeWhereverItFalls)
{
    const GapCase& c = GetParam();
    const std::vector<Window> windows = run(c, WindowsBeforeTheGap + 4);
    ASSERT_EQ(windows.size(), std::size_t(WindowsBeforeTheGap + 4));
    const double halfCycleSeconds = 0.5 / c.hertz;
    for (int p = 0; p < c.phases; ++p) {
        SCOPED_TRACE("phase " + std::to_string(p));
        int quiet = 0;
        int partial = 0;
        float tmax = 0.0f;
        float dmax = 0.0f;
        for (const Window& w : windows) {
            EXPECT_NEAR(w.frequency[std::size_t(p)], c.hertz, 0.01) << "window " << w.number;
            tmax = std::max(tmax, w.tmaxMs[std::size_t(p)]);
            dmax = std::max(dmax, std::abs(w.dmaxPercent[std::size_t(p)]));
            for (std::size_t s = 0; s < w.halfCycles[std::size_t(p)].size(); ++s) {
                const float v = w.halfCycles[std::size_t(p)][s];
                if (v < 0.5 * Volts)
                    ++quiet;
                else if (v < 0.999 * Volts || v > 1.001 * Volts) {
                    // Only the half-cycles the gap starts and ends in read
                    // between; every other reads the steady supply.
                    ++partial;
                }
            }
        }
        const double gapHalfCycles = c.gap.seconds / halfCycleSeconds;
        EXPECT_NEAR(quiet, gapHalfCycles, 1.0) << "half-cycles near 0 V";
        EXPECT_LE(partial, 2) << "half-cycles between 0 V and the supply's";
        // Tmax counts whole half-cycles: those the gap starts and ends in
        // count whole as well.
        EXPECT_GE(tmax, 1000.0 * (c.gap.seconds - halfCycleSeconds)) << "Tmax";
        EXPECT_LE(tmax, 1000.0 * (c.gap.seconds + 2.0 * halfCycleSeconds)) << "Tmax";
        // The half-cycles of the gap read 0 V, or the converter's noise.
        const double noiseVolts = c.noise * sim::SyntheticTest().voltsPerPoint;
        EXPECT_GE(dmax, 99.9 - 200.0 * noiseVolts / Volts) << "dmax";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SupplyGapTest,
                         ::testing::Values(GapCase{50.0f, 1, {"start", 1.0, 0.515}},
                                           GapCase{50.0f, 1, {"middle", 1.243, 0.515}},
                                           GapCase{50.0f, 1, {"end", 1.485, 0.515}},
                                           GapCase{50.0f, 1, {"across", 1.753, 0.515}},
                                           GapCase{50.0f, 1, {"across_long", 1.317, 0.823}},
                                           GapCase{60.0f, 1, {"middle", 1.3, 0.52}},
                                           GapCase{60.0f, 1, {"across", 1.8, 0.52}},
                                           GapCase{50.0f, 3, {"middle", 1.3, 0.52}},
                                           GapCase{50.0f, 3, {"across", 1.8, 0.45}},
                                           GapCase{60.0f, 3, {"start", 1.0, 0.515}},
                                           GapCase{60.0f, 3, {"across", 1.7, 0.52}},
                                           GapCase{50.0f, 1, {"middle", 1.243, 0.515}, 10.0},
                                           GapCase{60.0f, 3, {"across", 1.7, 0.52}, 30.0},
                                           GapCase{50.0f, 1, {"middle", 1.243, 0.515}, 0.0, 117.0},
                                           GapCase{50.0f, 1, {"end", 1.485, 0.515}, 30.0, -50.0},
                                           GapCase{60.0f, 3, {"across", 1.7, 0.52}, 10.0, 75.0}),
                         nameOf);

} // namespace
} // namespace harlo
