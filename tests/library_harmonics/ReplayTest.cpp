// Live tests written to their data file and replayed: the replay must come
// to the statistics and verdicts of the live test, also when the live test
// fell behind its deadlines, and a test whose late windows' numbers were
// taken again by the next ones must still be judged at its end.

#include "DataFile.h"
#include "HarmonicsRun.h"
#include "LimitTables.h"
#include "harlo_zarnl_api.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace harlo::testing {

using sim::LimitClass;
using sim::setLimits;

namespace {

struct Judgement {
    int16_t testVerdict;
    float verdict;
    int16_t failureCode;
};

struct LiveTest {
    std::vector<harlo_stats> stats; // after every block
    std::vector<Judgement> judgements;

    void keep(const HarmonicsRun& run)
    {
        stats.push_back(run.stats);
        judgements.push_back({run.stats.test_verdict, run.oh.verdict_a, run.output.failure_code});
    }
};

FileHeader savedEveryWindow(int analysisCode, int category, float minutes)
{
    sim::SyntheticTest test;
    test.analysisCode = analysisCode;
    test.testCategory = category;
    test.durationMinutes = minutes;
    test.ampsPerPoint[0] = 0.0005f;
    FileHeader header = sim::makeHeader(test);
    setLimits(header.ini, LimitClass::A);
    header.ini.misc[HARLO_MISC_SAVES_FIRST] = 100000.0f;
    header.ini.misc[HARLO_MISC_VOLT_COMP] = 1.0f;
    return header;
}

// A current whose third harmonic swells over its limit in a stretch of
// windows, so that failures, waveform blocks and worst windows come about.
void runLive(HarmonicsRun& run, int32_t windows, LiveTest& live)
{
    const double hz = run.header().ini.f_nominal;
    for (int32_t w = 1; w <= windows; ++w) {
        const double third = w >= 10 && w < 30 ? 6.0 : 1.5;
        run.useSignal(balancedSignal(hz, {230.0, 0.0, {{3, 2.5, 0.0}}}, {8.0, -15.0, {{3, third, 170.0}, {5, 0.8, 20.0}}},
                                   1));
        ASSERT_EQ(run.block(), 1) << w;
        live.keep(run);
    }
    ASSERT_EQ(run.session().terminate(), HARLO_OK);
}

// A replay of a data file, record by record, and what it gives back.
struct Replay {
    int32_t open(const harlo_fn& fn)
    {
        harlo_version version{};
        setup_struct setup{};
        harlo_ini ini{};
        return session.openReplay(version, setup, ini, &fn, oh);
    }
    // 0 for the next record, with its trend history entry added to
    // `history` when one is given.
    int32_t next(history_struct* history = nullptr)
    {
        return session.replayHarmonics(input, output, *stats, *waves, history, oh, of);
    }

