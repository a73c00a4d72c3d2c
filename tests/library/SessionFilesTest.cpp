// The files of a session beside the data file: raw recording, the
// simulation file, the diagnostic flags and dump files.

#include "RawSampleFile.h"
#include "RecordPattern.h"
#include "SampleFileWriter.h"
#include "ScanLayout.h"
#include "SessionFixture.h"
#include "SystemFile.h"

#include <fstream>

namespace harlo {
namespace {

using testing::SessionTest;

// With save code 4 in the header, the ordinary block calls store the samples as they come instead
// of analysing them. They then answer with the running block count, or with a negative error code.
class RawRecording : public SessionTest {
protected:
    static FileHeader rawHeader(float minutes = 0.0f)
    {
        sim::SyntheticTest test;
        test.saveCode = 4;
        test.durationMinutes = minutes;
        return sim::makeHeader(test);
    }

    // Fills one block of 6144 scans of 4 channels with a ramp that starts over every 1000 values,
    // so a value read back tells its block and its place in it. With firstValue 1000, value 1 is
    // 1001 and value 1000 is 1000 again.
    int32_t recordBlock(int16_t firstValue)
    {
        input.samples = 6144;
        for (std::size_t k = 0; k < 6144 * 4; ++k)
            samples[k] = static_cast<int16_t>(firstValue + k % 1000);
        return session->harmonicsBlock(samples.data(), input, output, stats, waves, nullptr, 0, oh, of);
    }
};

TEST_F(RawRecording, BlocksAreCountedAndLandAfterTheHeaderInOrder)
{
    ASSERT_EQ(open(rawHeader()), HARLO_OK);
    EXPECT_EQ(recordBlock(0), 1);
    EXPECT_EQ(recordBlock(1000), 2);
    EXPECT_EQ(recordBlock(2000), 3);
    EXPECT_EQ(harmonics->calls, 0) << "raw recording analyses nothing";
    ASSERT_EQ(session->terminate(), HARLO_OK);

    // Three blocks of 6144 * 4 = 24576 values make 73728, at two bytes each, behind a header of
    // 2630 bytes.
    EXPECT_EQ(std::filesystem::file_size(rawPath), 2630u + 73728 * 2);
    EXPECT_FALSE(std::filesystem::exists(dataPath));
    RawSampleFileReader reader;
    ASSERT_EQ(reader.open(rawPath), FileStatus::Ok);
    std::vector<int16_t> stored(73728);
    ASSERT_EQ(reader.read(stored), stored.size());
    EXPECT_EQ(stored[0], 0);
    // Value 1 of the second block is 1000 + 1, and value 999 of the third is 2000 + 999.
    EXPECT_EQ(stored[24576 + 1], 1001);
    EXPECT_EQ(stored[2 * 24576 + 999], 2999);
}

TEST_F(RawRecording, SecondRecordingStartsAgainAtItsOwnFirstSample)
{
    ASSERT_EQ(open(rawHeader()), HARLO_OK);
    recordBlock(0);
    recordBlock(0);
    ASSERT_EQ(session->terminate(), HARLO_OK);
    const std::string second = (folder.path() / "second.harlo_wave").string();
    fn.raw_file = second.c_str();
    ASSERT_EQ(open(rawHeader()), HARLO_OK);
    EXPECT_EQ(recordBlock(5), 1);
    ASSERT_EQ(session->terminate(), HARLO_OK);
    EXPECT_EQ(std::filesystem::file_size(second), 2630u + 24576 * 2);
}

TEST_F(RawRecording, RecordingBeyondTheTestDurationLosesNothing)
{
    // A test of no set length, stopped by the operator after 40 blocks:
    // far more than the recording buffer holds.
    ASSERT_EQ(open(rawHeader(0.0f)), HARLO_OK);
    // Each block starts with its own number, so the read loop below notices one that is missing,
    // doubled or out of order.
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(recordBlock(static_cast<int16_t>(i)), i + 1);
    ASSERT_EQ(session->terminate(), HARLO_OK);
    EXPECT_EQ(std::filesystem::file_size(rawPath), 2630u + 40u * 24576 * 2);
    RawSampleFileReader reader;
    ASSERT_EQ(reader.open(rawPath), FileStatus::Ok);
    std::vector<int16_t> block(24576);
    for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(reader.read(block), block.size());
        EXPECT_EQ(block[0], i) << "block " << i;
    }
}

TEST_F(RawRecording, FlickerBlocksAreRecordedAlike)
{
    FileHeader header = flickerHeader();
    header.ini.save_code = 4;
    ASSERT_EQ(open(header), HARLO_OK);
    EXPECT_EQ(flickerBlock(), 1);
    EXPECT_EQ(flickerBlock(), 2);
    EXPECT_EQ(flicker->calls, 0);
    EXPECT_EQ(outputF.window_no, 0) << "the result record is left untouched";
    ASSERT_EQ(session->terminate(), HARLO_OK);
    // Two blocks of 10000 scans, three channels, two bytes a value: 120000 bytes after the header.
    EXPECT_EQ(std::filesystem::file_size(rawPath), 2630u + 2u * 10000 * 3 * 2);
}

TEST_F(RawRecording, FileThatCannotBeCreatedOrWrittenIsAnError)
{
    fn.raw_file = nullptr;
    EXPECT_EQ(open(rawHeader()), HARLO_E_CANNOT_OPEN);
    EXPECT_EQ(recordBlock(0), HARLO_E_NO_SESSION);
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    const std::string full = "/dev/full";
    fn.raw_file = full.c_str();
    // Opening succeeds although /dev/full refuses each write, so the error has to come from a
    // later block. The loop stops at the first negative answer; 40 blocks are more than the
    // recording buffer holds, which forces a write.
    ASSERT_EQ(open(rawHeader()), HARLO_OK);
    int32_t result = 0;
    for (int i = 0; i < 40 && result >= 0; ++i)
        result = recordBlock(0);
    EXPECT_EQ(result, HARLO_E_WRITE_FAILED);
}

// Writes a simulation file from a known signal and keeps the generator, so that a test can compute
// the samples due at a given scan and compare them with those served.
class Simulation : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        header = sim::makeHeader({});
        sim::SignalContent content;
        sim::PhaseSignal phase;
        phase.voltage = {230.0, 0.0, {{3, 5.0, 20.0}}};
        phase.current = {3.0, -30.0, {{3, 1.0, 0.0}}};
        content.phases.push_back(phase);
        synthesiser = std::make_unique<sim::SignalSynthesiser>(content, header.ini.sample_rate);
        generator = std::make_unique<sim::SampleGenerator>(*synthesiser, sim::harmonicsScanLayout(header.ini, 0, 10));
        // Three full blocks of 6144 scans and a tail of 25, so that the end of the file falls
        // inside a block.
        ASSERT_EQ(sim::writeSampleFile(simuPath, header, *generator, 3 * 6144 + 25), FileStatus::Ok);
    }

    int32_t start() { return session->simulation().start(simuPath.c_str(), version, setup, ini); }

    std::string simuPath = (folder.path() / "H1050.harlo_simu").string();
    FileHeader header;
    // Declared before the generator built on it, and so destroyed after it.
    std::unique_ptr<sim::SignalSynthesiser> synthesiser;
    std::unique_ptr<sim::SampleGenerator> generator;
    harlo_version version{};
    setup_struct setup{};
    harlo_ini ini{};
};

