// Whole live tests through the session with the library's own analyses,
// each boiled down to two digests: one over every record the session hands
// back after every block, one over the data file it writes. The expected
// digests were taken from the analysis as it stood before its speed work
// (the straightforward loops of each measurement), so that any faster form
// of the analysis must give every record and every data file bit for bit.
// A digest that moves means a result moved: find the bit before renewing it.

#include "Clock.h"
#include "SampleGenerator.h"
#include "ScanLayout.h"
#include "Session.h"
#include "SignalSynthesiser.h"
#include "SyntheticTest.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace harlo {
namespace {

using testing::ScopedEnv;
using testing::TempFolder;

// FNV-1a over 64 bits: any change of a byte changes the digest.
class Digest {
public:
    void add(const void* bytes, std::size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (std::size_t k = 0; k < size; ++k) {
            value_ ^= p[k];
            value_ *= 0x100000001b3ull;
        }
    }
    template <typename Record>
    void addRecord(const Record& record)
    {
        add(&record, sizeof record);
    }
    std::string hex() const
    {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value_));
        return text;
    }

private:
    uint64_t value_ = 0xcbf29ce484222325ull;
};

std::string fileDigest(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Digest digest;
    digest.add(bytes.data(), bytes.size());
    return digest.hex();
}

// Every input carries converter noise of a fixed seed, so that the samples
// are not the rounded sine's few values and every digit of the sums counts.
constexpr sim::ConverterNoise kNoise{2.0, 20261215};

enum class Window { Standard, SixteenCycles, Dataq };

struct DigestCase {
    const char* name;
    int testCategory;
    int phases;
    int hz;
    Window window;
    bool interharmonics;
    bool compensation;    // a supply 5th over its limit, compensated
    double currentRms;    // A: the low range up to about 11 A, the middle range above
    float cardRate;       // flicker: a card's one-second window; 0 a whole number a half-cycle
    float minutes;
    const char* records;  // digests taken before the speed work
    const char* file;
};

// DATAQ's three-phase 10-cycle window at 50 Hz: its 16 MHz clock divided by
// 130 for each of the 12 channels gives 10256.41 S/s, and 2051 samples span
// 9.9986 cycles, so the orders lie between the transform's lines.
void useDataqWindow(harlo_ini& ini)
{
    ini.channels = 12;
    ini.sample_rate = static_cast<float>(16e6 / (130.0 * 12));
    ini.window_samples = static_cast<float>(16e6 / (50.0 * 130.0) * 10.0 / 12);
}

FileHeader headerOf(const DigestCase& c)
{
    sim::SyntheticTest test;
    test.testCategory = c.testCategory;
    test.frequencyChoice = c.hz == 50 ? 0 : 1;
    test.threePhase = c.phases == 3;
    test.analysisCode = c.window == Window::SixteenCycles ? 16 : 0;
    test.durationMinutes = c.minutes;
    FileHeader header = sim::makeHeader(test);
    harlo_ini& ini = header.ini;
    if (c.testCategory == HARLO_TEST_FLICKER) {
        if (c.cardRate > 0.0f)
            ini.sample_rate = ini.window_samples = c.cardRate;
        ini.misc[HARLO_MISC_THRESH_DC] = 0.2f;
        ini.misc[HARLO_MISC_FLICKER_SAVES_FIRST] = 1.0e9f; // every block into the file
        return header;
    }
    if (c.window == Window::Dataq)
        useDataqWindow(ini);
    ini.misc[HARLO_MISC_SAVES_FIRST] = 1.0e9f;
    header.setup.interharm_on = c.interharmonics ? 1 : 0;
    if (c.compensation) {
        header.setup.volt_comp = 1;
        header.setup.distort_pct = 5.0f;
    }
    return header;
}

sim::SignalContent signalOf(const DigestCase& c)
{
    sim::Waveform voltage{230.0, 0.0, {{3, 1.2, 0.0}, {5, c.compensation ? 1.5 : 0.6, 180.0}}};
    sim::Waveform current{c.currentRms, -10.0, {}};
    if (c.testCategory == HARLO_TEST_HARMONICS)
        current.harmonics = {{3, 0.4 * c.currentRms, 180.0}, {5, 0.22 * c.currentRms, 0.0},
                             {7, 0.11 * c.currentRms, 180.0}, {11, 0.04 * c.currentRms, 180.0}};
    else
        voltage.harmonics.clear();
    sim::SignalContent content;
    content.frequencyHz = c.hz;
    for (int p = 0; p < c.phases; ++p) {
        sim::PhaseSignal phase{voltage, current};
        phase.voltage.phaseDegrees -= 120.0 * p;
        phase.current.phaseDegrees -= 120.0 * p;
        content.phases.push_back(phase);
    }
    if (c.testCategory == HARLO_TEST_FLICKER)
        content.modulation = {sim::ModulationShape::Rectangular, 110.0 / 120.0, 0.722};
    return content;
}

