/*
 * Builds a session for each test from scripted parts: private folders, a clock the test can move
 * and fake analyses in place of real ones. A test opens the session with a synthetic header,
 * passes blocks through the same caller records, terminates the session and reads the data file
 * back. The clock and the block script are shared with both fakes, so a test steers the outcome of
 * a block by changing them before the call.
 */
#pragma once

#include "DataFile.h"
#include "FakeAnalysis.h"
#include "Session.h"
#include "SyntheticTest.h"
#include "TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace harlo::testing {

// A session with fake analyses in a private program and system folder, and
// the caller's records a test passes it block after block.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(folder.path() / "system");
        session = std::make_unique<Session>(&clock);
        auto fakeHarmonics = std::make_unique<FakeHarmonics>(script, clock);
        auto fakeFlicker = std::make_unique<FakeFlicker>(script, clock);
        // The session takes over ownership below, so plain pointers are taken first; they hold
        // good only while the session keeps these fakes.
        harmonics = fakeHarmonics.get();
        flicker = fakeFlicker.get();
        session->setHarmonicsAnalysis(std::move(fakeHarmonics));
        session->setFlickerAnalysis(std::move(fakeFlicker));
    }

    static FileHeader harmonicsHeader(float minutes = 0.2f)
    {
        sim::SyntheticTest test;
        test.durationMinutes = minutes; // 0.2 min: 60 windows of 0.2 s
        return sim::makeHeader(test);
    }

    static FileHeader flickerHeader(float minutes = 1.0f)
    {
        sim::SyntheticTest test;
        test.testCategory = HARLO_TEST_FLICKER;
        test.durationMinutes = minutes;
        return sim::makeHeader(test);
    }

    int32_t open(const FileHeader& header)
    {
        return session->initialise(header.version, header.setup, header.ini, &fn, oh);
    }

    int32_t harmonicsBlock(int32_t stamp = 0)
    {
        // Both fields are set for each block, because the session rewrites the time stamp relative
        // to its first block.
        input.samples = 6144;
        input.time_stamp = stamp;
        return session->harmonicsBlock(samples.data(), input, output, stats, waves, nullptr,
                                       static_cast<int32_t>(clock.tick), oh, of);
    }

    int32_t flickerBlock(int32_t stamp = 0)
    {
        input.samples = 10000;
        input.time_stamp = stamp;
        return session->flickerBlock(samples.data(), input, outputF, statsF, static_cast<int32_t>(clock.tick), of);
    }

    // Block numbers of the records in the data file, in file order.
    std::vector<int32_t> savedBlocks() const
    {
        DataFileReader reader;
        // ASSERT_EQ cannot be used in a method that returns a value.
        EXPECT_EQ(reader.open(dataPath), FileStatus::Ok);
        std::vector<int32_t> blocks;
        auto record = std::make_unique<FlickerRecord>();
        auto harmonicsRecord = std::make_unique<HarmonicsRecord>();
        if (reader.kind() == RecordKind::Flicker) {
            while (reader.read(*record) == ReadResult::Record)
                blocks.push_back(record->output.window_no
                                 + static_cast<int32_t>(reader.header().ini.misc[HARLO_MISC_SETTLE_BLOCKS]));
        } else {
            while (reader.read(*harmonicsRecord) == ReadResult::Record)
                blocks.push_back(harmonicsRecord->output.window_no);
        }
        return blocks;
    }

    // Declared first, because members below take their paths from it, and so destroyed last.
    TempFolder folder;
    ScopedEnv home{"HARLO_HOME", (folder.path() / "home").string()};
    ScopedEnv system{"HARLO_SYSTEM_DIR", (folder.path() / "system").string()};
    // The session is given the address of the clock, so clock and script stand before it and
    // outlive it.
    ScriptedClock clock;
    BlockScript script;
    std::unique_ptr<Session> session;
    FakeHarmonics* harmonics = nullptr;
    FakeFlicker* flicker = nullptr;

    std::string dataPath = (folder.path() / "HARLOL_H-000001.harlo_data").string();
    std::string rawPath = (folder.path() / "HARLOL_H-000001.harlo_wave").string();
    // Points into the two strings above; changing those strings later can leave these pointers
    // stale.
    harlo_fn fn{dataPath.c_str(), rawPath.c_str()};
    std::vector<int16_t> samples = std::vector<int16_t>(12000 * 12, 7);
    harlo_input input{};
    harlo_output output{};
    harlo_stats stats{};
    harlo_waves waves{};
    harlo_output_f outputF{};
    harlo_stats_f statsF{};
    harlo_harmonic_var oh{};
    harlo_flicker_var of{};
};

} // namespace harlo::testing
