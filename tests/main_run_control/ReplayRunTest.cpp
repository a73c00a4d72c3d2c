// A stored harmonics test, recorded by the analysis library itself from a
// synthesised signal, replayed through the test run: the state machine, the
// replay loop and the end of the test on the real library.

#include "IecHarmonicLimits.h"
#include "ReplayLoops.h"
#include "RunFixture.h"
#include "SampleGenerator.h"
#include "ScanLayout.h"
#include "SignalSynthesiser.h"
#include "SyntheticTest.h"
#include "ZarnlRunLibrary.h"
#include "harlo_zarnl_api.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace harlo::testing {
namespace {

// 230 V; 4.0 A fundamental with 1.0 A of the 3rd and 0.5 A of the 5th
// harmonic: an RMS current of sqrt(4.0^2 + 1.0^2 + 0.5^2) A.
sim::SignalContent steadyLoad()
{
    sim::SignalContent content;
    content.frequencyHz = 50.0;
    sim::PhaseSignal phase;
    phase.voltage.rms = 230.0;
    phase.current.rms = 4.0;
    phase.current.harmonics = {{3, 1.0, 0.0}, {5, 0.5, 0.0}};
    content.phases.push_back(phase);
    return content;
}

// Harmonics add to the RMS as squares: sqrt(17.25) is about 4.153, which the output line checked
// below prints as 4.15.
const double ExpectedRms = std::sqrt(16.0 + 1.0 + 0.25);

// Records a test of `windows` windows into the data file.
void recordTest(const FileHeader& header, const std::string& dataFile, int windows)
{
    // The library is given a local copy, so the caller's header stays as built whatever the call
    // does to the settings.
    FileHeader h = header;
    const std::string rawFile = dataFile + ".raw";
    // This holds pointers into both strings, which live until after harlo_termination.
    const harlo_fn fn{dataFile.c_str(), rawFile.c_str()};
    harlo_harmonic_var oh{};
    harlo_flicker_var of{};
    // A failed ASSERT leaves only this function; the caller carries on.
    ASSERT_EQ(::harlo_initialization(&h.version, &h.setup, &h.ini, &fn, &oh, &of), 0);

    const sim::SignalSynthesiser synthesiser(steadyLoad(), h.ini.sample_rate);
    const sim::SampleGenerator generator(synthesiser, sim::harmonicsScanLayout(h.ini, h.setup.cur_chan,
                                                                               h.setup.window_cycles));
    const auto scans = int32_t(h.ini.window_samples);
    // One sample longer than a window needs; the span given to the generator leaves the extra one
    // out.
    std::vector<int16_t> block(std::size_t(scans) * generator.channels() + 1);
    auto records = std::make_unique<AnalysisRecords>();
    SystemClock clock;
    for (int w = 0; w < windows; ++w) {
        // The start scan grows by a whole window each time, so the signal runs on without a phase
        // jump between blocks. It is widened to 64 bits before multiplying.
        generator.fill(std::span<int16_t>(block.data(), std::size_t(scans) * generator.channels()),
                       int64_t(w) * scans);
        harlo_input& input = records->input;
        input.samples = scans;
        input.time_stamp = int32_t(clock.tickCount());
        // Five windows share each clock second, so the last of 150, w = 149, is stamped 9:00:29.
        const int seconds = 9 * 3600 + w / 5;
        input.hour = int16_t(seconds / 3600);
        input.minute = int16_t(seconds / 60 % 60);
        input.second = int16_t(seconds % 60);
        const int32_t result =
            ::harlo_harm0(block.data(), &input, &records->output, &records->stats, &records->waves,
                          records->TrendHistory.data(), int32_t(clock.tickCount()) + 60000, &oh, &of);
        ASSERT_EQ(result, 1) << "window " << w;
    }
    // The recording session is ended here, before open() starts a replay of the same file.
    ASSERT_EQ(::harlo_termination(), 0);
}

// Records a test with the real library on construction, then offers the objects to replay it. The
// members are built in order and each takes references to earlier ones, so library, replayRun,
// end, machine and loops must stay in this sequence. They work on replayRun, not on the base
// fixture's own run, whose library is a fake.
struct ReplayRun : RunFixture {
    ZarnlRunLibrary library{app};
    // The fakes stand for everything but the library.
    RunContext replayRun{app,   setupState, state,   &harmonicsWindow, fakes, fakes, fakes,
                         fakes, fakes,      library, fakes,            fakes, clock, pump};
    EndOfTest end{replayRun};
    TestStateMachine machine{replayRun, end};
    ReplayLoops loops{replayRun, machine};
    std::string dataFile = (folder.path() / "HARLOL_H-000041.harlo_data").string();

    ReplayRun()
    {
        sim::SyntheticTest test;
        // Half a minute at five windows a second is the 150 windows recorded below.
        test.durationMinutes = 0.5f;
        FileHeader header = sim::makeHeader(test);
        // steady_limits is indexed by the harmonic order itself, unlike harmonic_stats, where the
        // 3rd harmonic is entry 2.
        for (int order = 2; order <= 40; ++order)
            header.ini.steady_limits[order] = float(iec::classALimit(order));
        recordTest(header, dataFile, 150);
        // The fixture switches to replay only after the recording is finished.
        replay();
        app.Interactive = false;
        app.DisplayRate = -99;
        app.RecallType = 1;
        // More room than the 150 recorded windows need, so the ring does not wrap.
        app.RecallSize = 500;
        app.CurrentTestNum = 41;
    }

