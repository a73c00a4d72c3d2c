// Opening a stored test and reading its records back through the session.

#include "RecordPattern.h"
#include "SessionFixture.h"

#include <algorithm>

namespace harlo {
namespace {

using testing::SessionTest;

// Records short tests through a live session, ends them, then reopens the stored file through the
// same session and compares what comes back with what went in. The recording has to be terminated
// before openReplay, which fills version, setup and ini; after that each next() fetches one
// harmonics record into the fixture's buffers. A result of 0 means a record was read, 1 the end of
// the file, anything else an error. Damaged files are made by cutting the data file between
// recording and opening. Flicker records are read with replayFlicker instead.
class Replay : public SessionTest {
protected:
    // A live test with every block saved, as the replay would find it.
    void recordHarmonics(const FileHeader& header, int blocks)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, which then runs on
        // to its own checks.
        ASSERT_EQ(open(header), HARLO_OK);
        for (int i = 0; i < blocks; ++i)
            ASSERT_EQ(harmonicsBlock(1000 + 200 * i), 1);
        ASSERT_EQ(session->terminate(), HARLO_OK);
    }

    int32_t openReplay() { return session->openReplay(version, setup, ini, &fn, oh); }

    int32_t next()
    {
        return session->replayHarmonics(input, output, stats, waves, nullptr, oh, of);
    }