sim::ScanLayout layoutOf(const FileHeader& header)
{
    if (header.setup.test_cat == HARLO_TEST_FLICKER)
        return sim::flickerScanLayout(header.ini, header.setup.cur_chan);
    sim::ScanLayout layout = sim::harmonicsScanLayout(header.ini, header.setup.cur_chan, header.setup.window_cycles);
    // A card may scan more channels than the analysis reads.
    layout.resize(std::max(layout.size(), static_cast<std::size_t>(header.ini.channels)));
    return layout;
}

struct Digests {
    std::string records;
    std::string file;
    int32_t blocks = 0;
    int32_t analysed = 0; // blocks the session took in and analysed
};

// The whole test on a virtual clock, one window after another.
Digests runWholeTest(const DigestCase& c)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.path() / "system");
    const ScopedEnv home{"HARLO_HOME", (folder.path() / "home").string()};
    const ScopedEnv system{"HARLO_SYSTEM_DIR", (folder.path() / "system").string()};
    const std::string dataPath = (folder.path() / "digest.harlo_data").string();
    const harlo_fn fn{dataPath.c_str(), ""};

    const FileHeader header = headerOf(c);
    const sim::SignalSynthesiser synthesiser(signalOf(c), header.ini.sample_rate);
    const sim::SampleGenerator generator(synthesiser, layoutOf(header), kNoise);
    const auto samples = static_cast<int32_t>(header.ini.window_samples);
    const auto windowMs = static_cast<uint32_t>(1000.0 * header.ini.window_samples / header.ini.sample_rate);
    std::vector<int16_t> block(static_cast<std::size_t>(samples) * generator.channels());

    VirtualClock clock(100000);
    Session session(&clock);
    auto harmonics = std::make_unique<harlo_output>();
    auto stats = std::make_unique<harlo_stats>();
    auto waves = std::make_unique<harlo_waves>();
    auto flicker = std::make_unique<harlo_output_f>();
    auto statsF = std::make_unique<harlo_stats_f>();
    harlo_input input{};
    harlo_harmonic_var oh{};
    harlo_flicker_var of{};
    Digest records;
    Digests digests;
    EXPECT_EQ(session.initialise(header.version, header.setup, header.ini, &fn, oh), HARLO_OK);
    const SessionState& state = session.state();
    const int32_t blocks =
        state.flickerSession ? state.totalWindows + state.params.settle_blocks : state.totalWindowsWithOffset;
    for (int32_t b = 0; b < blocks; ++b) {
        generator.fill(block, int64_t{b} * samples);
        const auto acquired = static_cast<int32_t>(clock.tickCount());
        input.samples = samples;
        input.time_stamp = acquired;
        int32_t result = 0;
        if (state.flickerSession) {
            result = session.flickerBlock(block.data(), input, *flicker, *statsF, acquired, of);
            records.addRecord(*flicker);
            records.addRecord(*statsF);
        } else {
            result = session.harmonicsBlock(block.data(), input, *harmonics, *stats, *waves, nullptr, acquired, oh,
                                            of);
            records.addRecord(*harmonics);
            records.addRecord(*stats);
            records.addRecord(*waves);
            records.addRecord(oh);
        }
        digests.analysed += result == 1 ? 1 : 0;
        records.addRecord(result);
        records.addRecord(input);
        records.addRecord(of);
        clock.advance(windowMs);
    }
    EXPECT_EQ(session.terminate(), HARLO_OK);
    digests.blocks = blocks;
    digests.records = records.hex();
    digests.file = fileDigest(dataPath);
    return digests;
}

void PrintTo(const DigestCase& c, std::ostream* out) { *out << c.name; }

class SessionDigest : public ::testing::TestWithParam<DigestCase> {};

void expectDigestsOf(const DigestCase& c)
{
    const Digests digests = runWholeTest(c);
    ASSERT_GT(digests.blocks, 0);
    EXPECT_EQ(digests.analysed, digests.blocks);
    EXPECT_EQ(digests.records, c.records);
    EXPECT_EQ(digests.file, c.file);
}

// With the transforms planned from the shipped wisdom.
TEST_P(SessionDigest, RecordsAndDataFileStayBitForBit) { expectDigestsOf(GetParam()); }

// Without the shipped wisdom (a data folder that lacks it, or an FFTW that
// refuses it) every transform is planned by estimate, as when the digests
// were taken.
class SessionDigestByEstimate : public ::testing::TestWithParam<DigestCase> {};

