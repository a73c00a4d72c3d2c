// A flicker test through the library's C functions: live blocks into a data
// file, and the file replayed; and a test whose program falls behind.

#include "Clock.h"
#include "DataFile.h"
#include "FlickerRun.h"
#include "IecFlickerTables.h"
#include "TempFolder.h"
#include "harlo_zarnl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <numeric>
#include <vector>

namespace harlo {
namespace {

using testing::ScopedEnv;
using testing::TempFolder;

class FlickerExports : public ::testing::Test {
protected:
    void TearDown() override { harlo_termination(); }

    static FileHeader header(float minutes, bool threePhase = false, int frequencyChoice = 0)
    {
        sim::SyntheticTest test;
        test.testCategory = HARLO_TEST_FLICKER;
        test.frequencyChoice = frequencyChoice;
        test.durationMinutes = minutes;
        test.threePhase = threePhase;
        test.currentRanges = 1;
        FileHeader h = sim::makeHeader(test);
        testing::setShippedFlickerLimits(h);
        return h;
    }

    int32_t initialise(const FileHeader& h)
    {
        return harlo_initialization(&h.version, &h.setup, &h.ini, &fn, &oh, &of);
    }

    TempFolder folder;
    ScopedEnv system{"HARLO_SYSTEM_DIR", folder.path().string()};
    std::string dataName = (folder.path() / "HARLOL_F-000003.harlo_data").string();
    std::string rawName = (folder.path() / "HARLOL_F-000003.harlo_wave").string();
    harlo_fn fn{dataName.c_str(), rawName.c_str()};
    harlo_harmonic_var oh{};
    harlo_flicker_var of{};
};

TEST_F(FlickerExports, SessionTheAnalysisCannotTakeIsRefusedWithoutADataFile)
{
    // The DAQCard-700's three channels at 60 Hz: 1 MHz / 500 / 3, under 6
    // samples a half-cycle.
    FileHeader h = header(1.0f, true, 1);
    h.ini.sample_rate = h.ini.window_samples = static_cast<float>(1e6 / 1500);
    EXPECT_EQ(initialise(h), HARLO_E_BAD_SETTINGS);
    EXPECT_FALSE(std::filesystem::exists(dataName));
}

TEST_F(FlickerExports, CardRatesWithAFractionOfASampleAHalfCycleAreAnalysed)
{
    // The Exacq at 60 Hz (83.33 samples a half-cycle) and DATAQ at 60 Hz
    // (12003 S/s): the acquisition's blocks of its whole window samples.
    for (const double rate : {10000.0, 16e6 / 1333}) {
        FileHeader h = header(1.0f, false, 1);
        h.ini.sample_rate = h.ini.window_samples = static_cast<float>(rate);
        ASSERT_EQ(initialise(h), HARLO_OK) << rate;
        const sim::SignalSynthesiser synthesiser(testing::supply(60.0, 1, 230.0), h.ini.sample_rate);
        const sim::SampleGenerator generator(synthesiser, sim::flickerScanLayout(h.ini, 1));
        const int32_t n = wholeWindowSamples(h.ini.window_samples);
        std::vector<int16_t> block(static_cast<std::size_t>(n) * generator.channels());
        auto output = std::make_unique<harlo_output_f>();
        auto stats = std::make_unique<harlo_stats_f>();
        SystemClock clock;
        const int blocks = static_cast<int>(h.ini.misc[HARLO_MISC_SETTLE_BLOCKS]) + 2;
        for (int b = 0; b < blocks; ++b) {
            generator.fill(block, static_cast<std::int64_t>(b) * n);
            harlo_input input{1000 * b + 1, n, 10, 0, static_cast<int16_t>(b), 0};
            ASSERT_EQ(harlo_flicker(block.data(), &input, output.get(), stats.get(),
                                    static_cast<int32_t>(clock.tickCount()), &oh, &of),
                      1)
                << rate << " block " << b + 1;
        }
        for (int s = 0; s < 120; ++s)
            EXPECT_NEAR(output->v_bank[0].rms[s], 230.0, 230.0 * 2e-4) << rate << " half-cycle " << s;
        EXPECT_EQ(output->phase[0].fail_bits, 0) << rate;
        EXPECT_EQ(harlo_termination(), HARLO_OK);
    }
}

// What a flicker test of a modulated supply came to: Table 5's 1620
// rectangular changes a minute on a 230 V, 50 Hz lamp, a Pst of 1.00 after
// the settling blocks and one Pst period.
struct ModulatedRun {
    std::vector<int32_t> results;
    float pst = 0.0f;
    int32_t pstCount = 0;
    int32_t lastWindow = 0;
    std::vector<int32_t> replayedWindows;
};

class FlickerFallingBehind : public FlickerExports {
protected:
    // The library reads the machine's tick: a block acquired `lateBy`
    // milliseconds before it is handed over is late when that is more than
    // one and a half blocks; one acquired a minute ahead never is.
    ModulatedRun run(const std::map<int, int32_t>& lateBy)
    {
        FileHeader h = header(10.0f);
        h.ini.misc[HARLO_MISC_FLICKER_SAVES_FIRST] = 100000.0f; // every block in the file
        EXPECT_EQ(h.ini.misc[HARLO_MISC_SETTLE_BLOCKS], settleBlocks);
        const testing::FluctuationPoint point = testing::severityTable(50.0, 230.0)[5];
        EXPECT_EQ(point.frequencyHz * 120.0, 1620.0);
        sim::SignalContent signal = testing::supply(50.0, 1, 230.0, 2.0);
        signal.modulation = {sim::ModulationShape::Rectangular, point.frequencyHz, point.changePercent};
        const sim::SignalSynthesiser synthesiser(signal, h.ini.sample_rate);
        const sim::SampleGenerator generator(synthesiser, sim::flickerScanLayout(h.ini, 1));
        EXPECT_EQ(initialise(h), HARLO_OK);

        const int32_t n = static_cast<int32_t>(h.ini.sample_rate);
        std::vector<int16_t> block(static_cast<std::size_t>(n) * generator.channels());
        auto output = std::make_unique<harlo_output_f>();
        auto stats = std::make_unique<harlo_stats_f>();
        SystemClock clock;
        ModulatedRun result;
        for (int b = 1; b <= acquired; ++b) {
            generator.fill(block, static_cast<std::int64_t>(b - 1) * n);
            harlo_input input{1000 * b, n, 10, static_cast<int16_t>(b / 60), static_cast<int16_t>(b % 60), 0};
            const auto late = lateBy.find(b);
            const uint32_t now = clock.tickCount();
            const uint32_t acquiredAt = late == lateBy.end() ? now + 60000 : now - static_cast<uint32_t>(late->second);
            result.results.push_back(harlo_flicker(block.data(), &input, output.get(), stats.get(),
                                                   static_cast<int32_t>(acquiredAt), &oh, &of));
        }
        EXPECT_EQ(harlo_termination(), HARLO_OK);
        result.pst = output->phase[0].pst_rec.value;
        result.pstCount = output->phase[0].pst_rec.count;
        result.lastWindow = output->window_no;

        harlo_version version{};
        setup_struct setup{};
        harlo_ini ini{};
        EXPECT_EQ(harlo_ini_replay(&version, &setup, &ini, &fn, &oh, &of), HARLO_OK);
        harlo_input input{};
        while (harlo_flicker_replay(&input, output.get(), stats.get(), &oh, &of) == 0)
            result.replayedWindows.push_back(output->window_no);
        return result;
    }

