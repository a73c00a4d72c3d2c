// Live tests written to their data file and replayed: the replay must come
// to the statistics and verdicts of the live test, and a test that lost a
// block to its deadline must still be judged at its end.

#include "DataFile.h"
#include "HarmonicsRun.h"
#include "LimitTables.h"
#include "harlo_zarnl_api.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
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
        live.stats.push_back(run.stats);
        live.judgements.push_back({run.stats.test_verdict, run.oh.verdict_a, run.output.failure_code});
    }
    ASSERT_EQ(run.session().terminate(), HARLO_OK);
}

void expectReplayMatches(HarmonicsRun& run, const LiveTest& live)
{
    Session replay;
    harlo_version version{};
    setup_struct setup{};
    harlo_ini ini{};
    harlo_harmonic_var oh{};
    ASSERT_EQ(replay.openReplay(version, setup, ini, &run.fn, oh), HARLO_OK);
    ASSERT_EQ(replay.setHistorySize(5000), HARLO_OK);
    auto stats = std::make_unique<harlo_stats>();
    auto waves = std::make_unique<harlo_waves>();
    harlo_input input{};
    harlo_output output{};
    harlo_flicker_var of{};
    std::vector<history_struct> history(5000);
    std::size_t record = 0;
    while (replay.replayHarmonics(input, output, *stats, *waves, history.data(), oh, of) == 0) {
        ASSERT_LT(record, live.stats.size());
        EXPECT_EQ(std::memcmp(stats.get(), &live.stats[record], sizeof(harlo_stats)), 0) << "record " << record + 1;
        EXPECT_EQ(stats->test_verdict, live.judgements[record].testVerdict) << "record " << record + 1;
        EXPECT_EQ(oh.verdict_a, live.judgements[record].verdict) << "record " << record + 1;
        EXPECT_EQ(output.failure_code, live.judgements[record].failureCode) << "record " << record + 1;
        ++record;
    }
    EXPECT_EQ(record, live.stats.size());
    EXPECT_EQ(replay.state().histCount, static_cast<int32_t>(record));
    // The trend history holds the replayed windows in order.
    EXPECT_EQ(history[0].window, 1);
    EXPECT_EQ(history[record - 1].window, static_cast<int32_t>(record));
}

// The statistics after the last record of the run's data file, and the
// count of its records.
std::unique_ptr<harlo_stats> replayToTheEnd(HarmonicsRun& run, std::size_t& records)
{
    Session replay;
    harlo_version version{};
    setup_struct setup{};
    harlo_ini ini{};
    harlo_harmonic_var oh{};
    EXPECT_EQ(replay.openReplay(version, setup, ini, &run.fn, oh), HARLO_OK);
    auto stats = std::make_unique<harlo_stats>();
    auto waves = std::make_unique<harlo_waves>();
    harlo_input input{};
    harlo_output output{};
    harlo_flicker_var of{};
    records = 0;
    while (replay.replayHarmonics(input, output, *stats, *waves, nullptr, oh, of) == 0)
        ++records;
    return stats;
}

TEST(HarmonicsReplay, ATestWithEveryWindowSavedReplaysToItsStatisticsAndVerdicts)
{
    HarmonicsRun run(savedEveryWindow(0, HARLO_TEST_HARMONICS, 0.2f));
    ASSERT_EQ(run.open(), HARLO_OK);
    LiveTest live;
    runLive(run, 60, live);
    ASSERT_EQ(live.judgements.back().testVerdict, 1);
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

TEST(HarmonicsReplay, ATestThatLostABlockIsStillJudgedOnItsAverages)
{
    // Order 3 at 120 % of its limit throughout: within 150 %, over 100 % on
    // average (the smoothing starts from 0), which only the end of the test
    // judges.
    FileHeader header = savedEveryWindow(0, HARLO_TEST_HARMONICS, 0.2f);
    HarmonicsRun run(header);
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
    EXPECT_EQ(run.session().state().blockCount, windows - 1);
    EXPECT_EQ(run.stats.test_verdict, 1);
    EXPECT_EQ(run.stats.phase[0].worst_avg_order, 3);
    EXPECT_EQ(run.stats.phase[0].worst_avg_flag, 1);

    // Its stored windows replay to the same end.
    ASSERT_EQ(run.session().terminate(), HARLO_OK);
    std::size_t records = 0;
    const std::unique_ptr<harlo_stats> replayed = replayToTheEnd(run, records);
    EXPECT_EQ(records, static_cast<std::size_t>(windows - 1));
    EXPECT_EQ(replayed->test_verdict, 1);
    EXPECT_EQ(replayed->phase[0].worst_avg_order, 3);
    EXPECT_EQ(replayed->phase[0].worst_avg_flag, 1);
}

TEST(HarmonicsReplay, AFileOfTheOldLayoutReplaysToTheSameStatistics)
{
    HarmonicsRun run(savedEveryWindow(0, HARLO_TEST_HARMONICS, 0.1f));
    ASSERT_EQ(run.open(), HARLO_OK);
    LiveTest live;
    runLive(run, 30, live);

    // The same records in a file of version 2.20, whose output records end
    // 48 bytes earlier and do not count the windows analysed.
    DataFileReader reader;
    ASSERT_EQ(reader.open(run.dataPath()), FileStatus::Ok);
    FileHeader header = reader.header();
    header.version.minor = 20;
    const std::string oldPath = run.dataPath() + ".old";
    DataFileWriter writer;
    ASSERT_EQ(writer.create(oldPath, header), FileStatus::Ok);
    auto record = std::make_unique<HarmonicsRecord>();
    while (reader.read(*record) == ReadResult::Record) {
        record->output.windows_analysed = 0.0f;
        ASSERT_EQ(writer.append(*record), FileStatus::Ok);
    }
    ASSERT_EQ(writer.close(), FileStatus::Ok);
    EXPECT_EQ(std::filesystem::file_size(oldPath), std::filesystem::file_size(run.dataPath()) - 30 * 48);
    run.fn.data_file = oldPath.c_str();
    expectReplayMatches(run, live);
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
    Session replay;
    harlo_version version{};
    setup_struct setup{};
    harlo_ini ini{};
    const harlo_fn fn{path.c_str(), ""};
    EXPECT_EQ(replay.openReplay(version, setup, ini, &fn, harlo_harmonic_var{}), HARLO_E_BAD_FILE);
    EXPECT_EQ(replay.mode(), Session::Mode::Closed);
}

} // namespace
} // namespace harlo::testing