    harlo_version version{};
    setup_struct setup{};
    harlo_ini ini{};
};

// The header is taken by value, so the caller's stays as it was. 1000 first saves lie far beyond
// the six blocks these tests record at most.
FileHeader everyBlockSaved(FileHeader header)
{
    header.ini.misc[HARLO_MISC_SAVES_FIRST] = 1000;
    return header;
}

TEST_F(Replay, OpeningHandsBackTheStoredHeader)
{
    FileHeader header = everyBlockSaved(harmonicsHeader());
    header.ini.test_number = 321;
    header.setup.filter_time = 3.0f;
    recordHarmonics(header, 3);
    ASSERT_EQ(openReplay(), HARLO_OK);
    EXPECT_EQ(ini.test_number, 321);
    EXPECT_TRUE(testing::sameBytes(setup, header.setup));
    EXPECT_EQ(version.minor, HARLO_PROGRAM_MINOR);
    EXPECT_EQ(session->state().fileVersion.revision, HARLO_PROGRAM_REVISION);
    // 3 s of filter time in 0.2 s windows: 3.0 / 0.2 = 15.
    EXPECT_EQ(session->state().filterWindows, 15);
    EXPECT_EQ(session->state().totalWindows, 60);
    EXPECT_EQ(harmonics->tablesReset, 2);
}

TEST_F(Replay, RecordsComeBackInOrderNumberedAsLive)
{
    FileHeader header = everyBlockSaved(harmonicsHeader());
    header.ini.misc[HARLO_MISC_PREFILTER_TIME] = 1.0f; // 5 offset windows
    // A failing block in the middle stores its waveform too, so the replay has to find the next
    // record behind a longer one.
    script.failures[2] = HARLO_FAIL_CURRENT;
    recordHarmonics(header, 6);
    ASSERT_EQ(openReplay(), HARLO_OK);
    std::vector<int32_t> stamps;
    while (next() == 0)
        stamps.push_back(input.time_stamp);
    // Stamps count from the first block: the live 1000 comes back as 0, 1200 as 200.
    EXPECT_EQ(stamps, (std::vector<int32_t>{0, 200, 400, 600, 800, 1000}));
    // The fake numbers its windows like blocks; replay adds the offset back.
    EXPECT_EQ(harmonics->replayedBlocks, (std::vector<int32_t>{6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(next(), 1) << "the end stays the end";
}

TEST_F(Replay, FailingRecordBringsItsWaveformBackIntoTheSession)
{
    script.failures[4] = HARLO_FAIL_CURRENT;
    recordHarmonics(everyBlockSaved(harmonicsHeader()), 6);
    ASSERT_EQ(openReplay(), HARLO_OK);
    // Stops right after the failing record, so that output still holds block 4.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(next(), 0);
    EXPECT_EQ(output.failure_code, HARLO_FAIL_CURRENT);
    EXPECT_EQ(session->state().currentWave.block_no, 4);
}

TEST_F(Replay, RecordCutShortEndsTheFileEarlyAndChangesNothing)
{
    recordHarmonics(everyBlockSaved(harmonicsHeader()), 3);
    // The header takes 2630 bytes and a record without a waveform 6792, so the cut falls 3000
    // bytes into the third record.
    testing::cutFile(dataPath, 2630 + 2 * 6792 + 3000);
    ASSERT_EQ(openReplay(), HARLO_OK);
    ASSERT_EQ(next(), 0);
    ASSERT_EQ(next(), 0);
    // Copied before the failing call, to show that no part of the broken record reaches the
    // caller.
    const harlo_output before = output;
    EXPECT_EQ(next(), HARLO_E_FILE_ENDS_EARLY);
    EXPECT_TRUE(testing::sameBytes(output, before));
    EXPECT_EQ(next(), 1) << "then the file has ended";
}

// A test cut off at any byte of its data file by a crash or a full disk:
// its replay hands back every whole record and then says whether the file
// ended after a whole record (1) or inside one.
TEST_F(Replay, FileCutAtAnyByteReplaysItsWholeRecordsAndReportsTheEarlyEnd)
{
    script.failures[2] = HARLO_FAIL_BOTH;
    recordHarmonics(everyBlockSaved(harmonicsHeader()), 3);
    // The failing second record is 1040 bytes longer, so the ends are 9422, 17254 and 24046.
    const std::vector<std::uintmax_t> recordEnds{2630 + 6792, 2630 + 2 * 6792 + 1040, 2630 + 3 * 6792 + 1040};
    const std::vector<int32_t> stored{1, 2, 3};
    ASSERT_EQ(std::filesystem::file_size(dataPath), recordEnds.back());
    // Going downward lets one recording serve all cuts, each shortening the file the last one
    // left. The final cut leaves the header alone.
    for (std::uintmax_t cut = recordEnds.back(); cut >= 2630; --cut) {
        testing::cutFile(dataPath, cut);
        ASSERT_EQ(openReplay(), HARLO_OK) << "cut at " << cut;
        std::vector<int32_t> windows;
        int32_t result = 0;
        while ((result = next()) == 0)
            windows.push_back(output.window_no);
        // A cut at 17254 leaves two whole records, one at 17253 only the first.
        const auto whole = std::count_if(recordEnds.begin(), recordEnds.end(),
                                         [cut](std::uintmax_t end) { return end <= cut; });
        ASSERT_EQ(windows, std::vector<int32_t>(stored.begin(), stored.begin() + whole)) << "cut at " << cut;
        // A file of just the header counts as ending cleanly: no records, then 1.
        const bool atRecordEnd =
            cut == 2630 || std::find(recordEnds.begin(), recordEnds.end(), cut) != recordEnds.end();
        ASSERT_EQ(result, atRecordEnd ? 1 : HARLO_E_FILE_ENDS_EARLY) << "cut at " << cut;
        ASSERT_EQ(next(), 1) << "cut at " << cut;
    }
}

TEST_F(Replay, MissingOrBrokenFilesAreRefused)
{
    // Nothing has been recorded yet, so there is no data file to open.
    EXPECT_EQ(openReplay(), HARLO_E_CANNOT_OPEN);
    recordHarmonics(harmonicsHeader(), 3);
    // 100 bytes end inside the 2630-byte header.
    testing::cutFile(dataPath, 100);
    EXPECT_EQ(openReplay(), HARLO_E_BAD_FILE);
    EXPECT_EQ(next(), HARLO_E_NO_SESSION);
}

TEST_F(Replay, FlickerFileReadsThroughTheFlickerReplay)
{
    FileHeader header = flickerHeader();
    header.ini.misc[HARLO_MISC_FLICKER_SAVES_FIRST] = 100;
    ASSERT_EQ(open(header), HARLO_OK);
    script.failures[3] = 1;
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(flickerBlock(), 1);
    ASSERT_EQ(session->terminate(), HARLO_OK);

    ASSERT_EQ(openReplay(), HARLO_OK);
    // The refused call must not use up a record: the flicker replay below still starts at the
    // first window.
    EXPECT_EQ(next(), HARLO_E_NO_SESSION) << "a flicker file has no harmonics records";
    std::vector<int32_t> windows;
    while (session->replayFlicker(input, outputF, statsF, of) == 0)
        windows.push_back(outputF.window_no);
    // Window numbers run five behind the blocks here: block 1 is window -4, block 4 is window -1.
    EXPECT_EQ(windows, (std::vector<int32_t>{-4, -3, -2, -1}));
    EXPECT_EQ(flicker->replayedBlocks, (std::vector<int32_t>{1, 2, 3, 4}));
    // Block 4 was read after the failing block 3 and brought no waveform, so that of block 3 stays
    // in place.
    EXPECT_EQ(session->state().eventWave.block_no, 3);
}

} // namespace
} // namespace harlo