TEST_F(Simulation, ServesTheSynthesisedSamplesBlockByBlock)
{
    ASSERT_EQ(start(), HARLO_OK);
    EXPECT_TRUE(testing::sameBytes(ini, header.ini));
    EXPECT_TRUE(testing::sameBytes(setup, header.setup));
    std::vector<int16_t> block(6144 * 4);
    std::vector<int16_t> expected(6144 * 4);
    for (int b = 0; b < 3; ++b) {
        // The size given to copy counts single values, not scans: 6144 * 4 = 24576 for a block.
        // The generator is given a scan to start from, so b = 2 starts at scan 12288.
        ASSERT_EQ(session->simulation().copy(block.data(), static_cast<int32_t>(block.size())), 0);
        generator->fill(expected, b * 6144);
        EXPECT_EQ(block, expected) << "block " << b;
    }
}

TEST_F(Simulation, EndOfTheFileFillsWhatIsLeftThenAnswersEndAtOnce)
{
    ASSERT_EQ(start(), HARLO_OK);
    std::vector<int16_t> skip(3 * 6144 * 4);
    ASSERT_EQ(session->simulation().copy(skip.data(), static_cast<int32_t>(skip.size())), 0);
    // 25 scans of 4 channels: 100 samples left, 150 asked.
    std::vector<int16_t> block(150, -7);
    EXPECT_EQ(session->simulation().copy(block.data(), 150), 1);
    std::vector<int16_t> expected(100);
    generator->fill(expected, 3 * 6144);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), block.begin()));
    // The 100 values left arrive together with the end answer 1, the rest of the buffer keeps its
    // filler, and the file is closed without a call to stop.
    EXPECT_EQ(block[100], -7);
    EXPECT_FALSE(session->simulation().isOpen());
    block.assign(150, -9);
    EXPECT_EQ(session->simulation().copy(block.data(), 150), 1);
    EXPECT_EQ(block, std::vector<int16_t>(150, -9));
}

