/*
 * Writes synthetic measurements to sample files and checks the headers made for them. A signal
 * description feeds a synthesiser, a generator turns that into scans in a given channel layout,
 * and the writer stores them after the header. The tests read the file back and compare it with a
 * second run of the generator, and check header values for harmonics and flicker tests.
 */
#include "RawSampleFile.h"
#include "SampleFileWriter.h"
#include "ScanLayout.h"
#include "SyntheticTest.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <vector>

namespace harlo::sim {
namespace {

using harlo::testing::TempFolder;

// Each phase lies 120 further back than the one before, with its current 10 behind its voltage: p
// = 2 gives -240 and -250.
SignalContent mainsSignal(int phases)
{
    SignalContent content;
    content.frequencyHz = 50.0;
    for (int p = 0; p < phases; ++p) {
        PhaseSignal phase;
        phase.voltage = {230.0, -120.0 * p, {{5, 4.0, 0.0}}};
        phase.current = {2.0, -120.0 * p - 10.0, {{3, 1.2, 0.0}}};
        content.phases.push_back(phase);
    }
    return content;
}

TEST(SampleFileWriter, SimulationFileHoldsExactlyTheGeneratedSamples)
{
    TempFolder folder;
    const auto path = folder.path() / "H1050.harlo_simu";
    const FileHeader header = makeHeader({});
    const SignalSynthesiser synthesiser(mainsSignal(1), header.ini.sample_rate);
    const SampleGenerator generator(synthesiser, harmonicsScanLayout(header.ini, 0, 10));
    // Two windows of 6144 scans and 100 more make 12388, so the file does not end on a window
    // boundary.
    const std::int64_t scans = 6144 * 2 + 100;
    ASSERT_EQ(writeSampleFile(path, header, generator, scans), FileStatus::Ok);
    // After 2630 bytes come 12388 scans of 4 channels at 2 bytes each, 99104 bytes, for a file of
    // 101734.
    EXPECT_EQ(std::filesystem::file_size(path), 2630u + scans * 4 * 2);

    RawSampleFileReader reader;
    ASSERT_EQ(reader.open(path), FileStatus::Ok);
    std::vector<int16_t> stored(scans * 4);
    ASSERT_EQ(reader.read(stored), stored.size());
    std::vector<int16_t> expected(scans * 4);
    // Filling again from scan 0 must repeat the stored samples, so the generator's output may
    // depend only on the position.
    generator.fill(expected, 0);
    EXPECT_EQ(stored, expected);
    std::vector<int16_t> more(1);
    EXPECT_EQ(reader.read(more), 0u);
}

TEST(SampleFileWriter, RefusesAScanThatDoesNotMatchTheHeader)
{
    TempFolder folder;
    const FileHeader header = makeHeader({});
    const SignalSynthesiser synthesiser(mainsSignal(1), header.ini.sample_rate);
    // The default header has 4 channels, so a layout built with 3 does not fit it.
    const SampleGenerator generator(synthesiser, ScanLayout(3));
    EXPECT_EQ(writeSampleFile(folder.path() / "x.harlo_simu", header, generator, 10), FileStatus::Invalid);
}

TEST(SyntheticTest, HeadersFollowTheAcquisitionLayouts)
{
    struct Case {
        const char* what;
        SyntheticTest test;
        float rate, window;
        int cycles, channels;
    };
    SyntheticTest flicker60x3;
    flicker60x3.testCategory = HARLO_TEST_FLICKER;
    flicker60x3.frequencyChoice = 1;
    flicker60x3.threePhase = true;
    SyntheticTest flicker50;
    flicker50.testCategory = HARLO_TEST_FLICKER;
    SyntheticTest harm60x3;
    harm60x3.frequencyChoice = 1;
    harm60x3.threePhase = true;
    SyntheticTest harm16;
    harm16.analysisCode = 16;
    // Rate, window and cycles must agree: 6144 / 30720 is 0.2 s, which holds 10 cycles at 50 Hz or
    // 12 at 60 Hz, and 6144 / 19200 is 0.32 s, or 16 cycles at 50 Hz. Flicker windows last 1 s and
    // have 3 channels for one phase and for three.
    const Case cases[] = {
        {"harmonics 50 Hz one phase", SyntheticTest{}, 30720.0f, 6144.0f, 10, 4},
        {"harmonics 60 Hz three phases", harm60x3, 30720.0f, 6144.0f, 12, 12},
        {"harmonics 16 cycles", harm16, 19200.0f, 6144.0f, 16, 4},
        {"flicker 50 Hz one phase", flicker50, 10000.0f, 10000.0f, 50, 3},
        {"flicker 60 Hz three phases", flicker60x3, 9600.0f, 9600.0f, 60, 3},
    };
    for (const Case& c : cases) {
        const FileHeader header = makeHeader(c.test);
        EXPECT_EQ(findHeaderProblem(header), "") << c.what;
        EXPECT_EQ(header.ini.sample_rate, c.rate) << c.what;
        EXPECT_EQ(header.ini.window_samples, c.window) << c.what;
        EXPECT_EQ(header.ini.cycles_per_window, c.cycles) << c.what;
        EXPECT_EQ(header.ini.channels, c.channels) << c.what;
    }
    // 50 Hz x 150 s / 16 cycles = 468.75 windows, and a tenth of 469 is 46.9.
    EXPECT_EQ(makeHeader(harm16).ini.windows_150s, 469);
    // Both counts are rounded to the nearest whole number; cutting the fraction would give 468 and
    // 46.
    EXPECT_EQ(makeHeader(harm16).ini.windows_150s_10pct, 47);
}

} // namespace
} // namespace harlo::sim
