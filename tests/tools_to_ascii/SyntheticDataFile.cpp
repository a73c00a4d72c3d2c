/*
 * Describes harmonics and flicker tests as a header with a signal, and plays them through a
 * Session that is given the data file's name. The two builders settle the header, the signal of
 * each phase and the number of blocks; writeDataFile then synthesises one block of samples at a
 * time and hands it to the session. Sample rate and window length come from the same header the
 * session is initialised with, so signal and analysis agree. The session reads a virtual clock,
 * which moves on by one window after each block.
 */
#include "SyntheticDataFile.h"

#include "Clock.h"
#include "LimitTables.h"
#include "SampleGenerator.h"
#include "ScanLayout.h"
#include "Session.h"
#include "SyntheticTest.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace harlo::testing {
namespace {

// 32700 seconds after midnight, which is 9:05:00.
constexpr int64_t StartSecond = 9 * 3600 + 5 * 60;

// Phases 0, 1 and 2 lie at 0, -120 and -240 degrees. The shift is subtracted from the current's
// own angle, so a current at -20 degrees goes to -140 in phase 1 and keeps its lag behind the
// voltage.
sim::PhaseSignal phaseOf(double volts, const sim::Waveform& current, int phase)
{
    sim::PhaseSignal signal;
    signal.voltage = {volts, -120.0 * phase, {}};
    signal.current = current;
    signal.current.phaseDegrees -= 120.0 * phase;
    return signal;
}

// The time of day is worked out from the block number each time, so no rounding error adds up, and
// the fraction of a second is cut off. With windows of 0.2 s, block 7 starts 1.4 s in and is
// stamped 9:05:01.
void stamp(harlo_input& input, int32_t samples, int32_t block, double windowSeconds, uint32_t tick)
{
    const int64_t second = StartSecond + static_cast<int64_t>(block * windowSeconds);
    input.samples = samples;
    input.time_stamp = static_cast<int32_t>(tick);
    input.hour = static_cast<int16_t>(second / 3600 % 24);
    input.minute = static_cast<int16_t>(second / 60 % 60);
    input.second = static_cast<int16_t>(second % 60);
}

sim::ScanLayout layoutOf(const FileHeader& header, bool flicker)
{
    if (flicker)
        return sim::flickerScanLayout(header.ini, header.setup.cur_chan);
    sim::ScanLayout layout = sim::harmonicsScanLayout(header.ini, header.setup.cur_chan, header.setup.window_cycles);
    // Grows the layout to the header's channel count with default entries; max keeps a layout that
    // is already longer from being cut.
    layout.resize(std::max(layout.size(), static_cast<std::size_t>(header.ini.channels)));
    return layout;
}

} // namespace

// Takes 1 or 3 phases: the header knows just three-phase or not, while the loop adds as many
// signals as it is told.
SyntheticFile harmonicsTest(int phases, int32_t windows)
{
    sim::SyntheticTest test;
    test.testCategory = HARLO_TEST_STEADY_HARMONICS;
    test.threePhase = phases == 3;
    SyntheticFile file{sim::makeHeader(test), {}, windows};
    sim::setLimits(file.header.ini, sim::LimitClass::A);
    file.header.ini.misc[HARLO_MISC_SAVES_FIRST] = 1.0e9f;
    // Every window shows its own harmonics, unsmoothed.
    file.header.setup.filter_time = 0.0f;
    file.signal.frequencyHz = 50.0;
    file.header.ini.misc[HARLO_MISC_SHOW_FUNDAMENTAL] = 0.0f;
    const sim::Waveform current{FundamentalAmps, 0.0, {{3, Harm3Amps, 0.0}}};
    for (int p = 0; p < phases; ++p)
        file.signal.phases.push_back(phaseOf(230.0, current, p));
    return file;
}

SyntheticFile flickerTest(int phases, int hz, int32_t windows)
{
    sim::SyntheticTest test;
    test.testCategory = HARLO_TEST_FLICKER;
    test.threePhase = phases == 3;
    test.frequencyChoice = hz == 50 ? 0 : 1;
    SyntheticFile file{sim::makeHeader(test), {}, 0};
    file.header.ini.misc[HARLO_MISC_THRESH_DC] = 0.2f;
    file.header.ini.misc[HARLO_MISC_FLICKER_SAVES_FIRST] = 1.0e9f;
    // The settling blocks come on top of the windows asked for, and their number stands in the
    // header, so the header has to be made first.
    file.blocks = windows + static_cast<int32_t>(file.header.ini.misc[HARLO_MISC_SETTLE_BLOCKS]);
    file.signal.frequencyHz = hz;
    for (int p = 0; p < phases; ++p)
        file.signal.phases.push_back(phaseOf(230.0, {1.0, -20.0, {}}, p));
    // Two changes make one period, so 110 changes a minute are 110 / 120 = 0.917 Hz.
    file.signal.modulation = {sim::ModulationShape::Rectangular, 110.0 / 120.0, 0.722};
    return file;
}

// A failed initialise or a block result below -1 is returned at once, without terminate and with
// live untouched; a result of -1 or more lets the run go on.
int32_t writeDataFile(const SyntheticFile& test, const std::filesystem::path& dataFile, LiveFlicker* live)
{
    const FileHeader& header = test.header;
    const bool flicker = header.setup.test_cat == HARLO_TEST_FLICKER;
    VirtualClock clock(100000);
    Session session(&clock);
    // fn keeps a bare pointer into this string, so the string has to outlive it.
    const std::string name = dataFile.string();
    const harlo_fn fn{name.c_str(), ""};
    auto input = std::make_unique<harlo_input>();
    auto output = std::make_unique<harlo_output>();
    auto stats = std::make_unique<harlo_stats>();
    auto waves = std::make_unique<harlo_waves>();
    auto outputF = std::make_unique<harlo_output_f>();
    auto statsF = std::make_unique<harlo_stats_f>();
    auto oh = std::make_unique<harlo_harmonic_var>();
    auto of = std::make_unique<harlo_flicker_var>();
    if (const int32_t opened = session.initialise(header.version, header.setup, header.ini, &fn, *oh); opened != 0)
        return opened;

    const sim::SignalSynthesiser synthesiser(test.signal, header.ini.sample_rate);
    const sim::SampleGenerator generator(synthesiser, layoutOf(header, flicker));
    const auto samples = static_cast<int32_t>(header.ini.window_samples);
    const double windowSeconds = header.ini.window_samples / header.ini.sample_rate;
    const auto windowMs = static_cast<uint32_t>(std::lround(1000.0 * windowSeconds));
    std::vector<int16_t> block(static_cast<std::size_t>(samples) * generator.channels());
    for (int32_t b = 0; b < test.blocks; ++b) {
        // Each block starts where the last one ended, so the signal runs on without a jump. The
        // sample index is 64 bits wide to keep long tests from overflowing.
        generator.fill(block, int64_t{b} * samples);
        const auto acquired = static_cast<int32_t>(clock.tickCount());
        stamp(*input, samples, b, windowSeconds, clock.tickCount());
        const int32_t result =
            flicker ? session.flickerBlock(block.data(), *input, *outputF, *statsF, acquired, *of)
                    : session.harmonicsBlock(block.data(), *input, *output, *stats, *waves, nullptr, acquired, *oh, *of);
        if (result < -1)
            return result;
        clock.advance(windowMs);
    }
    // Copied before the session ends; a harmonics test leaves live as it was.
    if (live && flicker) {
        live->output = *outputF;
        live->stats = *statsF;
    }
    return session.terminate();
}

} // namespace harlo::testing