TEST_F(Simulation, StopClosesOrRereadsFromAWordAfterTheVersion)
{
    ASSERT_EQ(start(), HARLO_OK);
    // Here -1 closes the file; the later call with a position opens it again without another
    // start().
    EXPECT_EQ(session->simulation().stop(-1), HARLO_OK);
    EXPECT_FALSE(session->simulation().isOpen());
    std::vector<int16_t> block(4, 5);
    EXPECT_EQ(session->simulation().copy(block.data(), 4), 1);

    // 1310 words after the version record is where the samples begin.
    EXPECT_EQ(session->simulation().stop(1310), HARLO_OK);
    ASSERT_TRUE(session->simulation().isOpen());
    std::vector<int16_t> expected(8);
    generator->fill(expected, 0);
    block.resize(8);
    EXPECT_EQ(session->simulation().copy(block.data(), 8), 0);
    EXPECT_EQ(block, expected);
}

TEST_F(Simulation, MissingFileAnswersOneAndABrokenOneIsRefused)
{
    const std::string missing = (folder.path() / "absent.harlo_simu").string();
    // A missing file gives 1 and a damaged one an error code, so a caller can tell the two apart.
    EXPECT_EQ(session->simulation().start(missing.c_str(), version, setup, ini), 1);
    testing::cutFile(simuPath, 2000);
    EXPECT_EQ(start(), HARLO_E_BAD_FILE);
    EXPECT_FALSE(session->simulation().isOpen());
}

TEST_F(Simulation, EndOfTheSessionClosesTheSimulationFile)
{
    ASSERT_EQ(start(), HARLO_OK);
    ASSERT_EQ(open(harmonicsHeader()), HARLO_OK);
    EXPECT_TRUE(session->simulation().isOpen()) << "a new session leaves it open";
    EXPECT_EQ(session->terminate(), HARLO_OK);
    EXPECT_FALSE(session->simulation().isOpen());
}

// Flags and dumps live in the system folder, which the fixture points to a private directory. The
// session looks for the flags when it is opened, so a test creates them before open().
class Diagnostics : public SessionTest {
protected:
    std::filesystem::path systemFile(const std::string& name) const { return folder.path() / "system" / name; }
    // The stream is a temporary, so the file is written and closed by the end of the statement.
    void createFlag(const std::string& name) const { std::ofstream(systemFile(name)) << "RECORD RAW DATA\n"; }

    // Gives the numbers of the dump files present, in rising order whatever order they were made
    // in. The exists() call follows links, so a link counts when its target exists.
    std::vector<std::string> dumpFiles(const std::string& family) const
    {
        std::vector<std::string> names;
        for (int n = 0; n < 6; ++n)
            if (std::filesystem::exists(systemFile(family + std::to_string(n) + ".dat")))
                names.push_back(std::to_string(n));
        return names;
    }

    void openAndEnd(const FileHeader& header)
    {
        ASSERT_EQ(open(header), HARLO_OK);
        ASSERT_EQ(session->terminate(), HARLO_OK);
    }
};

TEST_F(Diagnostics, WithoutTheFlagNoDumpFileIsMade)
{
    openAndEnd(harmonicsHeader());
    EXPECT_TRUE(dumpFiles("volt_curr").empty());
    EXPECT_FALSE(session->state().dump.isOpen());
}

