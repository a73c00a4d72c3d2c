/*
 * Checks what compute does with one block of samples: it has the library analyse the block, then
 * refreshes the display and status bar, updates the Class D panel, keeps windows for recall, or
 * stops the test. The fake library's callbacks set the result, the window number and the time
 * taken, and the tests read the outcome from the fake host, the run state and the recorded
 * messages. Counts, notes and the Class A latch last from one block to the next, so tests with
 * several cases reset them by hand or compare with the value before.
 */
#include "RunFixture.h"

#include "AcquisitionParameters.h"
#include "CardFamily.h"

#include <array>
#include <stdexcept>

namespace harlo {
namespace {

using harlo::testing::RunFixture;

class ComputeTest : public RunFixture {
protected:
    ComputeTest()
    {
        // The library takes 7 ms per block and counts its windows.
        library.onHarm0 = [this](harlo_output&, harlo_stats&, harlo_waves& waves) {
            // Moves the virtual clock during the analysis. run.DllTime is expected to be these 7
            // ms, and block() adds the same 7 to the due time, so the three must stay equal.
            clock.advance(7);
            ++waves.history.window;
            return harm0Result;
        };
        library.onFlicker = [this](harlo_output_f& output, harlo_stats_f&) {
            clock.advance(7);
            ++output.window_no;
            return flickerResult;
        };
    }

    // One block whose analysis ends `spareMs` before the next block is due.
    int32_t block(int32_t spareMs, int64_t blockCounter = 1)
    {
        // With the tick at 1000 and 50 ms to spare the next block is due at 1057; the analysis
        // ends at 1007 and leaves 50. The sum is made in unsigned 32-bit arithmetic, where a
        // negative spare or a wrapped counter still gives the right difference.
        const int32_t nextTick = static_cast<int32_t>(clock.tickCount() + 7 + uint32_t(spareMs));
        return process.compute(sample, nextTick, blockCounter);
    }

