// Flicker tests of many lengths saved with the usual spacing of records and
// replayed through the library's C functions: every Pst and Plt of the live
// test comes back, also where the last Pst period closes with the test's last
// block and where a spacing wider than a period leaves periods without a
// periodic record.

#include "CaseName.h"
#include "Clock.h"
#include "FlickerRun.h"
#include "TempFolder.h"
#include "harlo_zarnl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace harlo {
namespace {

using testing::ScopedEnv;
using testing::TempFolder;

struct SavedLength {
    const char* name;
    float minutes;
    float periodicSaves; // records spread over the test after its first ones
};

void PrintTo(const SavedLength& c, std::ostream* out) { *out << c.name; }

constexpr int kBlocksPerPeriod = 594;
constexpr int kPeriodsPerPltGroup = 12;

// What a live test or its replay leaves for the window, the report and the
// converter: the statistics block and the last record.
struct Severities {
    std::unique_ptr<harlo_output_f> output = std::make_unique<harlo_output_f>();
    std::unique_ptr<harlo_stats_f> stats = std::make_unique<harlo_stats_f>();
};

class SavedFlickerTest : public ::testing::TestWithParam<SavedLength> {
protected:
    void TearDown() override { harlo_termination(); }

    // A card of 1000 samples a second: which records are kept does not
    // depend on the rate, and hours of test time run in seconds.
    FileHeader header() const
    {
        sim::SyntheticTest test;
        test.testCategory = HARLO_TEST_FLICKER;
        test.durationMinutes = GetParam().minutes;
        test.currentRanges = 1;
        FileHeader h = sim::makeHeader(test);
        testing::setShippedFlickerLimits(h);
        h.ini.sample_rate = h.ini.window_samples = 1000.0f;
        h.ini.misc[HARLO_MISC_FLICKER_SAVES_PERIODIC] = GetParam().periodicSaves;
        return h;
    }

    // A steady flicker below the limits, Pst and Plt under 0.5: 0.12 %
    // sinusoidal at 8 Hz, so that every second is the same block and no
    // failure keeps a record.
    Severities runLive(const FileHeader& h)
    {
        sim::SignalContent signal = testing::supply(50.0, 1, 230.0, 1.0);
        signal.modulation = {sim::ModulationShape::Sinusoidal, 8.0, 0.12};
        const sim::SignalSynthesiser synthesiser(signal, h.ini.sample_rate);
        const sim::SampleGenerator generator(synthesiser, sim::flickerScanLayout(h.ini, 1));
        const int32_t n = static_cast<int32_t>(h.ini.window_samples);
        std::vector<int16_t> second(static_cast<std::size_t>(n) * generator.channels());
        generator.fill(second, 0);
        std::vector<int16_t> block;

        EXPECT_EQ(harlo_initialization(&h.version, &h.setup, &h.ini, &fn, &oh, &of), HARLO_OK);
        Severities live;
        SystemClock clock;
        const int32_t blocks = settleBlocks(h) + windows(h);
        for (int32_t b = 1; b <= blocks; ++b) {
            block = second; // the library takes the voltage's mean out in place
            harlo_input input{1000 * b, n, static_cast<int16_t>(b / 3600), static_cast<int16_t>(b / 60 % 60),
                              static_cast<int16_t>(b % 60), 0};
            const int32_t result = harlo_flicker(block.data(), &input, live.output.get(), live.stats.get(),
                                                 static_cast<int32_t>(clock.tickCount() + 60000), &oh, &of);
            if (result != 1) {
                ADD_FAILURE() << "block " << b << " gave " << result;
                break;
            }
        }
        EXPECT_EQ(harlo_termination(), HARLO_OK);
        return live;
    }

    Severities replay()
    {
        harlo_version version{};
        setup_struct setup{};
        harlo_ini ini{};
        EXPECT_EQ(harlo_ini_replay(&version, &setup, &ini, &fn, &oh, &of), HARLO_OK);
        Severities replayed;
        harlo_input input{};
        while (harlo_flicker_replay(&input, replayed.output.get(), replayed.stats.get(), &oh, &of) == 0)
            ++records;
        return replayed;
    }

    static int32_t settleBlocks(const FileHeader& h) { return static_cast<int32_t>(h.ini.misc[HARLO_MISC_SETTLE_BLOCKS]); }
    // One window a second for the test's minutes.
    static int32_t windows(const FileHeader& h)
    {
        return static_cast<int32_t>(std::trunc(60.0 * h.setup.test_input.duration));
    }

