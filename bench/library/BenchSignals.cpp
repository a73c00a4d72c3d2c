/*
 * Turns a benchmark case into the three things a run needs: a name, a file header with the
 * settings, and a pool of synthesised sample blocks. The header comes first, because the pool
 * takes its sample rate, window length and channel layout from it. The signal functions describe
 * voltages and currents per phase, and BlockPool samples them once, with fixed noise, into
 * consecutive blocks. Harmonics and flicker cases follow the same path with their own settings,
 * signals and pool sizes.
 */
#include "BenchSignals.h"

#include "LimitTables.h"
#include "SampleGenerator.h"
#include "SyntheticTest.h"

#include <algorithm>
#include <cmath>

namespace harlo::bench {
namespace {

// Every benchmark input carries the same converter noise.
constexpr sim::ConverterNoise kNoise{2.0, 20261214};

const char* variantName(HarmonicsVariant variant)
{
    switch (variant) {
    case HarmonicsVariant::Plain: return "plain";
    case HarmonicsVariant::Interharmonics: return "interharmonics";
    case HarmonicsVariant::Compensation: return "compensation";
    }
    return "";
}

std::string phasesAndFrequency(int phases, int hz)
{
    return std::to_string(phases) + "phase/" + std::to_string(hz) + "Hz";
}

// Every block of the test goes into the data file.
void keepEveryBlock(harlo_ini& ini, harlo_misc_entry savesFirst)
{
    // A count no test here reaches: 1000 minutes of 200 ms windows make 300000 blocks.
    ini.misc[savesFirst] = 1.0e9f;
}

// A DATAQ card's short window as its acquisition sets it up: the divisor
// of its 16 MHz clock for 205 samples a cycle of 50 Hz (171 of 60 Hz) on
// every channel of the scan, which gives the window its fraction.
void useDataqWindow(const HarmonicsCase& c, harlo_ini& ini)
{
    const double clock = 16e6;
    const int channels = c.phases == 3 ? 12 : 11;
    const double samplesPerCycle = c.hz == 50 ? 205.0 : 171.0;
    const double cycles = c.hz == 50 ? 10.0 : 12.0;
    // The divisor must be whole, so it is rounded to the nearest. Three phases at 50 Hz: 16e6 /
    // (205 * 12 * 50) = 130.08 gives 130, a rate of 10256.4 S/s per channel and a window of
    // 2051.28 samples.
    const double divisor = std::floor(clock / (samplesPerCycle * channels * c.hz) + 0.5);
    ini.channels = static_cast<int16_t>(channels);
    ini.sample_rate = static_cast<float>(clock / (divisor * channels));
    ini.window_samples = static_cast<float>(clock / (c.hz * divisor) * cycles / channels);
}

// Moves a phase a third of a cycle later per step. A delay shifts a harmonic by its order times
// the fundamental's angle, so the 3rd moves by 360 degrees and stays in step across the phases,
// while the 5th moves by 600. Shifting all orders by 120 would give each phase a different wave
// shape. The waveforms are taken by value, so the caller's originals serve every phase.
sim::PhaseSignal phaseSignal(sim::Waveform voltage, sim::Waveform current, int phase)
{
    voltage.phaseDegrees -= 120.0 * phase;
    current.phaseDegrees -= 120.0 * phase;
    for (sim::Harmonic& h : voltage.harmonics)
        h.phaseDegrees -= 120.0 * phase * h.order;
    for (sim::Harmonic& h : current.harmonics)
        h.phaseDegrees -= 120.0 * phase * h.order;
    return sim::PhaseSignal{voltage, current};
}

} // namespace

std::string nameOf(const HarmonicsCase& c)
{
    std::string name = phasesAndFrequency(c.phases, c.hz);
    name += c.sixteenCycles ? "/16cycles" : c.hz == 50 ? "/10cycles" : "/12cycles";
    // Keeps the card's case apart from the plain one with the same phases and frequency, for
    // example 3phase/50Hz/10cycles-dataq/plain. The call benchmarks also derive their data file's
    // name from this text.
    if (c.dataqWindow)
        name += "-dataq";
    return name + "/" + variantName(c.variant);
}

std::string nameOf(const FlickerCase& c)
{
    const std::string name = phasesAndFrequency(c.phases, c.hz);
    return c.sampleRate > 0.0f ? name + "/" + std::to_string(std::lround(c.sampleRate)) + "Sps" : name;
}

FileHeader harmonicsHeader(const HarmonicsCase& c)
{
    sim::SyntheticTest test;
    test.frequencyChoice = c.hz == 50 ? 0 : 1;
    test.threePhase = c.phases == 3;
    test.analysisCode = c.sixteenCycles ? 16 : 0;
    test.durationMinutes = c.minutes;
    FileHeader header = sim::makeHeader(test);
    // Has to follow makeHeader, whose channel count, rate and window it overwrites.
    if (c.dataqWindow)
        useDataqWindow(c, header.ini);
    sim::setLimits(header.ini, sim::LimitClass::A);
    keepEveryBlock(header.ini, HARLO_MISC_SAVES_FIRST);
    setup_struct& setup = header.setup;
    setup.interharm_on = c.variant == HarmonicsVariant::Interharmonics ? 1 : 0;
    if (c.variant == HarmonicsVariant::Compensation) {
        setup.volt_comp = 1;
        setup.distort_pct = 5.0f;
    }
    return header;
}

FileHeader flickerHeader(const FlickerCase& c)
{
    sim::SyntheticTest test;
    test.testCategory = HARLO_TEST_FLICKER;
    test.frequencyChoice = c.hz == 50 ? 0 : 1;
    test.threePhase = c.phases == 3;
    test.durationMinutes = c.minutes;
    FileHeader header = sim::makeHeader(test);
    // Equal rate and window length make the window one second. At 10000 S/s and 60 Hz a half-cycle
    // then holds 83.33 samples.
    if (c.sampleRate > 0.0f)
        header.ini.sample_rate = header.ini.window_samples = c.sampleRate;
    header.ini.misc[HARLO_MISC_THRESH_DC] = 0.2f;
    keepEveryBlock(header.ini, HARLO_MISC_FLICKER_SAVES_FIRST);
    return header;
}

sim::SignalContent harmonicsSignal(const HarmonicsCase& c)
{
    // 5th harmonic of the supply: 0.26 % of 230 V, or 0.65 % (over its
    // 0.4 % limit and the band above it) for the compensation.
    const double supplyFifth = c.variant == HarmonicsVariant::Compensation ? 1.5 : 0.6;
    const sim::Waveform voltage{230.0, 0.0, {{3, 1.2, 0.0}, {5, supplyFifth, 180.0}}};
    const sim::Waveform current{4.0, -10.0, {{3, 1.6, 180.0}, {5, 0.9, 0.0}, {7, 0.45, 180.0},
                                             {9, 0.25, 0.0}, {11, 0.15, 180.0}, {13, 0.1, 0.0}}};
    sim::SignalContent content;
    content.frequencyHz = c.hz;
    for (int p = 0; p < c.phases; ++p)
        content.phases.push_back(phaseSignal(voltage, current, p));
    return content;
}

sim::SignalContent flickerSignal(const FlickerCase& c)
{
    sim::SignalContent content;
    content.frequencyHz = c.hz;
    for (int p = 0; p < c.phases; ++p)
        content.phases.push_back(phaseSignal({230.0, 0.0, {}}, {5.0, -20.0, {}}, p));
    // Two changes make one period, so 110 changes a minute are 55 periods in 60 s, or 110 / 120 =
    // 0.917 Hz.
    content.modulation = {sim::ModulationShape::Rectangular, 110.0 / 120.0, 0.722};
    return content;
}

BlockPool::BlockPool(const FileHeader& header, const sim::SignalContent& signal, const sim::ScanLayout& layout,
                     int blocks)
{
    // Drops the fraction of a sample that a DATAQ window carries: 2051.28 becomes 2051. The
    // duration below is worked out from the unrounded length.
    samples_ = static_cast<int32_t>(header.ini.window_samples);
    windowMs_ = static_cast<uint32_t>(std::lround(1000.0 * header.ini.window_samples / header.ini.sample_rate));
    const sim::SignalSynthesiser synthesiser(signal, header.ini.sample_rate);
    const sim::SampleGenerator generator(synthesiser, layout, kNoise);
    // Each block holds the samples of all channels. There must be at least one block, since
    // values() reads the first and block() divides by their number.
    blocks_.assign(static_cast<std::size_t>(blocks), std::vector<int16_t>(samples_ * generator.channels()));
    // Each block starts where the one before it ended, so the signal runs on without a jump inside
    // the pool. The start is computed in 64 bits.
    for (int b = 0; b < blocks; ++b)
        generator.fill(blocks_[static_cast<std::size_t>(b)], int64_t{b} * samples_);
}

BlockPool harmonicsPool(const FileHeader& header, const HarmonicsCase& c)
{
    auto layout = sim::harmonicsScanLayout(header.ini, header.setup.cur_chan, header.setup.window_cycles);
    // A card may scan more channels than the analysis reads.
    layout.resize(std::max(layout.size(), static_cast<std::size_t>(header.ini.channels)));
    return BlockPool(header, harmonicsSignal(c), layout, 10);
}

BlockPool flickerPool(const FileHeader& header, const FlickerCase& c)
{
    return BlockPool(header, flickerSignal(c), sim::flickerScanLayout(header.ini, header.setup.cur_chan), 12);
}

} // namespace harlo::bench