TEST_F(Diagnostics, DumpFilesTakeTurnsInTwoGroupsOfThree)
{
    createFlag("writedata.flag");
    // Entry i is what is left after i + 1 sessions. Completing one group clears the other: session
    // 6 makes file 5 and removes 0 to 2, session 9 makes file 2 and removes 3 to 5. That leaves a
    // free number for the next session.
    const std::vector<std::vector<std::string>> after = {
        {"0"}, {"0", "1"}, {"0", "1", "2"}, {"0", "1", "2", "3"}, {"0", "1", "2", "3", "4"},
        {"3", "4", "5"}, {"0", "3", "4", "5"}, {"0", "1", "3", "4", "5"}, {"0", "1", "2"},
    };
    // This index hides the fixture's session member inside the loop; openAndEnd still uses the
    // member.
    for (std::size_t session = 0; session < after.size(); ++session) {
        openAndEnd(harmonicsHeader());
        EXPECT_EQ(dumpFiles("volt_curr"), after[session]) << "session " << session + 1;
    }
    EXPECT_TRUE(dumpFiles("Flick_volt").empty());
}

TEST_F(Diagnostics, FlickerSessionDumpsIntoItsOwnFamily)
{
    createFlag("writedata.flag");
    openAndEnd(flickerHeader());
    EXPECT_EQ(dumpFiles("Flick_volt"), std::vector<std::string>{"0"});
    EXPECT_TRUE(dumpFiles("volt_curr").empty());
}

TEST_F(Diagnostics, PlantedLinkIsNeitherFollowedNorRemovedBeyondItself)
{
    createFlag("writedata.flag");
    const auto victim = folder.path() / "victim.txt";
    std::ofstream(victim) << "precious";
    std::filesystem::create_symlink(victim, systemFile("volt_curr0.dat"));
    openAndEnd(harmonicsHeader());
    // The link occupies number 0 and is listed because its target exists; the dump goes to number
    // 1 and the target keeps its text.
    EXPECT_EQ(dumpFiles("volt_curr"), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(testing::fileBytes(victim), "precious");
}

TEST_F(Diagnostics, AllSixTakenMeansNoDump)
{
    createFlag("writedata.flag");
    for (int n = 0; n < 6; ++n)
        std::ofstream(systemFile("volt_curr" + std::to_string(n) + ".dat")) << n;
    ASSERT_EQ(open(harmonicsHeader()), HARLO_OK);
    EXPECT_FALSE(session->state().dump.isOpen());
}

TEST_F(Diagnostics, FlickerLinesFlagIsSeenAtTheSessionStart)
{
    ASSERT_EQ(open(flickerHeader()), HARLO_OK);
    EXPECT_FALSE(session->state().flickerLinesEnabled);
    createFlag("flag.pf");
    // The flag is looked up again at this open, with no terminate() in between.
    ASSERT_EQ(open(flickerHeader()), HARLO_OK);
    EXPECT_TRUE(session->state().flickerLinesEnabled);
}

TEST(DumpFile, SampleLinesReadAsTheOldDumpsInAnyLocale)
{
    testing::TempFolder folder;
    testing::ScopedEnv system("HARLO_SYSTEM_DIR", folder.path().string());
    DumpFile dump;
    ASSERT_TRUE(dump.open(DumpFile::Family::VoltageCurrent));
    const int16_t samples[] = {12, -3, 0, 4};
    dump.writeSamples(phaseLabel(1, 'V'), 0.5f, samples);
    std::string line;
    // The last two arguments of appendFixed are width and decimals: 3.14159 is padded to nine
    // characters with two blanks, 42 to five with three, and width 0 adds none, which puts -0.50
    // right behind 42.
    appendFixed(line, 3.14159, 9, 5);
    appendInteger(line, 42, 5);
    appendFixed(line, -0.5, 0, 2);
    dump.write(line);
    dump.close();
    // The line break comes before the sample line, not after it, so text written next continues on
    // the same line. Phase index 1 is B.
    EXPECT_EQ(testing::fileBytes(folder.path() / "volt_curr0.dat"),
              "\nPhase B V\t0.500000 \t 12,-3,0,4  3.14159   42-0.50");
}

} // namespace
} // namespace harlo