    static constexpr int settleBlocks = 5;
    static constexpr int acquired = settleBlocks + 594;
};

TEST_F(FlickerFallingBehind, EveryBlockCountsOnceAndThePstIsThatOfTheTestInTime)
{
    const ModulatedRun inTime = run({});
    // Three stalls: the blocks handed after each come 1.6 to 4 s late.
    const std::map<int, int32_t> stalls{{100, 3500}, {101, 2600}, {102, 1700}, {300, 2000},
                                        {450, 4000}, {451, 3100}, {452, 2200}, {453, 1600}};
    const ModulatedRun stalled = run(stalls);

    for (int b = 1; b <= acquired; ++b) {
        EXPECT_EQ(inTime.results[static_cast<std::size_t>(b - 1)], 1) << "block " << b;
        EXPECT_EQ(stalled.results[static_cast<std::size_t>(b - 1)], stalls.count(b) ? 0 : 1) << "block " << b;
    }
    EXPECT_EQ(inTime.pstCount, 1);
    EXPECT_NEAR(inTime.pst, 1.0, testing::kSeverityTolerance);
    EXPECT_EQ(stalled.pstCount, 1);
    EXPECT_EQ(stalled.pst, inTime.pst);

    // Every block acquired is a window: counted live, stored, replayed.
    std::vector<int32_t> every(static_cast<std::size_t>(acquired));
    std::iota(every.begin(), every.end(), 1 - settleBlocks);
    for (const ModulatedRun* r : {&inTime, &stalled}) {
        EXPECT_EQ(r->lastWindow, acquired - settleBlocks);
        EXPECT_EQ(r->replayedWindows, every);
    }
}

// A stored record's Plt history entry by the revision of the program that
// wrote the file (the third word of its version). Five records after the
// first twelve and the first 24 periods: the Pst and Plt counts, the Plt and
// the minute of its time.
struct StoredPlt {
    int16_t pstCount;
    int16_t pltCount;
    float plt;
    int16_t minute;
};

constexpr StoredPlt kStoredPlt[] = {
    {11, 0, 0.11f, 11}, // the first group open
    {12, 1, 0.12f, 12}, // the first group closed
    {13, 1, 0.13f, 13}, // the second group open
    {24, 2, 0.24f, 24}, // the second group closed
    {25, 2, 0.25f, 25}, // the third group open
};

struct PltIndexCase {
    const char* name;
    int16_t revision;
    std::vector<float> plt;        // the Plt history, from entry 0
    std::vector<int16_t> minutes;  // the minutes of its times
};

void PrintTo(const PltIndexCase& c, std::ostream* out) { *out << c.name; }

class PltOfStoredRecords : public FlickerExports, public ::testing::WithParamInterface<PltIndexCase> {};

TEST_P(PltOfStoredRecords, StandWhereTheFilesRevisionPutsThem)
{
    const PltIndexCase& c = GetParam();
    FileHeader h = header(11.0f);
    h.version.revision = c.revision;
    {
        DataFileWriter writer;
        ASSERT_EQ(writer.create(dataName, h), FileStatus::Ok);
        auto record = std::make_unique<FlickerRecord>();
        record->input.samples = static_cast<int32_t>(h.ini.sample_rate);
        int32_t window = 0;
        for (const StoredPlt& stored : kStoredPlt) {
            record->output.window_no = ++window;
            record->output.phase[0].pst_rec.count = stored.pstCount;
            severity_record& plt = record->output.phase[0].plt_rec;
            plt.count = stored.pltCount;
            plt.value = stored.plt;
            plt.minute = stored.minute;
            ASSERT_EQ(writer.append(*record), FileStatus::Ok);
        }
        ASSERT_EQ(writer.close(), FileStatus::Ok);
    }

    harlo_version version{};
    setup_struct setup{};
    harlo_ini ini{};
    ASSERT_EQ(harlo_ini_replay(&version, &setup, &ini, &fn, &oh, &of), HARLO_OK);
    ASSERT_EQ(version.revision, c.revision);
    auto output = std::make_unique<harlo_output_f>();
    auto stats = std::make_unique<harlo_stats_f>();
    harlo_input input{};
    int records = 0;
    while (harlo_flicker_replay(&input, output.get(), stats.get(), &oh, &of) == 0)
        ++records;
    EXPECT_EQ(records, 5);
    for (std::size_t k = 0; k < std::size(stats->history[0].plt_hist); ++k) {
        const float plt = k < c.plt.size() ? c.plt[k] : 0.0f;
        const int16_t minute = k < c.minutes.size() ? c.minutes[k] : 0;
        EXPECT_EQ(stats->history[0].plt_hist[k], plt) << "entry " << k;
        EXPECT_EQ(stats->plt_time[k][1], minute) << "entry " << k;
    }
}

// The files of earlier programs hold every record's Plt one entry before its
// count; those of this one (revision 3) count a group as it closes, so that
// the history is the live test's.
INSTANTIATE_TEST_SUITE_P(
    Revisions, PltOfStoredRecords,
    ::testing::Values(PltIndexCase{"Revision0", 0, {0.13f, 0.25f}, {13, 25}},
                      PltIndexCase{"Revision2", 2, {0.13f, 0.25f}, {13, 25}},
                      PltIndexCase{"Revision3", 3, {0.12f, 0.24f, 0.25f}, {12, 24, 25}}),
    [](const ::testing::TestParamInfo<PltIndexCase>& info) { return std::string(info.param.name); });

struct ReplayCase {
    bool threePhase;
};

class FlickerLiveAndReplay : public FlickerExports, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(FlickerLiveAndReplay, ReplaysToTheSameChartsAndVerdicts)
{
    // Eleven minutes: a Pst period after settling, with a fluctuation and a
    // voltage step that fails dmax and Tmax. The phases run at different
    // levels, so that each one's charts are its own.
    const bool threePhase = GetParam().threePhase;
    const int phases = threePhase ? 3 : 1;
    const FileHeader h = header(11.0f, threePhase);
    sim::SignalContent signal = testing::supply(50.0, phases, 230.0, 2.0);
    for (int p = 0; p < phases; ++p)
        signal.phases[static_cast<std::size_t>(p)].voltage.rms = 230.0 - 2.0 * p;
    signal.modulation = {sim::ModulationShape::Rectangular, 110.0 / 120.0, 0.722};
    signal.steps = {{30.0, -5.0}, {40.0, 5.0}};
    const sim::SignalSynthesiser synthesiser(signal, h.ini.sample_rate);
    const sim::SampleGenerator generator(synthesiser, sim::flickerScanLayout(h.ini, 1));
    ASSERT_EQ(initialise(h), HARLO_OK);