TEST_P(SessionDigestByEstimate, RecordsAndDataFileStayBitForBit)
{
    TempFolder noData;
    const ScopedEnv data{"HARLO_DATA_DIR", noData.path().string()};
    expectDigestsOf(GetParam());
}

constexpr int H = HARLO_TEST_HARMONICS;
constexpr int F = HARLO_TEST_FLICKER;

// The interharmonics cases were renewed when the harmonic groups of the
// currents came to add their lines as squares; their data files, compared
// record by record, moved in the current harmonics and in what is made of
// them (fundamental, averages, POHC, THC) only. The 60 Hz interharmonics
// cases were renewed again when a group of a 12-cycle window came to reach
// midway to the orders beside it (five lines whole, the sixth halved), as
// IEC 61000-4-7 forms it; their records moved in the same values only, the
// 50 Hz cases not at all. The three-phase flicker
// cases were renewed when each phase's dmax came to follow its own running
// maximum: their data files moved in the phases' dmax event records only.
// Every harmonics case (set up as for a card without a sample-and-hold
// circuit) was renewed when such a card's power came to be taken of the
// current at its voltage's moments, not by turning back the angle of the
// power factor: their records and data files, compared field by field,
// moved in each phase's active power and power factor, and in their
// statistics, only. They were renewed again when each window's record came
// to carry the usable peak of the range its current was read on: with that
// field held at 0 every digest stood as before. The 10- and 12-cycle cases
// were renewed when the statistics of the smoothed fundamental current came
// to leave out the filter's rise: with that one entry of each phase held at
// 0 every digest stood as before, and no data file moved. The flicker cases
// were renewed when the flickermeter came to scale each phase to its own
// mean level rather than to the nominal voltage, which moves every Pst.
// Every harmonics case was renewed when each window's record came to carry
// the range its current was read on and the analysis settings the card's
// points per code.
const DigestCase kCases[] = {
    {"Harmonics1Phase50Hz", H, 1, 50, Window::Standard, false, false, 4.0, 0, 0.5f,
     "4a0e9dcdae53cd9c", "b0ae33e0a90a28bd"},
    {"Harmonics1Phase60HzInterharmonics", H, 1, 60, Window::Standard, true, false, 13.0, 0, 0.5f,
     "41d1a1edad6e5ca1", "07d350615942f5b6"},
    {"Harmonics3Phase50HzCompensated", H, 3, 50, Window::Standard, false, true, 4.0, 0, 0.5f,
     "eb2c29eaa56553be", "f54fe082221cf515"},
    {"Harmonics3Phase60HzInterharmonics", H, 3, 60, Window::Standard, true, false, 16.0, 0, 0.5f,
     "4c202d374f534c70", "2f8928dded1c9b54"},
    {"Harmonics3Phase50Hz16Cycles", H, 3, 50, Window::SixteenCycles, false, false, 4.0, 0, 0.5f,
     "0ebeffc5f4ba4158", "d875bf36989021e0"},
    {"Harmonics3Phase50HzDataq", H, 3, 50, Window::Dataq, true, false, 4.0, 0, 0.5f,
     "3f793bd3487904a6", "059ea3a87d5d1383"},
    {"Flicker1Phase50Hz", F, 1, 50, Window::Standard, false, false, 5.0, 0, 2.0f,
     "c6ef29c2624c2b1c", "0ab3c4e677878b4f"},
    {"Flicker3Phase60Hz", F, 3, 60, Window::Standard, false, false, 5.0, 0, 2.0f,
     "890cacd7a84b1d6a", "cd59f3498dd61577"},
    {"Flicker3Phase50Hz", F, 3, 50, Window::Standard, false, false, 5.0, 0, 2.0f,
     "fad3b66670134245", "ad73453cf3df21f2"},
    {"Flicker1Phase60HzAt10000Sps", F, 1, 60, Window::Standard, false, false, 5.0, 10000.0f, 2.0f,
     "c03e65b2df3eb33c", "699da1f609204ef3"},
};

auto caseName = [](const ::testing::TestParamInfo<DigestCase>& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(WholeTests, SessionDigest, ::testing::ValuesIn(kCases), caseName);

// The harmonics tests, the only ones with transforms.
std::vector<DigestCase> harmonicsCases()
{
    std::vector<DigestCase> cases;
    std::copy_if(std::begin(kCases), std::end(kCases), std::back_inserter(cases),
                 [](const DigestCase& c) { return c.testCategory == H; });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(WholeTests, SessionDigestByEstimate, ::testing::ValuesIn(harmonicsCases()), caseName);

} // namespace
} // namespace harlo
