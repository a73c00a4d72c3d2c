#include "ReplayLoops.h"
#include "RunFixture.h"
#include "ZarnlRunLibrary.h"
#include "harlo_zarnl_api.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace harlo::testing {
namespace {

struct StoredWindow {
    int16_t failureCode = 0;
    bool gap = false;
    int16_t eventFlag = 0;
};

// A replay of a stored test on fakes: the stored windows numbered from 1,
// five a second from 10:00:00.
struct Replay : RunFixture {
    EndOfTest end{run};
    TestStateMachine machine{run, end};
    ReplayLoops loops{run, machine};

    Replay()
    {
        replay();
        app.DisplayRate = 1;
        app.RecallType = 1;
        app.ini.f_nominal = 50.0f;
        app.ini.cycles_per_window = 10;
    }

    void store(const std::vector<StoredWindow>& windows, int32_t lastWindowNumber = -1)
    {
        for (std::size_t k = 0; k < windows.size(); ++k) {
            const int32_t number = (k + 1 == windows.size() && lastWindowNumber >= 0) ? lastWindowNumber
                                                                                     : int32_t(k + 1);
            const StoredWindow w = windows[k];
            fakes.storedRecords.push_back([number, w](AnalysisRecords& r) {
                r.waves.history.window = number;
                r.output.window_no = number;
                r.output_f.window_no = number;
                r.output_f.event_flag = w.eventFlag;
                // A flicker test's Pst closes every 600 one-second windows.
                r.output_f.phase[0].pst_rec.count = number / 600;
                r.stats.failure_code = w.failureCode;
                r.input.time_stamp = w.gap ? -200 * number : 200 * number;
                const int seconds = 36000 + (number - 1) / 5;
                r.input.hour = int16_t(seconds / 3600);
                r.input.minute = int16_t(seconds / 60 % 60);
                r.input.second = int16_t(seconds % 60);
            });
        }
    }
    void storeSteady(int count) { store(std::vector<StoredWindow>(std::size_t(count))); }

    void start()
    {
        machine.set_test_state("Started");
        fakes.calls.clear();
    }
    void play(bool flicker = false) { flicker ? loops.replay_flicker() : loops.replay_harmonics(); }
    int count(const std::string& call) const { return int(std::count(fakes.calls.begin(), fakes.calls.end(), call)); }
};

TEST(ReplayLoops, HarmonicsReplayRunsToTheEndOfTheFile)
{
    Replay r;
    r.app.setup.test_input.duration = 0.1f; // 6 s: 30 windows
    r.storeSteady(30);
    r.start();
    r.play();
    EXPECT_EQ(r.app.TestStatus, 6);
    // Every window, the final display, and the newest kept window that the
    // slider moves to at the end.
    EXPECT_EQ(r.count("display_data"), 32);
    EXPECT_EQ(r.count("display_plots"), 32);
    EXPECT_EQ(r.count("harlo_termination"), 1);
    EXPECT_EQ(r.count("save_test_summary End"), 0);
    EXPECT_EQ(r.count("save_harmonics_summary"), 1);
    EXPECT_FALSE(r.state.SessionOpen);
    EXPECT_TRUE(r.state.ReplayClosed);
    EXPECT_EQ(r.fakes.statusTexts.back(), "Test completed.");
    EXPECT_EQ(r.fakes.statusTexts[r.fakes.statusTexts.size() - 2], "Test replay started--Current window #30");
    EXPECT_EQ(r.run.window().ProgressBar.value, 100);
    EXPECT_EQ(r.run.window().lblProgress[0].Caption, "100.0");
    EXPECT_EQ(r.app.TestStartTime, std::chrono::seconds(36000));
    EXPECT_EQ(r.run.window().Display0[3].Caption[1], "10:00:00");
    EXPECT_EQ(r.state.TestEndTime, std::chrono::seconds(36005)); // clock time of the last record
    EXPECT_EQ(r.rings.RecallCount, 30);
    EXPECT_TRUE(r.run.window().Slider.Visible);
    EXPECT_EQ(r.run.window().Slider.Max, 30);
}

// A stored test cut off inside a record (by a crash or a full disk) is
// replayed up to its last whole window, and its end status says that the
// file ends early; a file that cannot be read to its end says so too.
TEST(ReplayLoops, TheEndStatusSaysWhenTheFileEndsEarly)
{
    struct Case {
        int32_t end;
        std::string note; // after the ending's own texts
    };
    const Case cases[] = {
        {1, ""},
        {HARLO_E_FILE_ENDS_EARLY, "The data file ends early: its last window was cut short and is left out."},
        {HARLO_E_BAD_FILE, "The data file could not be read to its end."},
    };
    for (bool flicker : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.end) + (flicker ? " flicker" : " harmonics"));
            Replay r;
            if (flicker)
                r.useFlickerWindow();
            r.app.setup.test_input.duration = 0.1f;
            r.storeSteady(12);
            r.fakes.replayEnd = c.end;
            r.start();
            r.play(flicker);
            EXPECT_EQ(r.app.TestStatus, 6);
            EXPECT_EQ(r.rings.RecallCount, 12) << "every whole window is replayed";
            const std::string status = r.fakes.panelText[1];
            EXPECT_TRUE(status.starts_with("Test completed.")) << status;
            if (c.note.empty()) {
                EXPECT_EQ(status.find("data file"), std::string::npos) << status;
            } else {
                EXPECT_TRUE(status.ends_with(". " + c.note)) << status;
            }
        }
    }
}