    const int32_t n = static_cast<int32_t>(h.ini.sample_rate);
    std::vector<int16_t> block(static_cast<std::size_t>(n) * generator.channels());
    auto output = std::make_unique<harlo_output_f>();
    auto stats = std::make_unique<harlo_stats_f>();
    std::map<int32_t, harlo_output_f> liveOutputs;
    SystemClock clock;
    const int blocks = 5 + 594 + 20;
    for (int b = 0; b < blocks; ++b) {
        generator.fill(block, static_cast<std::int64_t>(b) * n);
        harlo_input input{1000 * b + 1, n, 10, static_cast<int16_t>(b / 60), static_cast<int16_t>(b % 60), 0};
        ASSERT_EQ(harlo_flicker(block.data(), &input, output.get(), stats.get(),
                                static_cast<int32_t>(clock.tickCount()), &oh, &of),
                  1)
            << "block " << b + 1;
        liveOutputs[output->window_no] = *output;
    }
    ASSERT_EQ(harlo_termination(), HARLO_OK);
    for (int p = 0; p < phases; ++p) {
        const flicker_phase& live = output->phase[p];
        EXPECT_EQ(live.pst_rec.count, 1) << "phase " << p;
        EXPECT_GT(live.pst_rec.value, 1.0f) << "phase " << p;
        EXPECT_EQ(output->fail_pst[p], 1) << "phase " << p;
        EXPECT_EQ(output->fail_dmax[p], 1) << "phase " << p;
        EXPECT_EQ(output->fail_tmax[p], 1) << "phase " << p;
    }
    EXPECT_EQ(output->fail_any, 1);