    Session session;
    harlo_input input{};
    harlo_output output{};
    harlo_harmonic_var oh{};
    harlo_flicker_var of{};
    std::unique_ptr<harlo_stats> stats = std::make_unique<harlo_stats>();
    std::unique_ptr<harlo_waves> waves = std::make_unique<harlo_waves>();
};

void expectReplayMatches(HarmonicsRun& run, const LiveTest& live)
{
    Replay replay;
    ASSERT_EQ(replay.open(run.fn), HARLO_OK);
    ASSERT_EQ(replay.session.setHistorySize(5000), HARLO_OK);
    std::vector<history_struct> history(5000);
    std::size_t record = 0;
    while (replay.next(history.data()) == 0) {
        ASSERT_LT(record, live.stats.size());
        EXPECT_EQ(std::memcmp(replay.stats.get(), &live.stats[record], sizeof(harlo_stats)), 0)
            << "record " << record + 1;
        EXPECT_EQ(replay.stats->test_verdict, live.judgements[record].testVerdict) << "record " << record + 1;
        EXPECT_EQ(replay.oh.verdict_a, live.judgements[record].verdict) << "record " << record + 1;
        EXPECT_EQ(replay.output.failure_code, live.judgements[record].failureCode) << "record " << record + 1;
        ++record;
    }
    EXPECT_EQ(record, live.stats.size());
    EXPECT_EQ(replay.session.state().histCount, static_cast<int32_t>(record));
    // The trend history holds the replayed windows in order.
    EXPECT_EQ(history[0].window, 1);
    EXPECT_EQ(history[record - 1].window, static_cast<int32_t>(record));
}

// The statistics after the last record of the run's data file, and the
// count of its records.
std::unique_ptr<harlo_stats> replayToTheEnd(HarmonicsRun& run, std::size_t& records)
{
    Replay replay;
    EXPECT_EQ(replay.open(run.fn), HARLO_OK);
    records = 0;
    while (replay.next() == 0)
        ++records;
    return std::move(replay.stats);
}

// A copy of the run's data file beside it, named with `suffix`: its header
// changed by `header`, and every record by `record`, which leaves the
// record out by returning false.
std::string copyOfDataFile(
    HarmonicsRun& run, const std::string& suffix, const std::function<void(FileHeader&)>& header,
    const std::function<bool(HarmonicsRecord&)>& record = [](HarmonicsRecord&) { return true; })
{
    DataFileReader reader;
    EXPECT_EQ(reader.open(run.dataPath()), FileStatus::Ok);
    FileHeader changed = reader.header();
    header(changed);
    const std::string path = run.dataPath() + suffix;
    DataFileWriter writer;
    EXPECT_EQ(writer.create(path, changed), FileStatus::Ok);
    auto read = std::make_unique<HarmonicsRecord>();
    while (reader.read(*read) == ReadResult::Record) {
        if (record(*read)) {
            EXPECT_EQ(writer.append(*read), FileStatus::Ok);
        }
    }
    EXPECT_EQ(writer.close(), FileStatus::Ok);
    return path;
}

TEST(HarmonicsReplay, ATestWithEveryWindowSavedReplaysToItsStatisticsAndVerdicts)
{
    HarmonicsRun run(savedEveryWindow(0, HARLO_TEST_HARMONICS, 0.2f));
    ASSERT_EQ(run.open(), HARLO_OK);
    LiveTest live;
    runLive(run, 60, live);
    ASSERT_EQ(live.judgements.back().testVerdict, 1);
    // The fundamental current's statistics started afresh once its 1.5 s
    // smoothing had settled, at window 52 of 200 ms.
    ASSERT_EQ(live.stats.back().phase[0].value_stats[4].min_block, 52);
    expectReplayMatches(run, live);
}

TEST(HarmonicsReplay, ASixteenCycleSteadyStateTestReplaysToItsVerdicts)
{
    // 0.2 min of 16 cycles at 50 Hz: 37 windows; the first is judged on the
    // steady limits, the others on the transitory limits and time windows.
    HarmonicsRun run(savedEveryWindow(16, HARLO_TEST_STEADY_HARMONICS, 0.2f));
    ASSERT_EQ(run.open(), HARLO_OK);
    LiveTest live;
    runLive(run, 37, live);
    expectReplayMatches(run, live);
}

TEST(HarmonicsReplay, AProgramThatFallsBehindCountsEveryWindowOnce)
{
    // Windows of 200 ms, late 300 ms after they were acquired. The program
    // takes 20 ms a window but stalls three times: 700 ms before window 10,
    // 500 ms before window 30 and 1100 ms before window 45; each time it then
    // works off the windows acquired meanwhile, the first of them late.
    HarmonicsRun run(savedEveryWindow(0, HARLO_TEST_HARMONICS, 0.2f));
    run.useSignal(balancedSignal(50.0, {230.0, 0.0, {}}, {4.0, -10.0, {{3, 1.0, 0.0}, {5, 0.5, 0.0}}}, 1));
    ASSERT_EQ(run.open(), HARLO_OK);
    const int32_t windows = run.session().state().totalWindowsWithOffset;
    ASSERT_EQ(windows, 60);
    const std::map<int32_t, uint32_t> stalls{{10, 700}, {30, 500}, {45, 1100}};
    const uint32_t start = run.clock.tickCount();
    uint32_t idleFrom = start;
    LiveTest live;
    std::vector<int32_t> late;
    for (int32_t w = 1; w <= windows; ++w) {
        const uint32_t acquired = start + 200 * static_cast<uint32_t>(w);
        const auto stall = stalls.find(w);
        const uint32_t handed = std::max(idleFrom, acquired) + (stall == stalls.end() ? 0 : stall->second);
        idleFrom = handed + 20;
        run.clock.setTick(idleFrom);
        const int32_t result = run.blockAcquiredAt(static_cast<int32_t>(acquired));
        ASSERT_TRUE(result == 0 || result == 1) << w;
        if (result == 0)
            late.push_back(w);
        live.keep(run);
    }
    // Handed 720, 540, 360 ms after they were acquired; 520, 340; 1120 down
    // to 400 ms.
    EXPECT_EQ(late, (std::vector<int32_t>{10, 11, 12, 30, 31, 45, 46, 47, 48, 49}));
    EXPECT_EQ(run.session().state().blockCount, windows);
    EXPECT_EQ(run.output.window_no, windows);
    const harlo_stats_entry& volts = run.stats.phase[0].value_stats[1];
    EXPECT_NEAR(volts.mean, 230.0, 0.001 * 230.0);
    EXPECT_NEAR(volts.sum / volts.mean, windows, 0.001 * windows) << "every window counted once";

    // The data file holds every window, and its replay comes to the live
    // statistics window by window.
    ASSERT_EQ(run.session().terminate(), HARLO_OK);
    expectReplayMatches(run, live);
}

// Order 3 at 120 % of its limit throughout: within 150 %, over 100 % on
// average (the smoothing starts from 0), which only the end of the test
// judges. Window 30 is handed late.
void runWithALateWindow(HarmonicsRun& run)
{
    run.useSignal(balancedSignal(50.0, {230.0, 0.0, {}}, {8.0, 0.0, {{3, 1.2 * 2.30, 0.0}}}, 1));
    ASSERT_EQ(run.open(), HARLO_OK);
    const int32_t windows = run.session().state().totalWindowsWithOffset;
    ASSERT_EQ(windows, 60);
    for (int32_t w = 1; w <= windows; ++w) {
        const int32_t result = run.block(w == 30 ? 5 : -1);
        ASSERT_EQ(result, w == 30 ? 0 : 1) << w;
        if (w < windows) {
            EXPECT_EQ(run.stats.test_verdict, 0) << w;
        }
    }
    ASSERT_EQ(run.session().terminate(), HARLO_OK);
}

void expectJudgedOnItsAverages(const harlo_stats& stats)
{
    EXPECT_EQ(stats.test_verdict, 1);
    EXPECT_EQ(stats.phase[0].worst_avg_order, 3);
    EXPECT_EQ(stats.phase[0].worst_avg_flag, 1);
}

TEST(HarmonicsReplay, ATestWithALateWindowIsJudgedOnItsAveragesAtItsEnd)
{
    HarmonicsRun run(savedEveryWindow(0, HARLO_TEST_HARMONICS, 0.2f));
    runWithALateWindow(run);
    EXPECT_EQ(run.session().state().blockCount, 60);
    expectJudgedOnItsAverages(run.stats);

    std::size_t records = 0;
    const std::unique_ptr<harlo_stats> replayed = replayToTheEnd(run, records);
    EXPECT_EQ(records, 60u);
    expectJudgedOnItsAverages(*replayed);
}

TEST(HarmonicsReplay, AFileWhoseLateWindowGaveItsNumberBackIsStillJudgedAtItsEnd)
{
    // The test as it was stored while a late window gave its number back:
    // window 30 missing, the later ones numbered one lower, each counting
    // the windows analysed with the late one.
    HarmonicsRun run(savedEveryWindow(0, HARLO_TEST_HARMONICS, 0.2f));
    runWithALateWindow(run);
    harlo_output last{};
    const std::string olderPath =
        copyOfDataFile(run, ".older", [](FileHeader&) {}, [&last](HarmonicsRecord& record) {
            if (record.output.window_no == 30)
                return false;
            if (record.output.window_no > 30)
                record.output.window_no -= 1;
            last = record.output;
            return true;
        });
    EXPECT_EQ(last.window_no, 59);
    EXPECT_EQ(last.windows_analysed, 60.0f);

    run.fn.data_file = olderPath.c_str();
    std::size_t records = 0;
    const std::unique_ptr<harlo_stats> replayed = replayToTheEnd(run, records);
    EXPECT_EQ(records, 59u);
    expectJudgedOnItsAverages(*replayed);
}

TEST(HarmonicsReplay, AFileOfTheOldLayoutReplaysToTheSameStatistics)
{
    HarmonicsRun run(savedEveryWindow(0, HARLO_TEST_HARMONICS, 0.1f));
    ASSERT_EQ(run.open(), HARLO_OK);
    LiveTest live;
    runLive(run, 30, live);

    // The same records in a file of version 2.20, whose output records end
    // 48 bytes earlier and do not count the windows analysed.
    const std::string oldPath =
        copyOfDataFile(run, ".old", [](FileHeader& header) { header.version.minor = 20; },
                       [](HarmonicsRecord& record) {
                           record.output.windows_analysed = 0.0f;
                           return true;
                       });
    EXPECT_EQ(std::filesystem::file_size(oldPath), std::filesystem::file_size(run.dataPath()) - 30 * 48);
    run.fn.data_file = oldPath.c_str();
    expectReplayMatches(run, live);
}

// The replay of a five-window test of every window, into a trend history of
// three entries. The caller reads its array by index, oldest first: once
// more windows have passed than it holds, the newest windows stand in it in
// their order.
TEST(TrendHistoryReplay, TheCallersArrayHoldsTheNewestWindowsOldestFirst)
{
    HarmonicsRun run(savedEveryWindow(0, HARLO_TEST_HARMONICS, 0.2f));
    ASSERT_EQ(run.open(), HARLO_OK);
    LiveTest live;
    runLive(run, 5, live);
    Replay replay;
    ASSERT_EQ(replay.open(run.fn), HARLO_OK);
    ASSERT_EQ(replay.session.setHistorySize(3), HARLO_OK);
    std::vector<history_struct> history(3);

    std::vector<history_struct> entries; // the entry of each window, as the replay built it
    for (int32_t record = 1; record <= 5; ++record) {
        ASSERT_EQ(replay.next(history.data()), 0) << record;
        entries.push_back(replay.waves->history);
        const int32_t held = std::min(record, 3);
        for (int32_t i = 0; i < held; ++i) {
            const int32_t window = record - held + 1 + i;
            const history_struct& entry = history[static_cast<std::size_t>(i)];
            EXPECT_EQ(entry.window, window) << "after window " << record << ", entry " << i;
            EXPECT_EQ(std::memcmp(&entry, &entries[static_cast<std::size_t>(window - 1)], sizeof entry), 0)
                << "after window " << record << ", entry " << i;
        }
    }
    EXPECT_EQ(replay.next(history.data()), 1);
    EXPECT_EQ(replay.session.state().histCount, 5);

    // harlo_history gives the same windows in the same order.
    float series[3 * 3] = {};
    time_hms times[3] = {};
    int32_t points = 0;
    int16_t stop = 0;
    ASSERT_EQ(replay.session.history({0, 5, 1}, series, times, 0, points, stop), HARLO_OK);
    ASSERT_EQ(points, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(times[i].second, history[static_cast<std::size_t>(i)].window) << i;
        EXPECT_EQ(series[i], history[static_cast<std::size_t>(i)].phase[0].values[1]) << i;
    }
}

struct EnvelopeCase {
    const char* name;
    int16_t classCode;
    float envelopeSwitch; // entry 0 of the waveshape table
    bool shown;
};

void PrintTo(const EnvelopeCase& c, std::ostream* out) { *out << c.name; }

class ReplayedClassDEnvelope : public ::testing::TestWithParam<EnvelopeCase> {};

// The replay shows the Class D envelope of the stored waveshape table with
// the waveform of every class the waveshape decides, whatever the window:
// these 10-cycle windows had none live.
TEST_P(ReplayedClassDEnvelope, IsShownForTheClassesTheWaveshapeDecides)
{
    const EnvelopeCase c = GetParam();
    HarmonicsRun run(savedEveryWindow(0, HARLO_TEST_HARMONICS, 0.1f));
    run.useSignal(balancedSignal(50.0, {230.0, 0.0, {}}, {4.0, -10.0, {{3, 1.0, 0.0}}}, 1));
    ASSERT_EQ(run.open(), HARLO_OK);
    for (int w = 1; w <= 4; ++w)
        ASSERT_EQ(run.block(), 1) << w;
    ASSERT_EQ(run.session().terminate(), HARLO_OK);
    ASSERT_EQ(run.stats.display[0].waveform[0], 0.0f) << "no envelope live";

    // Twelve breakpoints at 10, 20, ..., 120; the steps 0.1, 0.2, ..., 1.3.
    const std::string path = copyOfDataFile(run, ".class", [&c](FileHeader& header) {
        header.ini.class_code = c.classCode;
        header.ini.waveshape_table[0] = c.envelopeSwitch;
        for (int step = 0; step <= 12; ++step) {
            header.ini.waveshape_table[2 + 2 * step] = 0.1f * static_cast<float>(step + 1);
            if (step < 12)
                header.ini.waveshape_table[3 + 2 * step] = 10.0f * static_cast<float>(step + 1);
        }
    });
    const harlo_fn fn{path.c_str(), ""};

    Replay replay;
    ASSERT_EQ(replay.open(fn), HARLO_OK);
    int records = 0;
    // A 10-cycle window of 6144 samples is shown in 205 points.
    constexpr int m = 205;
    while (replay.next() == 0) {
        ++records;
        const float peak = replay.output.phase_values[0].i_peak;
        ASSERT_GT(peak, 5.0f);
        for (int k = 0; k < m; ++k) {
            const float expected = c.shown ? peak * (0.1f * static_cast<float>(std::min(k / 10, 12) + 1)) : 0.0f;
            EXPECT_FLOAT_EQ(replay.stats->display[0].waveform[k], expected)
                << "window " << records << ", point " << k;
        }
    }
    EXPECT_EQ(records, 4);
}

const EnvelopeCase kEnvelopeCases[] = {
    {"ClassA", HARLO_CLASS_A, -1.0f, true},
    {"ClassD", HARLO_CLASS_D, -1.0f, true},
    {"ClassDRated", HARLO_CLASS_D_RATED, -1.0f, true},
    {"ClassDRatedAlways", HARLO_CLASS_D_RATED_ALWAYS, 1.0f, true},
    {"ClassAWithoutEnvelope", HARLO_CLASS_A, 0.0f, false},
    {"ClassB", HARLO_CLASS_B, -1.0f, false},
    {"ClassC", HARLO_CLASS_C, -1.0f, false},
    {"ClassDMeasuringFixed", HARLO_CLASS_D_MEASURING_FIXED, -1.0f, false},
};

INSTANTIATE_TEST_SUITE_P(ClassCodes, ReplayedClassDEnvelope, ::testing::ValuesIn(kEnvelopeCases),
                         [](const ::testing::TestParamInfo<EnvelopeCase>& info) { return std::string(info.param.name); });


// With the save settings the system ships (the first 10 windows, then 100
// evenly spaced), a one-minute test of 300 windows keeps every second one
// in its file. Its replay averages the windows the file holds, as the live
// test averaged every window: the windows it skips are no zeros.
TEST(HarmonicsReplay, AFileThatKeepsPartOfTheWindowsReplaysToTheMeansOfThoseWindows)
{
    FileHeader header = savedEveryWindow(0, HARLO_TEST_HARMONICS, 1.0f);
    header.ini.misc[HARLO_MISC_SAVES_FIRST] = 10.0f;
    header.ini.misc[HARLO_MISC_SAVES_PERIODIC] = 100.0f;
    HarmonicsRun run(header);
    ASSERT_EQ(run.open(), HARLO_OK);
    const int32_t windows = run.session().state().totalWindowsWithOffset;
    ASSERT_EQ(windows, 300);
    // A supply that steps between 228 and 232 V from window to window.
    const auto volts = [](int32_t w) { return 228.0 + w % 5; };
    double voltsSum = 0.0;
    for (int32_t w = 1; w <= windows; ++w) {
        run.useSignal(balancedSignal(50.0, {volts(w), 0.0, {}}, {4.0, -10.0, {{3, 1.0, 0.0}}}, 1));
        ASSERT_EQ(run.block(), 1) << w;
        voltsSum += volts(w);
    }
    const harlo_stats_phase live = run.stats.phase[0];
    EXPECT_NEAR(live.value_stats[1].mean, voltsSum / windows, 0.001 * 230.0);
    EXPECT_NEAR(live.value_stats[3].mean, std::sqrt(4.0 * 4.0 + 1.0), 0.01);
    ASSERT_EQ(run.session().terminate(), HARLO_OK);

    // The voltages of the windows the file holds, as they were measured.
    DataFileReader reader;
    ASSERT_EQ(reader.open(run.dataPath()), FileStatus::Ok);
    auto record = std::make_unique<HarmonicsRecord>();
    std::vector<double> kept;
    while (reader.read(*record) == ReadResult::Record)
        kept.push_back(record->output.phase_values[0].v_rms);
    ASSERT_LT(kept.size(), std::size_t(windows) * 2 / 3) << "the file keeps a part of the windows";
    const double n = double(kept.size());
    double mean = 0.0;
    for (const double v : kept)
        mean += v / n;
    double squares = 0.0;
    for (const double v : kept)
        squares += (v - mean) * (v - mean) / n;

    std::size_t records = 0;
    const std::unique_ptr<harlo_stats> replayed = replayToTheEnd(run, records);
    EXPECT_EQ(records, kept.size());
    const harlo_stats_entry& v = replayed->phase[0].value_stats[1];
    EXPECT_NEAR(v.mean, mean, 1e-5 * mean);
    EXPECT_NEAR(v.std_dev, std::sqrt(squares), 1e-3);
    EXPECT_NEAR(v.sum / v.mean, n, 1e-4 * n) << "every window held counted once";
    // The steady load comes to the live test's means, order by order; the
    // fundamental's smoothing, run again over the windows held, settles
    // after as many of them as the live test's did after windows.
    for (int k = 0; k < 9; ++k) {
        if (k == 1) // the voltage stepped
            continue;
        EXPECT_NEAR(replayed->phase[0].value_stats[k].mean, live.value_stats[k].mean,
                    1e-4 * std::fabs(live.value_stats[k].mean) + 1e-6)
            << "measured value " << k;
    }
    for (int h = 1; h < 40; ++h)
        EXPECT_NEAR(replayed->phase[0].harmonic_stats[h].mean, live.harmonic_stats[h].mean,
                    1e-4 * std::fabs(live.harmonic_stats[h].mean) + 1e-6)
            << "order " << h + 1;
}

TEST(HarmonicsReplay, AFileWhoseWindowsCannotBeAnalysedIsRefused)
{
    // 6144 samples at 19180 S/s span 16.02 cycles of 50 Hz: six samples
    // more than 16 cycles hold.
    FileHeader header = savedEveryWindow(16, HARLO_TEST_HARMONICS, 0.1f);
    header.ini.sample_rate = 19180.0f;
    ASSERT_EQ(findHeaderProblem(header), "");
    TempFolder folder;
    const std::string path = (folder.path() / "HARLOL_H-000003.harlo_data").string();
    DataFileWriter writer;
    ASSERT_EQ(writer.create(path, header), FileStatus::Ok);
    ASSERT_EQ(writer.close(), FileStatus::Ok);
    Replay replay;
    EXPECT_EQ(replay.open(harlo_fn{path.c_str(), ""}), HARLO_E_BAD_FILE);
    EXPECT_EQ(replay.session.mode(), Session::Mode::Closed);
}

} // namespace
} // namespace harlo::testing