    // Must run before the replay loop. The file names are set first because harlo_ini_replay reads
    // them, and the state machine then goes through Ini to Started, which leaves the test status
    // at 5.
    void open()
    {
        app.setFileNames(dataFile, dataFile + ".raw");
        ASSERT_EQ(::harlo_ini_replay(&app.version, &app.setup, &app.ini, &app.fileNames, &app.harmonicVar,
                                     &app.flickerVar),
                  0);
        machine.set_test_state("Ini");
        machine.set_test_state("Started");
    }
};


// Reads the number after the given count of tabs; 0 is the text before the first one. The line
// must hold at least that many tabs, and the field must start with a number or std::stod throws. A
// last field without a closing tab runs to the end of the line.
double valueAt(const std::string& line, std::size_t tab)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < tab; ++i)
        start = line.find('\t', start) + 1;
    return std::stod(line.substr(start, line.find('\t', start) - start));
}

TEST(ReplayRun, ReevaluatesTheStoredTestToItsEnd)
{
    ReplayRun r;
    r.open();
    EXPECT_EQ(r.app.TestStatus, 5);
    r.loops.replay_harmonics();

    EXPECT_EQ(r.app.TestStatus, 6);
    EXPECT_FALSE(r.state.SessionOpen);
    EXPECT_TRUE(r.state.ReplayClosed);
    const harlo_stats_phase& phase = r.records->stats.phase[0];
    EXPECT_NEAR(phase.values.frequency, 50.0, 0.01);
    EXPECT_NEAR(phase.values.v_rms, 230.0, 0.5);
    EXPECT_NEAR(phase.values.i_rms, ExpectedRms, 0.005 * ExpectedRms);
    EXPECT_NEAR(phase.value_stats[3].mean, ExpectedRms, 0.005 * ExpectedRms);
    // The index is the order minus one, so 2 and 4 are the 3rd and 5th harmonics, 1.0 A and 0.5 A.
    EXPECT_NEAR(phase.harmonic_stats[2].mean, 1.0, 0.005);
    EXPECT_NEAR(phase.harmonic_stats[4].mean, 0.5, 0.005);
    EXPECT_EQ(r.state.OverallResult, 0);
    // The end time is the clock time of the last record replayed: five
    // windows a second from 9:00:00.
    const int32_t last = r.records->waves.history.window;
    // Windows count from 1, hence last - 1 in the end time; window 12, for example, would give 11
    // / 5 = 2, so 9:00:02.
    EXPECT_GT(last, 1);
    EXPECT_EQ(r.state.TestEndTime, std::chrono::seconds(9 * 3600 + (last - 1) / 5));
    EXPECT_EQ(r.fakes.count("save_test_summary End"), 0);

    const std::string line = r.outputDat();
    ASSERT_EQ(line.substr(0, 32), " 1 " + std::string(11, ' ') + "50.00" + std::string(9, ' ') + "4.15");
    EXPECT_NEAR(valueAt(line, 3), 1.0, 0.005); // the 3rd harmonic's slot
    EXPECT_NEAR(valueAt(line, 5), 0.5, 0.005); // the 5th's
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 41);
    EXPECT_EQ(line.substr(line.size() - 3), "\t\r\n");
}

TEST(ReplayRun, PauseAndContinueGiveTheSameResult)
{
    // The uninterrupted result is copied out here so that it outlives its fixture. The inner scope
    // destroys that fixture before the second is built, so the two do not use the library at the
    // same time.
    auto plain = std::make_unique<harlo_stats_phase>();
    int32_t plainWindows = 0;
    {
        ReplayRun r;
        r.open();
        r.loops.replay_harmonics();
        *plain = r.records->stats.phase[0];
        plainWindows = r.records->waves.history.window;
    }
    ReplayRun r;
    r.open();
    int32_t pausedAt = 0;
    r.fakes.onPump = [&] {
        // The hook stays installed after the pause, so pausedAt also keeps the continued replay
        // from pausing again.
        if (pausedAt == 0 && r.records->waves.history.window >= 5) {
            pausedAt = r.records->waves.history.window;
            r.machine.set_test_state("Paused");
        }
    };
    r.loops.replay_harmonics();
    ASSERT_GT(pausedAt, 0);
    EXPECT_EQ(r.app.TestStatus, 8);
    EXPECT_TRUE(r.state.SessionOpen);
    // Proves that the pause came before the end; otherwise the comparison below would say nothing
    // about continuing.
    EXPECT_LT(pausedAt, plainWindows);

    r.machine.set_test_state("Continued");
    r.loops.replay_harmonics();
    EXPECT_EQ(r.app.TestStatus, 6);
    EXPECT_EQ(r.records->waves.history.window, plainWindows);
    // The statistics must agree byte for byte, not just closely: a window skipped, repeated or
    // accumulated afresh after the pause would show here.
    EXPECT_EQ(std::memcmp(&r.records->stats.phase[0], plain.get(), sizeof(harlo_stats_phase)), 0);
}

} // namespace
} // namespace harlo::testing
