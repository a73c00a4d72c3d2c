// The live session frame: counters, time stamps, deadlines, the record ring
// and the save decision, seen through the data file it writes.

#include "FileSizeLimit.h"
#include "SessionFixture.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace harlo {
namespace {

using testing::SessionTest;

std::vector<int32_t> range(int32_t first, int32_t last)
{
    std::vector<int32_t> blocks(last - first + 1);
    std::iota(blocks.begin(), blocks.end(), first);
    return blocks;
}

std::vector<int32_t> operator+(std::vector<int32_t> a, const std::vector<int32_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class LiveSession : public SessionTest {
protected:
    void runHarmonics(int blocks)
    {
        for (int i = 0; i < blocks; ++i)
            harmonicsBlock();
    }

    static FileHeader withSaves(FileHeader header, float first, float periodic, float perFailure)
    {
        header.ini.misc[HARLO_MISC_SAVES_FIRST] = first;
        header.ini.misc[HARLO_MISC_SAVES_PERIODIC] = periodic;
        header.ini.misc[HARLO_MISC_SAVES_PER_FAILURE] = perFailure;
        return header;
    }
};

TEST_F(LiveSession, FirstBlocksThenEvenlySpacedOnesThenTheLastTwoAreSaved)
{
    // 60 windows, 10 first, 5 periodic: spacing (60 - 10) / 5 = 10.
    ASSERT_EQ(open(withSaves(harmonicsHeader(), 10, 5, 4)), HARLO_OK);
    runHarmonics(60);
    ASSERT_EQ(session->terminate(), HARLO_OK);
    EXPECT_EQ(savedBlocks(), (range(1, 11) + std::vector<int32_t>{18, 28, 38, 48, 58, 59, 60}));
}

TEST_F(LiveSession, MorePeriodicSavesThanBlocksSaveEveryBlock)
{
    ASSERT_EQ(open(withSaves(harmonicsHeader(), 10, 100, 4)), HARLO_OK);
    runHarmonics(25);
    ASSERT_EQ(session->terminate(), HARLO_OK);
    EXPECT_EQ(savedBlocks(), range(1, 25));
}

TEST_F(LiveSession, CurrentFailureSavesItsBlockAndTheTwoBefore)
{
    // No periodic saves (0 would divide by zero): only the first blocks and
    // those around the failure.
    ASSERT_EQ(open(withSaves(harmonicsHeader(), 10, 0, 4)), HARLO_OK);
    script.failures[30] = HARLO_FAIL_CURRENT;
    script.failures[45] = HARLO_FAIL_VOLTAGE; // a voltage failure saves nothing extra
    runHarmonics(50);
    ASSERT_EQ(session->terminate(), HARLO_OK);
    // 50, where the test ends, is its last window.
    EXPECT_EQ(savedBlocks(), (range(1, 11) + std::vector<int32_t>{28, 29, 30, 50}));
}

TEST_F(LiveSession, FailingRecordsCarryTheirWaveformBlocks)
{
    ASSERT_EQ(open(withSaves(harmonicsHeader(), 10, 0, 4)), HARLO_OK);
    script.failures[2] = HARLO_FAIL_BOTH;
    runHarmonics(4);
    ASSERT_EQ(session->terminate(), HARLO_OK);
    EXPECT_EQ(std::filesystem::file_size(dataPath), 2630u + 6792 + (6792 + 1040) + 6792 + 6792);
}

TEST_F(LiveSession, LateBlockKeepsItsNumberAndIsStoredLikeAnyOther)
{
    ASSERT_EQ(open(withSaves(harmonicsHeader(), 100, 0, 4)), HARLO_OK);
    script.late = {5};
    std::vector<int32_t> results;
    for (int i = 0; i < 8; ++i) {
        results.push_back(harmonicsBlock());
        if (i == 4) {
            EXPECT_EQ(waves.history.window, 5) << "the late block's results reach the caller";
        }
    }
    EXPECT_EQ(results, (std::vector<int32_t>{1, 1, 1, 1, 0, 1, 1, 1}));
    EXPECT_EQ(session->state().blockCount, 8);
    ASSERT_EQ(session->terminate(), HARLO_OK);
    EXPECT_EQ(savedBlocks(), range(1, 8));
}

TEST_F(LiveSession, LateBlocksInARowAreEachCountedAndWrittenOnce)
{
    // Harmonics and flicker alike: a stall over calls 4 to 6, another at 9.
    for (bool flickerTest : {false, true}) {
        SCOPED_TRACE(flickerTest ? "flicker" : "harmonics");
        FileHeader header = withSaves(harmonicsHeader(), 100, 0, 4);
        if (flickerTest) {
            header = flickerHeader();
            header.ini.misc[HARLO_MISC_FLICKER_SAVES_FIRST] = 100;
            header.ini.misc[HARLO_MISC_FLICKER_SAVES_PERIODIC] = 0;
            header.ini.misc[HARLO_MISC_SETTLE_BLOCKS] = 1;
        }
        ASSERT_EQ(open(header), HARLO_OK);
        script.late = {4, 5, 6, 9};
        std::vector<int32_t> results;
        for (int i = 0; i < 12; ++i)
            results.push_back(flickerTest ? flickerBlock() : harmonicsBlock());
        EXPECT_EQ(results, (std::vector<int32_t>{1, 1, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1}));
        EXPECT_EQ(session->state().blockCount, 12);
        ASSERT_EQ(session->terminate(), HARLO_OK);
        EXPECT_EQ(savedBlocks(), range(1, 12));
    }
    EXPECT_EQ(harmonics->calls, 12);
    EXPECT_EQ(flicker->calls, 12);
}

// Its two blocks are among the first; the second is also its last window,
// the one the caller's records stand at.
TEST_F(LiveSession, SessionEndingBeforeItsThirdBlockKeepsBothItsBlocks)
{
    ASSERT_EQ(open(harmonicsHeader()), HARLO_OK);
    runHarmonics(2);
    ASSERT_EQ(session->terminate(), HARLO_OK);
    EXPECT_EQ(savedBlocks(), range(1, 2));
    EXPECT_EQ(std::filesystem::file_size(dataPath), 2630u + 2 * 6792);
}

// A harmonics test whose supply goes keeps every window the save decision
// keeps up to the last it analysed, and that last one, the window the
// caller's records stand at. Sixty windows, the first ten and then every
// other one (spacing (60 - 10) / 25 = 2): the supply goes after an odd
// window, whose neighbour before it is kept, after an even one, whose
// neighbour is not, and among the first windows.
TEST_F(LiveSession, HarmonicsTestEndingForWantOfSupplyKeepsItsLastWindow)
{
    std::vector<int32_t> evenFrom12To24;
    for (int32_t block = 12; block <= 24; block += 2)
        evenFrom12To24.push_back(block);
    struct Case { int32_t analysed; std::vector<int32_t> saved; };
    const Case cases[] = {
        {25, range(1, 11) + evenFrom12To24 + std::vector<int32_t>{25}},
        {26, range(1, 11) + evenFrom12To24 + std::vector<int32_t>{25, 26}},
        {24, range(1, 11) + std::vector<int32_t>{12, 14, 16, 18, 20, 22, 23, 24}},
        {11, range(1, 11)},
        {1, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.analysed);
        ASSERT_EQ(open(withSaves(harmonicsHeader(), 10, 25, 4)), HARLO_OK);
        script.noSignal = {harmonics->offered + c.analysed + 1};
        runHarmonics(c.analysed);
        ASSERT_EQ(harmonicsBlock(), -1);
        ASSERT_EQ(session->terminate(), HARLO_OK);
        EXPECT_EQ(savedBlocks(), c.saved);

        DataFileReader reader;
        ASSERT_EQ(reader.open(dataPath), FileStatus::Ok);
        auto record = std::make_unique<HarmonicsRecord>();
        auto last = std::make_unique<HarmonicsRecord>();
        while (reader.read(*record) == ReadResult::Record)
            *last = *record;
        EXPECT_EQ(std::memcmp(&last->output, &output, sizeof output), 0) << "the file ends with the caller's window";
    }
}

TEST_F(LiveSession, FlickerSavesCountTheSettlingBlocks)
{
    FileHeader header = flickerHeader();
    header.ini.misc[HARLO_MISC_FLICKER_SAVES_FIRST] = 4;
    header.ini.misc[HARLO_MISC_FLICKER_SAVES_PERIODIC] = 0;
    header.ini.misc[HARLO_MISC_SETTLE_BLOCKS] = 5;
    ASSERT_EQ(open(header), HARLO_OK);
    script.failures[15] = 1;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(flickerBlock(), 1);
    EXPECT_EQ(outputF.window_no, 15);
    ASSERT_EQ(session->terminate(), HARLO_OK);
    // n - 5 <= 4 keeps blocks up to 7 (decided at n = 9); the event at 15
    // keeps 13, 14 and 15; 20, where the test ends, is its last window.
    EXPECT_EQ(savedBlocks(), (range(1, 7) + std::vector<int32_t>{13, 14, 15, 20}));
}

TEST_F(LiveSession, FlickerBlockWithoutSignalStopsBeforeStatisticsAndRing)
{
    ASSERT_EQ(open(flickerHeader()), HARLO_OK);
    script.noSignal = {2};
    EXPECT_EQ(flickerBlock(1000), 1);
    statsF.window_no = 1234;
    outputF.window_no = 99; // what the caller shows
    input.samples = 10000;
    input.time_stamp = 1200;
    const harlo_input given = input;
    const harlo_output_f shown = outputF;
    EXPECT_EQ(session->flickerBlock(samples.data(), input, outputF, statsF, static_cast<int32_t>(clock.tick), of), -1);
    EXPECT_EQ(statsF.window_no, 1234);
    EXPECT_EQ(std::memcmp(&input, &given, sizeof input), 0) << "its time stamp is not made relative";
    EXPECT_EQ(std::memcmp(&outputF, &shown, sizeof outputF), 0);
    EXPECT_EQ(session->state().blockCount, 1) << "a block without signal takes no number";
}

// A harmonics block without supply is refused before the analysis sees it:
// as the first block it resets none of the caller's bookkeeping, and later
// it takes no number and no place in the ring.
TEST_F(LiveSession, HarmonicsBlockWithoutSupplyIsRefusedBeforeAnythingOfItIsKept)
{
    FileHeader header = harmonicsHeader();
    header.ini.misc[HARLO_MISC_SAVES_FIRST] = 100;
    ASSERT_EQ(open(header), HARLO_OK);
    script.noSignal = {1, 5};
    output.last_v_fail.block = 77;
    const harlo_output before = output;
    EXPECT_EQ(harmonicsBlock(1000), -1);
    EXPECT_EQ(std::memcmp(&output, &before, sizeof output), 0);
    EXPECT_EQ(input.time_stamp, 1000);
    EXPECT_EQ(harmonics->firstBlocks, 0);
    EXPECT_EQ(harmonics->calls, 0);
    EXPECT_EQ(session->state().blockCount, 0);
    for (int32_t window = 1; window <= 3; ++window)
        ASSERT_EQ(harmonicsBlock(1000 + 200 * window), 1);
    EXPECT_EQ(harmonicsBlock(1800), -1);
    EXPECT_EQ(harmonics->calls, 3);
    EXPECT_EQ(session->state().blockCount, 3);
    EXPECT_EQ(output.window_no, 3);
    EXPECT_EQ(harmonicsBlock(2000), 1);
    EXPECT_EQ(output.window_no, 4) << "the next block takes the number";
    ASSERT_EQ(session->terminate(), HARLO_OK);
    EXPECT_EQ(savedBlocks(), range(1, 4));
}

// A test that ends on a block without signal keeps each window it analysed
// once, in order, up to the last: the rejected block neither pushes the
// last analysed windows out of the ring nor lends its slot to an older
// window. The ends cover each slot of the ring and an ending inside the
// first blocks, before any was decided.
TEST_F(LiveSession, FlickerTestEndingForWantOfSignalKeepsEveryAnalysedWindowOnce)
{
    for (const int32_t analysed : {2, 3, 13, 14, 15}) {
        SCOPED_TRACE(analysed);
        FileHeader header = flickerHeader();
        header.ini.misc[HARLO_MISC_FLICKER_SAVES_FIRST] = 100;
        header.ini.misc[HARLO_MISC_FLICKER_SAVES_PERIODIC] = 0;
        header.ini.misc[HARLO_MISC_SETTLE_BLOCKS] = 1;
        ASSERT_EQ(open(header), HARLO_OK);
        script.noSignal = {flicker->calls + analysed + 1};
        for (int32_t i = 0; i < analysed; ++i)
            ASSERT_EQ(flickerBlock(), 1);
        EXPECT_EQ(flickerBlock(), -1);
        EXPECT_EQ(outputF.window_no, analysed - 1) << "the window shown is the last analysed";
        ASSERT_EQ(session->terminate(), HARLO_OK);
        EXPECT_EQ(savedBlocks(), range(1, analysed));
    }
}

TEST_F(LiveSession, TimeStampsBecomeRelativeToTheFirstBlock)
{
    ASSERT_EQ(open(harmonicsHeader()), HARLO_OK);
    struct Case { int32_t stamp, relative; };
    const Case cases[] = {{1000, 0}, {1200, 200}, {1400, 400}, {-5, 995}, {0, 1000}};
    for (const Case& c : cases) {
        harmonicsBlock(c.stamp);
        EXPECT_EQ(input.time_stamp, c.relative) << "stamp " << c.stamp;
    }
}

TEST_F(LiveSession, StampsAreTakenModulo32BitsLikeTheTickCounter)
{
    ASSERT_EQ(open(harmonicsHeader()), HARLO_OK);
    harmonicsBlock(-2147483000); // stamp + first: -4294966000 wraps to 1296
    EXPECT_EQ(input.time_stamp, 1296);
}

TEST_F(LiveSession, FirstBlockResetsTheCallersFailureBookkeeping)
{
    ASSERT_EQ(open(harmonicsHeader()), HARLO_OK);
    output.last_v_fail.block = 77;
    output.last_i_fail.block = 78;
    output.pohc[2] = 3.0f;
    output.reserved1 = 9;
    oh.comp_flag_b = 1.0f;
    oh.caller_4[0] = 42;
    harmonicsBlock();
    EXPECT_EQ(output.last_v_fail.block, 0);
    EXPECT_EQ(output.last_i_fail.block, 0);
    EXPECT_EQ(output.pohc[2], 0.0f);
    EXPECT_EQ(output.reserved1, 0);
    EXPECT_EQ(oh.comp_flag_b, 0.0f);
    EXPECT_EQ(oh.caller_4[0], 42) << "the caller's own bytes are carried";
    EXPECT_EQ(harmonics->firstBlocks, 1);
    output.last_v_fail.block = 77;
    harmonicsBlock();
    EXPECT_EQ(output.last_v_fail.block, 77);
}

TEST_F(LiveSession, AnalysedBlockSetsTheOffsetFlagOfTheSessionCopyEvenWhenLate)
{
    FileHeader steady = harmonicsHeader();
    steady.setup.test_cat = HARLO_TEST_STEADY_HARMONICS;
    steady.ini.offset_flag = 0;
    for (bool late : {false, true}) {
        ASSERT_EQ(open(steady), HARLO_OK);
        EXPECT_EQ(session->state().ini.offset_flag, 0);
        script.late = late ? std::set<int>{harmonics->calls + 1} : std::set<int>{};
        EXPECT_EQ(harmonicsBlock(), late ? 0 : 1);
        EXPECT_EQ(session->state().ini.offset_flag, 1) << "late: " << late;
    }
}

TEST_F(LiveSession, SecondInitialisationReplacesTheSession)
{
    ASSERT_EQ(open(harmonicsHeader()), HARLO_OK);
    runHarmonics(5);
    ASSERT_EQ(open(harmonicsHeader()), HARLO_OK);
    EXPECT_EQ(session->state().blockCount, 0);
    EXPECT_EQ(session->state().stats.test_verdict, 0);
    EXPECT_EQ(harmonics->sessionsStarted, 2);
    EXPECT_EQ(harmonics->tablesReset, 2);
    EXPECT_EQ(session->state().stats.phase[1].harmonic_stats[3].min_value, 100000.0f);
    EXPECT_EQ(session->state().stats.phase[2].value_stats[8].min_value, 1000000.0f);
}

TEST_F(LiveSession, MeasuringFixedValuesKeepsNoDataFile)
{
    FileHeader header = harmonicsHeader();
    header.ini.class_code = HARLO_CLASS_D_MEASURING_FIXED;
    ASSERT_EQ(open(header), HARLO_OK);
    runHarmonics(10);
    EXPECT_EQ(session->terminate(), HARLO_OK);
    EXPECT_FALSE(std::filesystem::exists(dataPath));
    EXPECT_EQ(session->state().waveformOnly, 1);
}

TEST_F(LiveSession, DataFileThatCannotBeCreatedIsAnError)
{
    const std::string unreachable = (folder.path() / "no" / "such" / "folder.harlo_data").string();
    fn.data_file = unreachable.c_str();
    EXPECT_EQ(open(harmonicsHeader()), HARLO_E_CANNOT_OPEN);
    EXPECT_EQ(harmonicsBlock(), HARLO_E_NO_SESSION);
    fn.data_file = nullptr;
    EXPECT_EQ(open(harmonicsHeader()), HARLO_E_CANNOT_OPEN);
}

TEST_F(LiveSession, SettingsOutOfRangeAreRefusedBeforeAnyFileIsMade)
{
    FileHeader header = harmonicsHeader();
    header.ini.channels = 40;
    EXPECT_EQ(open(header), HARLO_E_BAD_SETTINGS);
    EXPECT_FALSE(std::filesystem::exists(dataPath));
    EXPECT_EQ(session->mode(), Session::Mode::Closed);
}

TEST_F(LiveSession, BlocksOfTheWrongKindOrSizeAreRefused)
{
    ASSERT_EQ(open(harmonicsHeader()), HARLO_OK);
    EXPECT_EQ(flickerBlock(), HARLO_E_NO_SESSION);
    input.samples = 0;
    EXPECT_EQ(session->harmonicsBlock(samples.data(), input, output, stats, waves, nullptr, 0, oh, of),
              HARLO_E_BAD_BLOCK);
    EXPECT_EQ(session->state().blockCount, 0);
}

TEST_F(LiveSession, MissingAnalysisIsReportedNotPretended)
{
    session->setHarmonicsAnalysis(nullptr);
    EXPECT_EQ(open(harmonicsHeader()), HARLO_E_NOT_BUILT);
    EXPECT_FALSE(std::filesystem::exists(dataPath));
    EXPECT_EQ(harmonicsBlock(), HARLO_E_NO_SESSION);
    session->setFlickerAnalysis(nullptr);
    EXPECT_EQ(open(flickerHeader()), HARLO_E_NOT_BUILT);
    index_group group{};
    float series[3]{};
    time_hms times[1]{};
    int32_t points = 0;
    int16_t stop = 0;
    EXPECT_EQ(session->history(group, series, times, 0, points, stop), HARLO_E_NOT_BUILT);
}

TEST_F(LiveSession, TerminationIsHarmlessTwice)
{
    ASSERT_EQ(open(harmonicsHeader()), HARLO_OK);
    runHarmonics(12);
    EXPECT_EQ(session->terminate(), HARLO_OK);
    const auto size = std::filesystem::file_size(dataPath);
    EXPECT_EQ(session->terminate(), HARLO_OK);
    EXPECT_EQ(std::filesystem::file_size(dataPath), size);
    EXPECT_EQ(harmonicsBlock(), HARLO_E_NO_SESSION);
}

TEST_F(LiveSession, FullDiskIsReportedByTheBlockThatCouldNotWrite)
{
    // Room for the header and two records: the block that stores the third
    // (block 5, which writes block 3) is the one that reports it.
    {
        const testing::FileSizeLimit disk(2630 + 2 * 6792 + 100);
        ASSERT_EQ(open(withSaves(harmonicsHeader(), 100, 0, 4)), HARLO_OK);
        std::vector<int32_t> results;
        for (int i = 0; i < 5; ++i)
            results.push_back(harmonicsBlock());
        EXPECT_EQ(results, (std::vector<int32_t>{1, 1, 1, 1, HARLO_E_WRITE_FAILED}));
        EXPECT_EQ(harmonicsBlock(), HARLO_E_WRITE_FAILED) << "no record follows the one cut short";
        EXPECT_EQ(session->terminate(), HARLO_E_WRITE_FAILED);
    }
    EXPECT_EQ(savedBlocks(), range(1, 2));

    // A disk full from the start: the session does not open.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    const std::string full = "/dev/full";
    fn.data_file = full.c_str();
    EXPECT_EQ(open(withSaves(harmonicsHeader(), 100, 0, 4)), HARLO_E_WRITE_FAILED);
    EXPECT_EQ(harmonicsBlock(), HARLO_E_NO_SESSION);
}

// Each record reaches the kernel as it is stored; the disk gets the file
// with the first block two seconds or more after the last sync, whatever
// the deadlines of the blocks.
TEST_F(LiveSession, StoredRecordsReachTheFileAtOnceAndTheDiskEveryTwoSeconds)
{
    ASSERT_EQ(open(withSaves(harmonicsHeader(), 100, 0, 4)), HARLO_OK);
    const uint32_t opened = clock.tick;
    EXPECT_EQ(session->dataFileSyncedAt(), opened);
    std::vector<uint32_t> syncs;
    for (int block = 1; block <= 12; ++block) {
        clock.tick += 700;
        const uint32_t before = session->dataFileSyncedAt();
        ASSERT_EQ(harmonicsBlock(), 1);
        const auto records = std::uintmax_t(std::max(block - 2, 0));
        EXPECT_EQ(std::filesystem::file_size(dataPath), 2630 + records * 6792) << "block " << block;
        if (session->dataFileSyncedAt() != before)
            syncs.push_back(session->dataFileSyncedAt() - opened);
    }
    EXPECT_EQ(syncs, (std::vector<uint32_t>{2100, 4200, 6300, 8400}));
    ASSERT_EQ(session->terminate(), HARLO_OK);
    EXPECT_EQ(savedBlocks(), range(1, 12));
}

} // namespace
} // namespace harlo