    TempFolder folder;
    ScopedEnv system{"HARLO_SYSTEM_DIR", folder.path().string()};
    std::string dataName = (folder.path() / "HARLOL_F-000007.harlo_data").string();
    harlo_fn fn{dataName.c_str(), ""};
    harlo_harmonic_var oh{};
    harlo_flicker_var of{};
    int records = 0;
};

// The Plt of the periods first to last (counted from 0) from their Pst values.
double pltOf(const float* pst, int first, int last)
{
    double cubes = 0.0;
    for (int k = first; k <= last; ++k)
        cubes += std::pow(static_cast<double>(pst[k]), 3.0);
    return std::cbrt(cubes / kPeriodsPerPltGroup);
}

TEST_P(SavedFlickerTest, ReplaysEveryPstAndPltOfTheLiveTest)
{
    const FileHeader h = header();
    const Severities live = runLive(h);
    const Severities replayed = replay();

    const int pstCount = windows(h) / kBlocksPerPeriod;
    const int closedGroups = pstCount / kPeriodsPerPltGroup;
    const flicker_phase& liveA = live.output->phase[0];
    ASSERT_EQ(liveA.pst_rec.count, pstCount);
    ASSERT_EQ(liveA.plt_rec.count, closedGroups);
    ASSERT_EQ(live.output->fail_any, 0);
    EXPECT_LT(records, windows(h) / 4) << "the file keeps a part of the windows";

    const flicker_history& liveHistory = live.stats->history[0];
    const flicker_history& history = replayed.stats->history[0];
    for (int k = 0; k < 144; ++k) {
        EXPECT_EQ(history.pst_hist[k], liveHistory.pst_hist[k]) << "Pst " << k + 1;
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(replayed.stats->pst_time[k][t], live.stats->pst_time[k][t]) << "Pst " << k + 1;
        if (k < pstCount) {
            EXPECT_GT(liveHistory.pst_hist[k], 0.2f) << "Pst " << k + 1;
        }
    }
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(history.plt_hist[k], liveHistory.plt_hist[k]) << "Plt " << k + 1;
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(replayed.stats->plt_time[k][t], live.stats->plt_time[k][t]) << "Plt " << k + 1;
    }
    // Each closed group's Plt and the open group's, from the Pst values.
    for (int g = 0; g * kPeriodsPerPltGroup < pstCount; ++g) {
        const int last = std::min(pstCount, (g + 1) * kPeriodsPerPltGroup) - 1;
        EXPECT_NEAR(history.plt_hist[g], pltOf(history.pst_hist, g * kPeriodsPerPltGroup, last), 1e-6)
            << "Plt " << g + 1;
    }

    // The last record read back holds the live test's last Pst and Plt.
    const flicker_phase& lastA = replayed.output->phase[0];
    EXPECT_EQ(lastA.pst_rec.count, liveA.pst_rec.count);
    EXPECT_EQ(lastA.pst_rec.value, liveA.pst_rec.value);
    EXPECT_EQ(lastA.pst_rec.maximum, liveA.pst_rec.maximum);
    EXPECT_EQ(lastA.plt_rec.count, liveA.plt_rec.count);
    EXPECT_EQ(lastA.plt_rec.value, liveA.plt_rec.value);
    EXPECT_EQ(lastA.plt_rec.maximum, liveA.plt_rec.maximum);
    if (pstCount > 0) {
        // The group the last period closed or left open.
        const int groupStart = (pstCount - 1) / kPeriodsPerPltGroup * kPeriodsPerPltGroup;
        EXPECT_NEAR(lastA.plt_rec.value, pltOf(history.pst_hist, groupStart, pstCount - 1), 1e-6);
    }
}

// With the usual 100 records spread over the test: lengths whose last
// period closes with the test's last block (49.5, 99, 118.8 and 198 minutes,
// the last two with a Plt group closing there), and lengths that end past a
// period's end. With two records spread over an hour, as with 100 over a
// day, the spacing is wider than a period.
INSTANTIATE_TEST_SUITE_P(
    Lengths, SavedFlickerTest,
    ::testing::Values(SavedLength{"Minutes10", 10.0f, 100.0f}, SavedLength{"Minutes20", 20.0f, 100.0f},
                      SavedLength{"Minutes30", 30.0f, 100.0f}, SavedLength{"Minutes49_5", 49.5f, 100.0f},
                      SavedLength{"Minutes60", 60.0f, 100.0f}, SavedLength{"Minutes99", 99.0f, 100.0f},
                      SavedLength{"Minutes100", 100.0f, 100.0f}, SavedLength{"Minutes118_8", 118.8f, 100.0f},
                      SavedLength{"Minutes120", 120.0f, 100.0f}, SavedLength{"Minutes180", 180.0f, 100.0f},
                      SavedLength{"Minutes198", 198.0f, 100.0f},
                      SavedLength{"Minutes60TwoSpreadRecords", 60.0f, 2.0f}),
    testing::NameOf<&SavedLength::name>{});

} // namespace
} // namespace harlo