    harlo_version version{};
    setup_struct setup{};
    harlo_ini ini{};
    ASSERT_EQ(harlo_ini_replay(&version, &setup, &ini, &fn, &oh, &of), HARLO_OK);
    auto replayed = std::make_unique<harlo_output_f>();
    auto replayStats = std::make_unique<harlo_stats_f>();
    harlo_input input{};
    std::vector<int32_t> windows;
    while (harlo_flicker_replay(&input, replayed.get(), replayStats.get(), &oh, &of) == 0) {
        const harlo_output_f& stored = liveOutputs.at(replayed->window_no);
        EXPECT_EQ(replayed->fail_any, stored.fail_any);
        for (int p = 0; p < phases; ++p)
            EXPECT_EQ(replayed->phase[p].fail_bits, stored.phase[p].fail_bits);
        windows.push_back(replayed->window_no);
        // Before the first period ends, no Pst enters the history.
        if (replayed->window_no < 594) {
            EXPECT_EQ(replayStats->history[0].pst_hist[0], 0.0f) << replayed->window_no;
        }
    }
    // The first ten, then every sixth block and those around failures.
    ASSERT_GT(windows.size(), 100u);
    EXPECT_LT(windows.size(), static_cast<std::size_t>(blocks - 5));

    // The histories hold the last period's windows, as after the live test:
    // each window the file holds with its stored values and time, each one
    // it does not hold empty and marked as no window, neither a 0 V window
    // nor one of the period before.
    std::map<int32_t, std::unique_ptr<FlickerRecord>> stored;
    {
        DataFileReader reader;
        ASSERT_EQ(reader.open(dataName), FileStatus::Ok);
        for (auto record = std::make_unique<FlickerRecord>(); reader.read(*record) == ReadResult::Record;
             record = std::make_unique<FlickerRecord>())
            stored[record->output.window_no] = std::move(record);
    }
    const int32_t last = replayStats->window_no;
    ASSERT_EQ(last, windows.back());
    ASSERT_GT(last, 594);
    int skipped = 0;
    for (int32_t window = last - 593; window <= last; ++window) {
        const int slot = (window - 1) % 594;
        const auto found = stored.find(window);
        const int16_t(&time)[3] = replayStats->window_time[slot];
        if (found == stored.end()) {
            ++skipped;
            EXPECT_EQ(time[0], HARLO_NO_WINDOW_TIME) << "window " << window;
            EXPECT_EQ(time[1], HARLO_NO_WINDOW_TIME) << "window " << window;
            EXPECT_EQ(time[2], HARLO_NO_WINDOW_TIME) << "window " << window;
        } else {
            const harlo_input& input = found->second->input;
            EXPECT_EQ(time[0], input.hour) << "window " << window;
            EXPECT_EQ(time[1], input.minute) << "window " << window;
            EXPECT_EQ(time[2], input.second) << "window " << window;
        }
        for (int p = 0; p < phases; ++p) {
            const flicker_history& rebuilt = replayStats->history[p];
            const flicker_phase* values = found == stored.end() ? nullptr : &found->second->output.phase[p];
            const float dmax = values ? values->dmax_event.value : 0.0f;
            const float dc = values ? values->dc_event.value + 1e-10f : 0.0f;
            const float pst = values ? values->pst_running : 0.0f;
            const float volts = values ? values->mean_rms : 0.0f;
            EXPECT_EQ(rebuilt.dmax_hist[slot], dmax) << "phase " << p << " window " << window;
            EXPECT_EQ(rebuilt.dc_hist[slot], dc) << "phase " << p << " window " << window;
            EXPECT_EQ(rebuilt.pst_run_hist[slot], pst) << "phase " << p << " window " << window;
            EXPECT_EQ(rebuilt.rms_hist[slot], volts) << "phase " << p << " window " << window;
        }
    }
    EXPECT_GT(skipped, 400) << "the file keeps a part of the windows";