    int16_t sample[4] = {11, 12, 13, 14};
    // The callbacks read this member at each call, so a test can change the result between two
    // blocks.
    int32_t harm0Result = 1;
    int32_t flickerResult = 1;
};

TEST_F(ComputeTest, TheDisplayIsRefreshedWithTimeToSpareOrAtTheSteadyStateDisplayRate)
{
    struct Case {
        int16_t testCategory;
        int16_t displayRate;
        int64_t blockCounter;
        int32_t spareMs;
        bool displayed;
    };
    // A refresh needs more than 50 ms to spare: 51 is enough, 50 is not. In a steady-state test a
    // block whose number is a multiple of the display rate is shown as well, even when late: at
    // rate 5 block 10 but not 7, at rate -99 block 198 but not 100. Rate 0 selects no block by
    // number, and the rate does not help the other categories, as block 7 at rate 1 shows.
    const Case cases[] = {
        {HARLO_TEST_STEADY_HARMONICS, 1, 7, -200, true}, // behind, but every block
        {HARLO_TEST_HARMONICS, 1, 7, -200, false},
        {HARLO_TEST_HARMONICS, 1, 7, 51, true},
        {HARLO_TEST_HARMONICS, 1, 7, 50, false},
        {HARLO_TEST_STEADY_HARMONICS, 5, 7, 0, false},
        {HARLO_TEST_STEADY_HARMONICS, 5, 10, 0, true},
        {HARLO_TEST_STEADY_HARMONICS, -99, 198, 0, true},
        {HARLO_TEST_STEADY_HARMONICS, -99, 100, 0, false},
        {HARLO_TEST_STEADY_HARMONICS, -99, 100, 60, true},
        {HARLO_TEST_STEADY_HARMONICS, 0, 100, 0, false},
        {HARLO_TEST_FLICKER, 1, 5, 0, false},
        {HARLO_TEST_FLICKER, 1, 5, 51, true},
    };
    for (const Case& c : cases) {
        app.setup.test_cat = c.testCategory;
        app.DisplayRate = c.displayRate;
        host.displays.clear();
        host.monitor.clear();
        // A marker that no display in this test would produce, so that it can be seen whether the
        // block wrote the value.
        run.DisplayTime = 99;
        EXPECT_EQ(block(c.spareMs, c.blockCounter), 1);

        const bool flicker = c.testCategory == HARLO_TEST_FLICKER;
        const std::vector<std::string> refresh =
            flicker ? std::vector<std::string>{"display_flicker_data", "display_flicker_plots"}
                    : std::vector<std::string>{"display_data", "display_plots"};
        SCOPED_TRACE("category " + std::to_string(c.testCategory) + " rate " + std::to_string(c.displayRate) +
                     " block " + std::to_string(c.blockCounter) + " spare " + std::to_string(c.spareMs));
        EXPECT_EQ(host.displays, c.displayed ? refresh : std::vector<std::string>{});
        EXPECT_EQ(run.DllTime, 7);
        if (c.displayed) {
            // Entries 2 and 3 are the analysis time and the display time. The second is 0 because
            // the virtual clock stands still while the fake host displays.
            EXPECT_EQ(host.monitor[2], "7");
            EXPECT_EQ(host.monitor[3], "0");
        } else {
            EXPECT_TRUE(host.monitor.empty());
            EXPECT_EQ(run.DisplayTime, flicker ? 99 : 0) << "a flicker block keeps the last display time";
        }
    }
}

TEST_F(ComputeTest, TheTimeToSpareIsMeasuredAcrossTheWrapOfTheTick)
{
    // 256 ms before the 32-bit counter wraps. The block is due at 0xFFFFFF00 + 307, which wraps to
    // 51; the analysis ends at 0xFFFFFF07, and the difference modulo 2^32 is again 300. Subtracted
    // in a wider type, the block would look long overdue.
    clock.setTick(0xFFFFFF00u);
    app.setup.test_cat = HARLO_TEST_HARMONICS;
    block(300); // due after the counter wrapped
    EXPECT_EQ(host.displays.size(), 2u);
}

TEST_F(ComputeTest, TheStatusBarShowsTheWindowOfTheRun)
{
    app.TestStatus = 5;
    block(0);
    EXPECT_EQ(host.panels[1], "Test started--Current window #1");
    app.TestStatus = 2;
    block(0);
    EXPECT_EQ(host.panels[1], "Getting fixed values--Current window #2");
    // TestStatus is still 2, so the wording for fixed values belongs to the harmonics categories.
    // The number now comes from the flicker record: 40, counted on to 41.
    app.setup.test_cat = HARLO_TEST_FLICKER;
    records.output_f.window_no = 40;
    block(0);
    EXPECT_EQ(host.panels[1], "Test started--Current window #41");
}

// Windows over range are counted among those the test judges, by the
// status bar and by the note alike: not the settling windows before them,
// nor a block handed back late, whose window the next block takes again.
TEST_F(ComputeTest, TheWindowsOverRangeAreCountedAmongThoseTheTestJudges)
{
    struct Block {
        int32_t window;
        int32_t result;
        const char* status;
    };
    // Window 2 comes twice: first in a block handed back late with result 0, which adds nothing,
    // then in the block that takes it again and counts. Windows -1 and 0 are settling ones, so the
    // total is 3, from windows 1, 2 and 3.
    const Block blocks[] = {
        {-1, 1, "Test started--Current window #-1"},
        {0, 1, "Test started--Current window #0"},
        {1, 1, "Test started--Current window #1 (current over range in 1 windows)"},
        {2, 0, "Test started--Current window #2 (current over range in 1 windows)"},
        {2, 1, "Test started--Current window #2 (current over range in 2 windows)"},
        {3, 1, "Test started--Current window #3 (current over range in 3 windows)"},
    };
    // The callback captures this pointer by reference, so moving it in the loop below also moves
    // what the library reports.
    const Block* now = blocks;
    library.onHarm0 = [&](harlo_output& output, harlo_stats&, harlo_waves& waves) {
        clock.advance(7);
        // Every block reports over range. Whether it is counted therefore depends on its number
        // and its result alone.
        output.phase_values[0].current_over_range = 1.0f;
        output.phase_values[0].current_range_peak = 48.0f;
        output.phase_values[0].current_range = 3.0f;
        waves.history.window = now->window;
        return now->result;
    };
    for (; now != std::end(blocks); ++now) {
        EXPECT_EQ(block(0), now->result);
        EXPECT_EQ(host.panels[1], now->status);
    }
    // The note quotes the 48 A peak, not the range of 3.
    EXPECT_EQ(run.OverRange.note(true), "Current over range in 3 of 3 windows of phase A: the current went beyond "
                                        "the card's highest range (48 A peak).");
}

// The sample rate and samples of a flicker test's block as the card's
// acquisition works them out, which the session's settings carry.
harlo_ini flickerSettings(int32_t family, int16_t freq, int16_t loadType, int16_t cyclePerBuff)
{
    // Runs the program's own calculation instead of writing rates by hand, so the seconds expected
    // below follow what the acquisition would really set.
    AcquisitionInputs in;
    in.setup.test_cat = HARLO_TEST_FLICKER;
    in.setup.freq = freq;
    in.setup.load_type = loadType;
    in.setup.cycle_per_buff = cyclePerBuff;
    in.setup.duration = 10.0f;
    in.cardCode = family;
    in.baseFreq = 20000000;
    for (int n = 0; n < 12; ++n)
        in.channelAssignment[n] = static_cast<int16_t>(n);
    in.daqmxDevice = "Dev1";
    const AcquisitionParameters p = computeAcquisitionParameters(in);
    // Zeroed, so the sample rate and the window's samples are the only settings the status bar can
    // find here. The length of a block is the second divided by the first.
    harlo_ini ini {};
    ini.sample_rate = p.SampleRate;
    ini.window_samples = static_cast<float>(p.SamplesPerWindow);
    return ini;
}

// While the flickermeter settles the library numbers its blocks up from
// below zero: the status bar says the test is settling and how long it still
// takes, the blocks to come times the length of a block, instead of a
// negative window number. Every block the cards deliver for flicker lasts one
// second, the NI-DAQmx card's too when 0.2 s is chosen (it samples one
// second whatever the choice); a block of another length counts as long as
// it lasts.
TEST_F(ComputeTest, TheStatusBarSaysAFlickerTestIsSettlingAndForHowManySeconds)
{
    // 2000 samples at 10000 a second make a block of 0.2 s.
    harlo_ini fifthOfASecond {};
    fifthOfASecond.sample_rate = 10000.0f;
    fifthOfASecond.window_samples = 2000.0f;
    const harlo_ini daqmx = flickerSettings(DaqmxCard, 0, 0, 1);
    const harlo_ini daqmxFifthChosen = flickerSettings(DaqmxCard, 0, 0, 2);
    const harlo_ini niDaq60HzThreePhase = flickerSettings(NiDaqCard, 1, 2, 1);
    // Rate and samples are both 0, so no length can be worked out from them, and the bar counts
    // blocks instead of seconds.
    const harlo_ini noBlockLength {};
    // The blocks still to come are 1 minus the window number: at -46 that is 47 blocks, or 47 s at
    // one second each. With blocks of 0.2 s, -4 gives 5 * 0.2 = 1 s and -1 gives 0.4 s. Without a
    // length, -2 gives "3 blocks" and 0 the singular "1 block". From window 1 on the number itself
    // is shown.
    struct Case {
        const char* what;
        // A reference to one of the records above, which live until the test ends.
        const harlo_ini& ini;
        int32_t windowNumber;
        const char* shown;
    } cases[] = {
        {"NI-DAQmx, 50 Hz", daqmx, -46, "Test started--Settling--first window in 47 s"},
        {"NI-DAQmx, 50 Hz", daqmx, 0, "Test started--Settling--first window in 1 s"},
        {"NI-DAQmx, 50 Hz", daqmx, 1, "Test started--Current window #1"},
        {"NI-DAQmx, 0.2 s chosen", daqmxFifthChosen, -4, "Test started--Settling--first window in 5 s"},
        {"NI-DAQ, 60 Hz, three phases", niDaq60HzThreePhase, -9, "Test started--Settling--first window in 10 s"},
        {"blocks of 0.2 s", fifthOfASecond, -4, "Test started--Settling--first window in 1 s"},
        {"blocks of 0.2 s", fifthOfASecond, -1, "Test started--Settling--first window in 0.4 s"},
        {"blocks of 0.2 s", fifthOfASecond, 0, "Test started--Settling--first window in 0.2 s"},
        {"settings without a block length", noBlockLength, -2, "Test started--Settling--first window in 3 blocks"},
        {"settings without a block length", noBlockLength, 0, "Test started--Settling--first window in 1 block"},
    };
    app.TestStatus = 5;
    app.setup.test_cat = HARLO_TEST_FLICKER;
    for (const Case& c : cases) {
        app.ini = c.ini;
        records.output_f.window_no = c.windowNumber - 1; // the block's analysis counts it on
        block(0);
        EXPECT_EQ(host.panels[1], c.shown) << c.what << ", window " << c.windowNumber;
    }
}

TEST_F(ComputeTest, RawRecordingShowsTheRecordedBlocksAndNothingElse)
{
    app.setup.save_code = 4;
    // This and the next two lines set up a current of 30 A and a failed window. Outside raw
    // recording they would stop the test and keep the window for recall.
    app.defaults.Over16A = 1;
    records.stats.phase[0].values.i_rms = 30.0f;
    records.stats.failure_code = 3;
    // In raw recording the library's result is the number shown. The fake's own window counter
    // would have given 1.
    harm0Result = 12;
    EXPECT_EQ(block(500), 12);
    EXPECT_EQ(host.panels[1], "Wave saving started--Current window #12");
    EXPECT_TRUE(host.displays.empty());
    EXPECT_EQ(run.recall.RecallCount, 0);
    EXPECT_TRUE(host.panelVisible.empty());
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(ComputeTest, ABlockWithoutSignalIsHandedBackUntouched)
{
    // The block has 500 ms to spare, so a display would be due if the result did not hold it back.
    harm0Result = -1;
    EXPECT_EQ(block(500), -1);
    EXPECT_TRUE(host.statusTexts.empty());
    EXPECT_TRUE(host.displays.empty());
    EXPECT_TRUE(run.DataNotKept.empty()) << "no signal is no lost data";
    EXPECT_TRUE(states.empty());
    // The analysis took 7 ms here too, but the block is given up before its time is noted.
    EXPECT_EQ(run.DllTime, 0);
}

// A block the library could not store (a full disk) or take ends the test
// as aborted, with why noted for the end of the test; no display, no
// recall, and the file the library could not write named.
TEST_F(ComputeTest, ALibraryErrorStopsTheTestAndNotesThatItsDataWasNotKept)
{
    // Needed for the messages: a failed write is reported with the name of the file that was being
    // written.
    app.setFileNames("/lab/data_files/HARLOL_H-000041.harlo_data", "/lab/wave_files/HARLOL_H-000041.harlo_wave");
    struct Case {
        int16_t testCategory;
        int16_t saveCode;
        int32_t code;
        std::string noted;
    };
    // A failed write names the data file in either category. Lack of memory has a sentence of its
    // own, and a code without one is reported by its number, here -8.
    const Case cases[] = {
        {HARLO_TEST_HARMONICS, 3, HARLO_E_WRITE_FAILED,
         "The test was stopped: the file /lab/data_files/HARLOL_H-000041.harlo_data could not be written (is the "
         "disk full?)."},
        {HARLO_TEST_FLICKER, 3, HARLO_E_WRITE_FAILED,
         "The test was stopped: the file /lab/data_files/HARLOL_H-000041.harlo_data could not be written (is the "
         "disk full?)."},
        {HARLO_TEST_HARMONICS, 4, HARLO_E_NO_MEMORY, "The test was stopped: there is not enough memory."},
        {HARLO_TEST_HARMONICS, 3, HARLO_E_BAD_BLOCK,
         "The test was stopped: the analysis library reported code -8."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noted);
        app.setup.test_cat = c.testCategory;
        app.setup.save_code = c.saveCode;
        app.TestStatus = 5;
        run.DataNotKept.clear();
        // The abort of the case before may have closed the session, so it is opened again in the
        // run state and in the fake library.
        run.SessionOpen = library.open = true;
        states.clear();
        host.displays.clear();
        // A failure code that would keep the window for recall, so the count of 0 below shows that
        // the error came first.
        records.stats.failure_code = 3;
        // Both results are set, as the category decides which of the two callbacks runs.
        harm0Result = flickerResult = c.code;

        EXPECT_EQ(block(500), c.code);
        EXPECT_EQ(states, std::vector<std::string>{"Aborted"});
        EXPECT_EQ(run.DataNotKept, c.noted);
        EXPECT_TRUE(host.displays.empty());
        EXPECT_EQ(run.recall.RecallCount, 0);
        EXPECT_TRUE(prompt->records().empty()) << "the end of the test tells the operator";
    }

    // The first failure of a test is the one kept.
    run.DataNotKept = "The test was stopped: an earlier failure.";
    // The note is not cleared here as it was in the loop, so this failure meets one already noted.
    harm0Result = HARLO_E_WRITE_FAILED;
    app.setup.test_cat = HARLO_TEST_HARMONICS;
    block(500);
    EXPECT_EQ(run.DataNotKept, "The test was stopped: an earlier failure.");
}

TEST_F(ComputeTest, ThePhaseACurrentOverTheRangeOfTheLimitsStopsAHarmonicsTestOnce)
{
    const std::string over16 = "HARLO ZARNL|       Current is over 16 Amps      \n"
                               "       Please use EN/IEC61000-3-12 software for EUT current over 16 Amps     ";
    const std::string over20 = "HARLO ZARNL|       Current is over 20 Amps      \n"
                               "       Please use EN/IEC61000-3-12 software for EUT current over 20 Amps     ";
    struct Case {
        int16_t limitType;
        int16_t over16A;
        int16_t testCategory;
        float phaseA;
        float phasesBC;
        std::string message; // empty: no stop
    };
    // For limit type 0 the limit is 16 A plus 5 %: 16.8 A passes and 16.81 A stops the test. Types
    // 1 and 3 work with 20 A, where 20.5 passes and 21.1 stops. Nothing stops when Over16A is 0,
    // when the high current is in phases B and C alone, or in a flicker test.
    const Case cases[] = {
        {0, 1, HARLO_TEST_HARMONICS, 16.8f, 0.0f, ""},
        {0, 1, HARLO_TEST_HARMONICS, 16.81f, 0.0f, over16},
        {0, 1, HARLO_TEST_STEADY_HARMONICS, 16.81f, 0.0f, over16},
        {1, 1, HARLO_TEST_HARMONICS, 20.5f, 0.0f, ""},
        {1, 1, HARLO_TEST_HARMONICS, 21.1f, 0.0f, over20},
        {3, 1, HARLO_TEST_HARMONICS, 21.1f, 0.0f, over20},
        {0, 0, HARLO_TEST_HARMONICS, 40.0f, 0.0f, ""},
        {0, 1, HARLO_TEST_HARMONICS, 1.0f, 40.0f, ""},
        {0, 1, HARLO_TEST_FLICKER, 40.0f, 40.0f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("limit type " + std::to_string(c.limitType) + " at " + std::to_string(c.phaseA) + " A");
        app.setup.Limit_Type = c.limitType;
        app.setup.test_cat = c.testCategory;
        app.defaults.Over16A = c.over16A;
        app.TestStatus = 5;
        records.stats.phase[0].values.i_rms = c.phaseA;
        records.stats.phase[1].values.i_rms = c.phasesBC;
        records.stats.phase[2].values.i_rms = c.phasesBC;
        states.clear();
        run.StopCause.clear();
        // The prompt keeps the messages of all cases, so the number shown before the block marks
        // where this case's begin.
        const size_t shown = prompt->records().size();
        // An answer is queued only where a message is expected; one left over would answer a later
        // case.
        if (!c.message.empty())
            prompt->answer(PromptAnswer::Ok);

        EXPECT_EQ(block(100), 1) << "the block counts as analysed";
        const std::vector<std::string> expected = c.message.empty() ? std::vector<std::string>{}
                                                                    : std::vector<std::string>{c.message};
        const std::vector<std::string> all = messages();
        EXPECT_EQ(std::vector<std::string>(all.begin() + long(shown), all.end()), expected);
        EXPECT_EQ(states, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{"Aborted"});
        // The test's note gives the message.
        EXPECT_EQ(run.StopCause, c.message.empty() ? "" : c.message.substr(c.message.find('|') + 1));
        // A stop closes the session, and the next case needs an open one.
        run.SessionOpen = library.open = true;
    }
}

TEST_F(ComputeTest, WindowsWhoseCurrentFailedAreKeptForRecall)
{
    struct Case {
        int32_t result;
        int16_t failureCode;
        bool kept;
    };
    // Codes 2 and 3 keep the window, 0 and 1 do not. The last case has code 3 but result 0, a late
    // block, and is not kept either.
    for (const Case& c : {Case{1, 0, false}, Case{1, 1, false}, Case{1, 2, true}, Case{1, 3, true},
                          Case{0, 3, false}}) {
        harm0Result = c.result;
        records.stats.failure_code = c.failureCode;
        // Ties the stored entry to its case: code 2 is stamped 1002 and code 3 is stamped 1003.
        records.input.time_stamp = 1000 + c.failureCode;
        const int32_t before = run.recall.RecallCount;
        block(100);
        EXPECT_EQ(run.recall.RecallCount - before, c.kept ? 1 : 0) << "code " << c.failureCode;
        if (c.kept) {
            // ReplayWindow is the position of the window stored last, which is where both the
            // records and the waves of this block must be.
            const int16_t at = run.recall.ReplayWindow;
            EXPECT_EQ(run.recall.RecallStore[std::size_t(at)].input.time_stamp, 1000 + c.failureCode);
            EXPECT_EQ(run.recall.RecallWaves[std::size_t(at)].history.window, records.waves.history.window);
        }
    }
    // Two windows were kept, at positions 0 and 1.
    EXPECT_EQ(run.recall.ReplayWindow, 1);
}

TEST_F(ComputeTest, FlickerWindowsAreKeptEveryTenMinutesAndWithAnEvent)
{
    app.setup.test_cat = HARLO_TEST_FLICKER;
    struct Case {
        int32_t windowBefore; // the library counts one on
        int16_t eventFlag;
        bool kept;
    };
    // After the count these are windows 0, 0, 599, 600, 1200 and 1201. Multiples of 600 are kept,
    // which is ten minutes of one-second blocks, but window 0 is not one of them; the second case
    // keeps it for its event.
    for (const Case& c : {Case{-1, 0, false}, Case{-1, 1, true}, Case{598, 0, false}, Case{599, 0, true},
                          Case{1199, 0, true}, Case{1200, 0, false}}) {
        records.output_f.window_no = c.windowBefore;
        records.output_f.event_flag = c.eventFlag;
        const int32_t before = run.recall.RecallCount;
        block(100);
        EXPECT_EQ(run.recall.RecallCount - before, c.kept ? 1 : 0) << "window " << c.windowBefore + 1;
        if (c.kept) {
            EXPECT_EQ(run.recall.RecallStoreF[std::size_t(run.recall.ReplayWindow)].output.window_no,
                      c.windowBefore + 1);
        }
    }
}

// The supply's note counts the windows the test judges: not the blocks that
// settle the flickermeter (numbered 0 and below), nor a block the library
// handed back late, whose number the next block takes. The verdict counts
// what such a late block failed all the same: a flicker limit it failed is
// no Fail of the supply's alone.
TEST_F(ComputeTest, TheSupplysNoteCountsOnlyTheFlickerWindowsTheTestJudges)
{
    app.setup.test_cat = HARLO_TEST_FLICKER;
    app.ini.u_nominal = 230.0f;
    // The target is 230 V +/- 4.6 V, so 225.4 V is the lowest voltage allowed and the mean of 224
    // V below lies under it.
    app.ini.misc[HARLO_MISC_VOLT_TARGET_LIMIT] = 4.6f;
    records.output_f.phase[0].mean_rms = 224.0f;
    constexpr int16_t Voltage = HARLO_FLICKER_FAIL_VOLTAGE;
    struct Block {
        int32_t windowBefore; // the library counts one on
        int32_t result;       // 0 late
        int16_t failBits;
    };
    const std::string supply = "Supply voltage outside 230 V +/- 4.6 V (the limit set's voltage target): below it in "
                               "2 of 2 windows of phase A, at a mean of 224.00 V.";
    const struct Case {
        const char* what;
        int16_t lateFailBits; // what the late block failed
        const char* whose;
    } cases[] = {
        {"the supply alone", Voltage,
         " The Fail is the supply's, not the flicker limits': no flicker value failed its limit."},
        {"a flicker limit too, in the late block", Voltage | HARLO_FLICKER_FAIL_DMAX,
         " The flicker values failed their limits too: dmax 5.50 % of phase A (limit 4.00 %)."},
    };
    // The dmax of 5.5 % is over its limit of 4 % in both cases. It reaches the note only when a
    // block also carries the dmax fail bit.
    records.output_f.phase[0].dmax_peak.value = 5.5f;
    records.stats_f.lim_dmax = 4.0f;
    for (const Case& c : cases) {
        // Starts the count afresh, or the second case would report 4 windows.
        run.FlickerSupply.reset();
        // Counted on, these are windows -1, 0, 1, then 2 late and 2 again. The supply fails in 1,
        // in the late 2 and in the 2 that replaces it, yet the note says 2 of 2. The flicker bit
        // of the late block is remembered all the same.
        for (const Block& b : {Block{-2, 1, 0}, Block{-1, 1, 0}, Block{0, 1, Voltage}, Block{1, 0, c.lateFailBits},
                               Block{1, 1, Voltage}}) {
            records.output_f.window_no = b.windowBefore;
            records.output_f.phase[0].fail_bits = b.failBits;
            flickerResult = b.result;
            block(100);
        }
        EXPECT_EQ(run.FlickerSupply.note(app.ini, true, {records.output_f, records.stats_f, app.setup.dt_time}),
                  supply + c.whose)
            << c.what;
    }
}

TEST_F(ComputeTest, TheClassDPanelLatchesClassAAndMarksAgreementWithTheSetup)
{
    // Windows of 16 cycles, three phases and a Class D setup: the conditions under which the panel
    // writes its text and looks at all three phases.
    app.setup.window_cycles = 16;
    app.setup.load_type = 2;
    app.setup.test_class = 3;
    app.NoWaveshapeLimit = true; // the envelope check is on
    const std::string classD = "EUT is Class D" + std::string(31, ' ');
    const std::string classA = "EUT is Class A" + std::string(31, ' ');

    // Gives each phase its envelope flag and runs one block, 1 meaning that the phase is inside
    // the Class D envelope.
    auto window = [&](std::array<int16_t, 3> flags) {
        for (std::size_t p = 0; p < 3; ++p)
            records.stats.phase[p].class_d_flag = flags[p];
        block(100);
    };
    window({1, 1, 1});
    window({1, 1, 1});
    EXPECT_EQ(host.panels[2], classD);
    EXPECT_TRUE(host.panelVisible[2]);
    // One phase outside the envelope in one window is enough. The window after it is inside again
    // in all phases, but the latch holds the panel at Class A.
    window({1, 1, 0}); // phase C leaves the envelope once
    window({1, 1, 1});
    EXPECT_EQ(host.panels[2], classA);
    EXPECT_TRUE(run.ClassALatched);

    std::vector<std::string> panel2;
    for (const auto& text : host.statusTexts)
        if (text.panel == 2)
            panel2.push_back(text.text);
    EXPECT_EQ(panel2, (std::vector<std::string>{classD, classA})) << "a panel that shows the text is not rewritten";
    // Blue marks agreement with the setup, yellow disagreement: Class D matched the setup, the
    // latched Class A does not.
    ASSERT_EQ(host.pictures.size(), 2u) << "the mark is loaded on a change only";
    EXPECT_EQ(host.pictures[0].text, "blue.bmp");
    EXPECT_EQ(host.pictures[1].text, "yellow.bmp");

    // A Class A setup agrees with the latched Class A; single phase looks at phase A only.
    app.setup.test_class = 0;
    app.setup.load_type = 0;
    // Phases B and C are outside the envelope, but with load type 0 they are not looked at.
    window({1, 0, 0});
    EXPECT_EQ(host.pictures.back().text, "blue.bmp");
    // With the latch released the flags decide again, and phase A inside the envelope brings Class
    // D back.
    run.ClassALatched = false;
    window({1, 0, 0});
    EXPECT_EQ(host.panels[2], classD);
}

TEST_F(ComputeTest, WithoutTheEnvelopeCheckOrSixteenCycleWindowsThePanelIsOnlyShownOrHidden)
{
    records.stats.phase[0].class_d_flag = 1;
    // The panel's visibility follows the envelope check, not the window length: 10 cycles with the
    // check on show it, 16 with the check off hide it. Its text needs both, so it stays empty in
    // each case.
    for (auto [cycles, check, visible] : {std::tuple{16, false, false}, std::tuple{10, true, true}}) {
        app.setup.window_cycles = int16_t(cycles);
        app.NoWaveshapeLimit = check;
        block(100);
        EXPECT_EQ(host.panelVisible[2], visible);
        EXPECT_EQ(host.statusText(2), "");
        EXPECT_TRUE(host.pictures.empty());
    }
}

TEST_F(ComputeTest, AnErrorInsideTheAnalysisClosesTheSessionAndEndsTheProgram)
{
    // Replaces the fixture's callback with one that throws from inside the analysis.
    library.onHarm0 = [](harlo_output&, harlo_stats&, harlo_waves&) -> int32_t {
        throw std::runtime_error("Subscript out of range");
    };
    // Queued ahead, because the message is shown before compute throws ProgramEndRequested.
    prompt->answer(PromptAnswer::Ok);
    EXPECT_THROW(block(100), ProgramEndRequested);
    EXPECT_EQ(messages(), std::vector<std::string>{"Error in DLL|Subscript out of range\nThe program will exit."});
    // The session is closed before the exception leaves compute, so the caller does not have to
    // close it.
    EXPECT_EQ(library.calls.back(), "harlo_termination");
    EXPECT_FALSE(run.SessionOpen);
}

// The library judges whether a block has a supply: a harmonics block it
// refuses (-1) is neither displayed nor judged further, and one it accepts
// is shown as analysed, whatever voltage its records read, even with the
// analysis's level of no signal in the settings.
TEST_F(ComputeTest, TheLibraryAloneJudgesWhetherAHarmonicsBlockHasASignal)
{
    struct Case {
        const char* what;
        int16_t loadType;
        std::array<float, 3> volts;
        int32_t libraryResult;
    } cases[] = {
        {"refused", 0, {230.0f, 0.0f, 0.0f}, -1},
        {"accepted, one phase at 0 V", 0, {0.0f, 0.0f, 0.0f}, 1},
        {"accepted, three phases, one at 0 V", 2, {230.0f, 0.0f, 230.0f}, 1},
        {"refused, three phases", 2, {230.0f, 230.0f, 230.0f}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.setup.test_cat = HARLO_TEST_STEADY_HARMONICS;
        // The load type goes into the settings record that the library gets, not into app.setup.
        app.ini.load_type = c.loadType;
        app.ini.misc[HARLO_MISC_FLICKER_MIN_PEAK] = 100.0f;
        for (int p = 0; p < 3; ++p) {
            // Channels 0, 4 and 8, one for each of the three phases.
            app.ini.chan_scale[4 * p] = 0.0125f;
            // The voltages are in the record before the analysis, and the fake library does not
            // change them. A check of compute's own on 0 V would therefore show up in the accepted
            // cases.
            run.records->output.phase_values[p].v_rms = c.volts[std::size_t(p)];
        }
        harm0Result = c.libraryResult;
        host.displays.clear();
        // 60 ms to spare is above the 50 ms a refresh needs, so a missing display can only come
        // from the library's -1.
        EXPECT_EQ(block(60), c.libraryResult);
        EXPECT_EQ(host.displays.empty(), c.libraryResult == -1);
    }
}

} // namespace
} // namespace harlo