TEST(ReplayLoops, ProgressFollowsTheStoredWindowLength)
{
    for (auto [frequency, cycles, windows, percentAtHalf] :
         {std::tuple{50.0f, int16_t(10), 60, "50.0"}, std::tuple{50.0f, int16_t(16), 38, "50.7"},
          std::tuple{400.0f, int16_t(20), 240, "50.0"}}) {
        Replay r;
        r.app.ini.f_nominal = frequency;
        r.app.ini.cycles_per_window = cycles;
        r.app.setup.test_input.duration = 0.2f;
        r.storeSteady(windows / 2 + 1);
        r.start();
        r.fakes.onPump = [&] {
            if (r.records->waves.history.window == (windows + 1) / 2) {
                EXPECT_EQ(r.run.window().lblProgress[0].Caption, percentAtHalf) << cycles;
                r.fakes.onPump = nullptr;
            }
        };
        r.play();
        EXPECT_EQ(r.fakes.onPump, nullptr) << cycles;
    }
}

TEST(ReplayLoops, RecallTypeChoosesTheWindowsKept)
{
    std::vector<StoredWindow> windows;
    for (int16_t code : {0, 1, 2, 3, 0, 1, 2, 3})
        windows.push_back({code});
    for (auto [recallType, kept] : {std::pair{1, 8}, std::pair{2, 6}, std::pair{3, 4}, std::pair{4, 4},
                                    std::pair{0, 0}, std::pair{5, 0}}) {
        Replay r;
        r.app.RecallType = recallType;
        r.store(windows);
        r.start();
        r.play();
        // The last window (code 3) is kept already, or nothing is kept at all:
        // the end adds none.
        EXPECT_EQ(r.rings.RecallCount, kept) << recallType;
    }
}

TEST(ReplayLoops, DisplayRateAndTheFinalDisplay)
{
    struct Case {
        bool flicker;
        int16_t displayRate;
        int32_t lastWindowNumber; // -1: numbered on
        int displays;
    };
    // Displayed windows, the final display, and the newest kept window that
    // the slider moves to at the end when windows are numbered.
    for (const Case& c : {Case{false, -99, -1, 1 + 1}, Case{false, 5, -1, 2 + 1 + 1}, Case{false, -99, 0, 0},
                          Case{true, -99, 0, 1}, Case{true, 4, -1, 3 + 1 + 1}}) {
        Replay r;
        if (c.flicker)
            r.useFlickerWindow();
        r.app.DisplayRate = c.displayRate;
        r.store(std::vector<StoredWindow>(12), c.lastWindowNumber);
        r.start();
        r.play(c.flicker);
        EXPECT_EQ(r.count(c.flicker ? "display_flicker_data" : "display_data"), c.displays)
            << c.flicker << " " << c.displayRate << " " << c.lastWindowNumber;
        EXPECT_EQ(r.count(c.flicker ? "display_flicker_plots" : "display_plots"), c.displays);
        EXPECT_GE(r.pump.pumps, 12); // events run after every window
    }
}

TEST(ReplayLoops, ReplayDelayPacesOnlyDisplayedWindows)
{
    for (auto [delay, displayRate, minimumMs] :
         {std::tuple{int16_t(200), int16_t(1), 10 * 200}, std::tuple{int16_t(200), int16_t(5), 2 * 200},
          std::tuple{int16_t(0), int16_t(1), 10}}) {
        Replay r;
        r.app.ReplayDelay = delay;
        r.app.DisplayRate = displayRate;
        r.storeSteady(10);
        r.start();
        const uint32_t start = r.clock.tickCount();
        r.play();
        const uint32_t passed = Clock::elapsed(start, r.clock.tickCount());
        EXPECT_GE(passed, uint32_t(minimumMs)) << delay << " " << displayRate;
        EXPECT_LT(passed, uint32_t(minimumMs + 10 * 20)) << delay << " " << displayRate;
    }
}

TEST(ReplayLoops, GapsAreListedAndClassDIsShown)
{
    Replay r;
    std::vector<StoredWindow> windows(9);
    windows[6].gap = true;
    r.store(windows);
    r.app.NoWaveshapeLimit = true; // the Class D check is on
    r.app.setup.window_cycles = 16;
    r.start();
    r.play();
    EXPECT_EQ(r.fakes.monitorLines, (std::vector<std::string>{"Gapped before 7"}));
    EXPECT_EQ(r.count("show_class"), 9);
    EXPECT_TRUE(r.fakes.panelVisible[2]);
}