    // Every saved block's chart slot holds what the live test showed there
    // (slots 1 to 20 were taken again after the period's end); the Pst and
    // Plt histories come from the records after the period's end.
    for (int p = 0; p < phases; ++p) {
        const flicker_history& expected = stats->history[p];
        const flicker_history& rebuilt = replayStats->history[p];
        for (const int32_t window : windows) {
            if (window <= 20 || window > 594 + 20)
                continue;
            const int slot = (window - 1) % 594;
            EXPECT_EQ(rebuilt.pst_run_hist[slot], expected.pst_run_hist[slot]) << "phase " << p << " window " << window;
            EXPECT_EQ(rebuilt.rms_hist[slot], expected.rms_hist[slot]) << "phase " << p << " window " << window;
            EXPECT_EQ(rebuilt.dmax_hist[slot], expected.dmax_hist[slot]) << "phase " << p << " window " << window;
        }
        EXPECT_EQ(rebuilt.pst_hist[0], expected.pst_hist[0]) << "phase " << p;
        EXPECT_EQ(rebuilt.plt_hist[0], expected.plt_hist[0]) << "phase " << p;
        const int newest = (last - 1) % 594;
        EXPECT_NEAR(rebuilt.rms_hist[newest] - replayStats->history[0].rms_hist[newest], -2.0 * p, 0.05)
            << "phase " << p;
    }
    for (const int32_t window : windows) {
        if (window > 20 && window <= 594 + 20) {
            const int slot = (window - 1) % 594;
            EXPECT_EQ(replayStats->window_time[slot][2], stats->window_time[slot][2]) << window;
        }
    }
    EXPECT_EQ(replayStats->pst_time[0][1], stats->pst_time[0][1]);
    EXPECT_EQ(replayStats->lim_pst, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(SingleAndThreePhase, FlickerLiveAndReplay,
                         ::testing::Values(ReplayCase{false}, ReplayCase{true}),
                         [](const ::testing::TestParamInfo<ReplayCase>& info) {
                             return info.param.threePhase ? "ThreePhase" : "SinglePhase";
                         });

} // namespace
} // namespace harlo