TEST(ReplayLoops, PauseAndContinueGiveTheSameResult)
{
    Replay plain;
    plain.storeSteady(40);
    plain.start();
    plain.play();

    Replay paused;
    paused.storeSteady(40);
    paused.start();
    paused.fakes.onPump = [&] {
        if (paused.records->waves.history.window == 17 && paused.app.TestStatus == 5)
            paused.machine.set_test_state("Paused");
    };
    paused.play();
    EXPECT_EQ(paused.app.TestStatus, 8);
    EXPECT_EQ(paused.records->waves.history.window, 17);
    EXPECT_TRUE(paused.state.SessionOpen);
    EXPECT_EQ(paused.count("harlo_termination"), 0);
    EXPECT_EQ(paused.count("save_harmonics_summary"), 1); // the tables hold the partial results
    EXPECT_TRUE(paused.run.window().cmdGraphics[ContinueButton].Visible);

    paused.fakes.onPump = nullptr;
    paused.machine.set_test_state("Continued");
    EXPECT_TRUE(paused.run.window().replay_timer.Enabled);
    paused.play();
    EXPECT_EQ(paused.app.TestStatus, 6);
    EXPECT_EQ(paused.records->waves.history.window, plain.records->waves.history.window);
    EXPECT_EQ(paused.rings.RecallCount, plain.rings.RecallCount);
    EXPECT_EQ(paused.count("harlo_termination"), 1);
    // The slider moved to the newest kept window at the pause as well.
    EXPECT_EQ(paused.count("display_data"), plain.count("display_data") + 1);
    EXPECT_EQ(paused.fakes.replayed, plain.fakes.replayed);
}

TEST(ReplayLoops, FlickerReplayKeepsEveryTenMinutesAndEvents)
{
    Replay r;
    r.useFlickerWindow();
    r.app.RecallType = 2;
    r.app.setup.test_input.duration = 20.0f;
    r.app.ini.f_nominal = 50.0f;
    r.app.ini.cycles_per_window = 50; // one-second windows
    std::vector<StoredWindow> windows(1250);
    windows[99].eventFlag = 1;
    r.store(windows);
    r.app.DisplayRate = -99;
    r.start();
    r.play(true);
    // Windows 100 (event), 600 and 1200, then the last at the end.
    EXPECT_EQ(r.rings.RecallCount, 4);
    EXPECT_EQ(r.rings.newestKeptWindow(false), 1250);
    EXPECT_EQ(r.fakes.statusTexts[r.fakes.statusTexts.size() - 2], "Test replay started--Current window #1250");
    EXPECT_EQ(r.run.window().lblProgress[0].Caption, "100.0");
    EXPECT_EQ(r.app.TestStartTime, std::chrono::seconds(36000));
    EXPECT_EQ(r.count("save_flicker_summary"), 1);
}

// A flicker file keeps blocks of the settling, numbered up from below zero:
// the replay says it is settling and for how long, as the live test did,
// then counts the windows. The file's settings give its blocks' length: one
// second (10000 samples at 10000 a second), although they name the 10
// cycles of the 0.2 s chosen.
TEST(ReplayLoops, FlickerReplaySaysItIsSettlingBeforeTheFirstWindow)
{
    Replay r;
    r.useFlickerWindow();
    r.app.setup.test_input.duration = 0.1f;
    r.app.ini.sample_rate = 10000.0f;
    r.app.ini.window_samples = 10000.0f;
    for (const int32_t number : {-2, -1, 0, 1, 2})
        r.fakes.storedRecords.push_back([number](AnalysisRecords& records) { records.output_f.window_no = number; });
    r.start();
    r.play(true);
    const std::vector<std::string> expected = {"Test replay started--Settling--first window in 3 s",
                                               "Test replay started--Settling--first window in 2 s",
                                               "Test replay started--Settling--first window in 1 s",
                                               "Test replay started--Current window #1",
                                               "Test replay started--Current window #2"};
    const std::vector<std::string>& shown = r.fakes.statusTexts;
    const auto first = std::find(shown.begin(), shown.end(), expected.front());
    ASSERT_GE(shown.end() - first, std::ptrdiff_t(expected.size())) << "the settling is not shown";
    EXPECT_EQ(std::vector<std::string>(first, first + std::ptrdiff_t(expected.size())), expected);
}

// On the analysis library itself: a replay whose file is not open ends at
// once, and its session is closed once.
TEST(ReplayLoops, ReplayWithoutAnOpenFileEndsAtOnce)
{
    RunFixture f;
    f.replay();
    ZarnlRunLibrary library(f.app);
    RunContext run{f.app,   f.setupState, f.state, &f.harmonicsWindow, f.fakes, f.fakes, f.fakes,
                   f.fakes, f.fakes,      library, f.fakes,            f.fakes, f.clock, f.pump};
    EndOfTest end(run);
    TestStateMachine machine(run, end);
    ReplayLoops loops(run, machine);
    machine.set_test_state("Started");
    loops.replay_harmonics();
    EXPECT_EQ(f.app.TestStatus, 6);
    EXPECT_FALSE(f.state.SessionOpen);
    EXPECT_EQ(f.fakes.count("display_data"), 0);
    EXPECT_EQ(f.fakes.statusTexts.back(), "Test completed.");
}

} // namespace
} // namespace harlo::testing
