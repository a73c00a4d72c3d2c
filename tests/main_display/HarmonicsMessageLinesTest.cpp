#include "HarmonicsDisplay.h"
#include "ReadoutFixture.h"

#include <stdexcept>

namespace harlo::testing {
namespace {

// The 75 W set here is the figure the Class D texts quote, and the 50 W loads used below are
// chosen to fall under it.
struct MessageLinesTest : ReadoutFixture {
    MessageLinesTest() { setMinPower(75.0); }
    // Windows other than 10 or 12 cycles, whose line 4 is display0_4's.
    void sixteenCycles() { put<int16_t>(app.setup, setup::WindowCycles, 16); }
};

TEST_F(MessageLinesTest, TheWindowTimeIsWrittenHourMinuteSecond)
{
    // The hour is written without a leading zero, minutes and seconds with one: 9, 5, 7 gives
    // "9:05:07".
    for (const auto& [h, m, s, text] : {std::tuple{9, 5, 7, "9:05:07"}, std::tuple{0, 0, 0, "0:00:00"},
                                        std::tuple{14, 30, 0, "14:30:00"}}) {
        records->input.hour = int16_t(h);
        records->input.minute = int16_t(m);
        records->input.second = int16_t(s);
        HarmonicsMessageLines::display0_3(window, records->input);
        EXPECT_EQ(line(3).Caption[0], " Window time");
        EXPECT_EQ(line(3).Caption[1], text);
    }
}

// A live test in progress, or ended with nothing to recall, keeps its start
// time; replay and browsing recalled windows show the window's time.
TEST_F(MessageLinesTest, TheWindowTimeReplacesTheStartTimeOnlyOutsideARunningLiveTest)
{
    // Mode 2 is the live test, with status 5 while it runs and 6 once it has ended. The start time
    // stays for status 5 whatever the recall count, and for status 6 only with a count of 0; mode
    // 1 shows the window's time in either status.
    struct Case {
        int32_t mode;
        int32_t status;
        int32_t recallCount;
        bool windowTime;
    } const cases[] = {
        {2, 5, 10, false}, {2, 6, 0, false}, {2, 6, 3, true}, {2, 4, 0, true}, {1, 5, 0, true}, {1, 6, 0, true},
    };
    records->input.hour = 9;
    for (const Case& c : cases) {
        // Written anew for each case: a window time left by the case before would let the next one
        // pass without any write.
        window.Display0[3].Caption = {" Start Time", "8:00:00", "", ""};
        app.TestMode = c.mode;
        app.TestStatus = c.status;
        lines.showLines(window, *records, c.recallCount);
        // Compared with the expected flag rather than asserted outright, so that a start time
        // wrongly replaced fails as well as one wrongly kept.
        EXPECT_EQ(line(3).Caption[1] == "9:00:00", c.windowTime) << c.mode << " " << c.status << " " << c.recallCount;
    }
}

TEST_F(MessageLinesTest, ClassCBelowFiveWattsHasNoDefinedLimits)
{
    sixteenCycles();
    put<int16_t>(app.setup, setup::TestClass, 2);
    // The limit is inclusive: 4.9 W has no limits, 5.0 W has. The float 0.005f lies a hair below
    // 0.005, so comparing it unrounded with the double 0.005 would put 5 W on the wrong side.
    for (const auto& [kw, text] :
         {std::pair{0.0049f, "The EUT power level is below 5.0 Watts and therefore has no defined limits"},
          std::pair{0.005f, "All harmonics are below the minimum limits and are ignored."}}) {
        putBlock<float>(0, block::LargestKW, kw);
        lines.display0_4(window, *records);
        EXPECT_EQ(line(4).Caption[1], text) << kw;
        EXPECT_EQ(line(4).Color[0], Yellow);
    }
}

// The worst harmonic of a longer window: current state 1 is red, voltage
// state 1 yellow; a Class D window below the minimum power is yellow
// whatever its state.
TEST_F(MessageLinesTest, TheWorstHarmonicsColourFollowsItsStateUnlessTheWindowPowerIsLow)
{
    sixteenCycles();
    // Current and voltage get different orders, 3 and 5, so the caption tells which of the two the
    // writer took.
    putBlock<int16_t>(0, block::WorstIOrder, 3);
    putBlock<float>(0, block::WorstIPct, 95.123f);
    putBlock<int16_t>(0, block::WorstVOrder, 5);
    putBlock<float>(0, block::WorstVPct, 40.0f);
    // 200 W, well above the 75 W minimum, so that the Class D rows below are coloured by their
    // state alone.
    putBlock<float>(0, block::KW, 0.2f);
    // Kind 0 shows the current harmonic and kind 1 the voltage harmonic. The states 1 and 2 have
    // opposite colours in the two: red and yellow for current, yellow and red for voltage.
    struct Case {
        int16_t kind;
        int16_t state;
        int16_t testClass;
        int32_t colour;
    } const cases[] = {
        {0, 0, 0, Green}, {0, 1, 0, Red},    {0, 2, 0, Yellow}, {1, 1, 0, Yellow},
        {1, 2, 0, Red},   {0, 1, 3, Red},    {1, 2, 3, Red},
    };
    for (const Case& c : cases) {
        window.BottomChartKind = c.kind;
        put<int16_t>(app.setup, setup::TestClass, c.testClass);
        // Both states get the same code, so only the chart kind decides which colour it means.
        putBlock<int16_t>(0, block::WorstIState, c.state);
        putBlock<int16_t>(0, block::WorstVState, c.state);
        lines.display0_4(window, *records);
        EXPECT_EQ(line(4).Color[0], c.colour) << c.kind << " state " << c.state;
    }
    // The last case left kind 1, hence the voltage harmonic's order 5, with its level to two
    // decimals.
    EXPECT_EQ(line(4).Caption[1], "Harmonics #5 is 40.00% of specified limit");

    // Class D and voltage state 2 still stand from the last case and gave red there, so the yellow
    // comes from the low power.
    putBlock<float>(0, block::KW, 0.05f); // 50 W, below the table's 75 W
    lines.display0_4(window, *records);
    EXPECT_EQ(line(4).Color[0], Yellow);
    window.BottomChartKind = 0;
    // For the current harmonic in test category 1 the limit is called transitory, and 95.123 is
    // cut to "95.12".
    put<int16_t>(app.setup, setup::TestCategory, 1);
    lines.display0_4(window, *records);
    EXPECT_EQ(line(4).Caption[1], "Harmonics #3 is 95.12% of transitory limit");
    EXPECT_EQ(line(4).Color[0], Yellow);
}

TEST_F(MessageLinesTest, ClassDBelowTheTablesMinimumPowerSaysSo)
{
    put<int16_t>(app.setup, setup::TestClass, 3);
    // The block holds kilowatts and the text speaks of watts: 0.05 is 50 W, below the minimum of
    // 75 W.
    putBlock<float>(0, block::LargestKW, 0.05f);
    lines.display_peak_harm(window, *records);
    EXPECT_EQ(line(4).Caption[1], "The EUT power level is below 75.0 Watts and therefore has no defined limits");
    EXPECT_EQ(line(4).Color[0], Green);

    // Same load, same text, but display0_4 writes it in yellow where display_peak_harm wrote it in
    // green.
    sixteenCycles();
    lines.display0_4(window, *records);
    EXPECT_EQ(line(4).Caption[1], "The EUT power level is below 75.0 Watts and therefore has no defined limits");
    EXPECT_EQ(line(4).Color[0], Yellow);
    // The minimum was read without trouble, so neither writer had anything to report to the
    // monitor.
    EXPECT_TRUE(host.monitorLines.empty());
}

TEST_F(MessageLinesTest, AMinimumPowerThatCannotBeReadCountsAsZeroAndIsReported)
{
    put<int16_t>(app.setup, setup::TestClass, 3);
    putBlock<float>(0, block::LargestKW, 0.05f);
    // With no row left to read, the minimum counts as 0 W. The 50 W load is then not below it, and
    // the "no defined limits" text of the test above must not appear.
    raw.run("DELETE FROM standard_limits");
    sixteenCycles();
    lines.display0_4(window, *records);
    EXPECT_EQ(line(4).Caption[1], "All harmonics are below the minimum limits and are ignored.");
    ASSERT_EQ(host.monitorLines.size(), 1u);
    EXPECT_NE(host.monitorLines[0].find("minimum Class D power"), std::string::npos);

    // A missing database is the second way for the read to fail. It must not stop the writer, and
    // it adds a report of its own: the monitor goes from one line to two.
    app.TestDb = nullptr;
    lines.display_peak_harm(window, *records);
    EXPECT_EQ(host.monitorLines.size(), 2u);
}

// The current harmonic of the window against 100 %: on its one-decimal text.
TEST_F(MessageLinesTest, ALevelIsOverWhenItsOneDecimalTextExceedsAHundred)
{
    putBlock<int16_t>(0, block::WorstIOrder, 3);
    // 100.04 reads "100.0" and is not over; 100.06 reads "100.1" and is. Going over is yellow at
    // 40 % progress and red at 100 %, while a level that is not over is green at both.
    struct Case {
        float level;
        int progress;
        int32_t colour;
    } const cases[] = {{100.04f, 40, Green}, {100.06f, 40, Yellow}, {100.06f, 100, Red}, {100.04f, 100, Green}};
    for (const Case& c : cases) {
        putBlock<float>(0, block::WorstIPct, c.level);
        window.ProgressBar.value = c.progress;
        lines.display_peak_harm(window, *records);
        EXPECT_EQ(line(4).Color[0], c.colour) << c.level << " at " << c.progress;
    }
}

TEST_F(MessageLinesTest, ClassAInTwoHundredPercentModeChangesBothWordings)
{
    putBlock<int16_t>(0, block::WorstIOrder, 3);
    putBlock<float>(0, block::WorstIPct, 50.0f);
    putBlock<int16_t>(0, block::AverageOrder, 3);
    putBlock<float>(0, block::AveragePct, 40.0f);
    for (const auto& [classCode, mode, peak, average] :
         {std::tuple{int16_t(1), 1.0f, "% of 200% steady state limit", "% of 90% steady state limit"},
          std::tuple{int16_t(1), 0.0f, "% of 150% steady state limit", "% of 100% steady state limit"},
          std::tuple{int16_t(2), 1.0f, "% of 150% steady state limit", "% of 100% steady state limit"}}) {
        // The class is put into the ini block here, not into the setup's TestClass as in the tests
        // above. The 200 % and 90 % wording needs class code 1 and the mode together; either one
        // alone leaves 150 % and 100 %.
        put<int16_t>(app.ini, ini::ClassCode, classCode);
        put<float>(app.harmonicVar, harmonicVar::Mode200, mode);
        lines.display_peak_harm(window, *records);
        lines.display_average_harm(window, *records);
        EXPECT_EQ(line(4).Caption[1], std::string("The peak level of Harmonics #3 is 50.0") + peak);
        EXPECT_EQ(line(6).Caption[1], std::string("The average level of Harmonics #3 is 40.0") + average);
    }
}

TEST_F(MessageLinesTest, APhasesLinesCarryItsPrefix)
{
    // The argument is the phase shown, counted from 0, so 1 is phase B and the readings go into
    // block 1.
    threePhase(1);
    putBlock<int16_t>(1, block::WorstIOrder, 5);
    putBlock<float>(1, block::WorstIPct, 80.27f);
    lines.display_peak_harm(window, *records);
    EXPECT_EQ(line(4).Caption[1], "Phase B:The peak level of Harmonics #5 is 80.3% of 150% steady state limit");
    EXPECT_EQ(line(4).Color[0], Green);
    EXPECT_TRUE(line(4).Visible);
}

// Window 100 of a test that drops 6400 x 0.5 / 1280 = 2.5 prefilter
// windows: the analysis drops the two whole ones.
TEST_F(MessageLinesTest, TheHighestCurrentHarmonicsWindowIsCountedAfterThePrefilter)
{
    put<float>(app.ini, ini::SampleRate, 6400.0f);
    put<float>(app.ini, ini::WindowSamples, 1280.0f);
    put<float>(app.ini, ini::misc(17), 0.5f);
    // The flag decides whether the dropped windows are subtracted at all: set, window 100 is shown
    // as 98; cleared further down, the same record is shown as 100.
    put<int16_t>(app.ini, ini::OffsetFlag, 1);
    // The window number comes first, then the time 10:02:37, the order, the level and the state.
    // Orders 5 and 7 tell the current record from the voltage record in the captions.
    putHighest(records->stats, 0, block::HighestI, 100, 10, 2, 37, 5, 102.4f, 1);
    putHighest(records->stats, 0, block::HighestV, 100, 10, 2, 37, 7, 55.55f, 0);
    window.BottomChartKind = 2;
    lines.display_peak_harm(window, *records);
    EXPECT_EQ(line(4).Caption[1], "The worst harmonics #5 is 102.4% of limit, occurred at 10:02:37 (window #98)");
    EXPECT_EQ(line(4).Color[0], Yellow);

    put<int16_t>(app.ini, ini::OffsetFlag, 0);
    lines.display_peak_harm(window, *records);
    EXPECT_NE(line(4).Caption[1].find("(window #100)"), std::string::npos);

    window.BottomChartKind = 3;
    // Set again to show that the voltage record keeps its number 100 even with the flag on; only
    // the current record's window is counted after the prefilter.
    put<int16_t>(app.ini, ini::OffsetFlag, 1);
    lines.display_peak_harm(window, *records);
    EXPECT_EQ(line(4).Caption[1],
              "Harmonics #7 is 55.55% of specified limit, occurred at 10:02:37 (window #100)");
    EXPECT_EQ(line(4).Color[0], Green);
}

TEST_F(MessageLinesTest, HistoryAndThreePhaseChartsHideTheHarmonicLine)
{
    for (int16_t kind : {4, 5, 6}) {
        window.BottomChartKind = kind;
        // Shown again before each call, so that the hidden line is the work of the writer just
        // called and not left over from the one before.
        window.Display0[4].Visible = true;
        lines.display_peak_harm(window, *records);
        EXPECT_FALSE(line(4).Visible) << kind;
        sixteenCycles();
        window.Display0[4].Visible = true;
        lines.display0_4(window, *records);
        EXPECT_FALSE(line(4).Visible) << kind;
        // Back to 10 cycles, because the next kind begins with display_peak_harm, the writer for
        // windows of that length.
        put<int16_t>(app.setup, setup::WindowCycles, 10);
    }
    // Hiding is not for good: the writer shows the line again as soon as the chart kind has a
    // harmonic to name.
    window.BottomChartKind = 0;
    lines.display_peak_harm(window, *records);
    EXPECT_TRUE(line(4).Visible);
}

TEST_F(MessageLinesTest, WaveformClassIsGreenOnlyWhenItMatchesTheTestClass)
{
    // This flag is what brings the waveform text up; with it cleared at the end of the test, the
    // same readings leave the line hidden.
    app.NoWaveshapeLimit = true;
    put<int16_t>(app.setup, setup::TestClass, 3);
    putBlock<float>(0, block::OutsideEnvelope, 12.34f);
    // Wording and colour are judged apart: codes -1 and 1 both read as Class D, but only 1 counts
    // as a match for test class 3 and turns green. Code 0 reads as Class A and is red here.
    for (const auto& [waveformClass, text, colour] :
         {std::tuple{int16_t(-1), "Waveform is Class D with 12.3% outside Class D envelope", Red},
          std::tuple{int16_t(1), "Waveform is Class D with 12.3% outside Class D envelope", Green},
          std::tuple{int16_t(0), "Waveform is Class A with 12.3% outside Class D envelope", Red}}) {
        putBlock<int16_t>(0, block::WaveformClass, waveformClass);
        lines.dispaly_failed_voltage_and_current(window, *records);
        EXPECT_EQ(line(5).Caption[1], text) << waveformClass;
        EXPECT_EQ(line(5).Color[0], colour) << waveformClass;
        EXPECT_TRUE(line(5).Visible);
    }
    app.NoWaveshapeLimit = false;
    lines.dispaly_failed_voltage_and_current(window, *records);
    EXPECT_FALSE(line(5).Visible);
}

TEST_F(MessageLinesTest, TheLastSourceFailureNamesItsPhaseOnlyForThreePhaseLoads)
{
    window.TopChartKind = 2;
    lines.dispaly_failed_voltage_and_current(window, *records);
    EXPECT_FALSE(line(5).Visible); // no failure yet

    // The failure record is read by offset: a 32-bit window number, then 16-bit hour, minute,
    // second and phase at +4, +6, +8 and +10. The values give 11:03:09 in window 42, and phase 2,
    // counted from 0, is C.
    put<int32_t>(records->output, output::LastSourceFail, 42);
    put<int16_t>(records->output, output::LastSourceFail + 4, int16_t(11));
    put<int16_t>(records->output, output::LastSourceFail + 6, int16_t(3));
    put<int16_t>(records->output, output::LastSourceFail + 8, int16_t(9));
    put<int16_t>(records->output, output::LastSourceFail + 10, int16_t(2));
    lines.dispaly_failed_voltage_and_current(window, *records);
    EXPECT_EQ(line(5).Caption[1], "Last source failed at 11:03:09 (window # 42)");
    EXPECT_EQ(line(5).Color[0], Red);

    // Phase B is the one shown, yet the text names phase C: the phase comes from the failure
    // record, not from the display.
    threePhase(1);
    lines.dispaly_failed_voltage_and_current(window, *records);
    EXPECT_EQ(line(5).Caption[1], "Last source failed at 11:03:09 (window # 42) with phase C");
}

TEST_F(MessageLinesTest, WithBothFixedFlagsTheRatedPowerTextPrevails)
{
    put<int16_t>(app.setup, setup::TestClass, 2);
    put<int16_t>(app.setup, setup::CFixed, 1);
    put<int16_t>(app.setup, setup::DFixed, 1);
    // Only the first element holds 150 W and 0.95. The texts below quote these although phase C is
    // shown, so the rated figures are not picked by the phase on display.
    ratedValue = {150.0f, 1.0f, 1.0f};
    ratedPF = {0.95f, 0.5f, 0.5f};
    put<int16_t>(records->output, output::Within10Percent, 1);
    put<int16_t>(records->output, output::RatedInUse, 1);
    threePhase(2);
    lines.display_rated_or_measured_values(window, *records);
    EXPECT_EQ(line(7).Caption[1], "Phase C:Rated values are used");
    EXPECT_EQ(line(8).Caption[1], "Phase C:Measured power is within 10% of 150.00 Watts");
    EXPECT_EQ(line(8).Color[0], Green);

    // With the fixed power flag off, the fixed current flag that was set all along gets its turn:
    // the same 150 is now quoted in amperes, together with the power factor.
    put<int16_t>(app.setup, setup::DFixed, 0);
    put<int16_t>(records->output, output::Within10Percent, 0);
    lines.display_rated_or_measured_values(window, *records);
    EXPECT_EQ(line(8).Caption[1], "Phase C:Measurement is outside 10% of 150.00(A), 0.95(pf)");
    EXPECT_EQ(line(8).Color[0], Red);

    // Top chart kind 1 has no room for the rated values, and both lines go together.
    window.TopChartKind = 1;
    lines.display_rated_or_measured_values(window, *records);
    EXPECT_FALSE(line(7).Visible);
    EXPECT_FALSE(line(8).Visible);
}

TEST_F(MessageLinesTest, TimeOverTheLimitOfLongerWindows)
{
    sixteenCycles();
    putBlock<int16_t>(0, block::AverageOrder, 3);
    // In this text the average's field is a share of time over the limit, not a level: 12.34
    // becomes "12.3% of time".
    putBlock<float>(0, block::AveragePct, 12.34f);
    putBlock<int16_t>(0, block::AverageState, 1);
    window.ProgressBar.value = 100;
    lines.display0_6(window, *records);
    EXPECT_EQ(line(6).Caption[1], "Harm. #3 is over steady state limit 12.3% of time over the last 2.5 minutes");
    EXPECT_EQ(line(6).Color[0], Red);

    // The line belongs to the current harmonics; the voltage chart, kind 1, hides it.
    window.BottomChartKind = 1;
    lines.display0_6(window, *records);
    EXPECT_FALSE(line(6).Visible);
}

// A pass that fails keeps what it has not reached, and the test goes on.
TEST_F(MessageLinesTest, AFailingDisplayPassIsReportedAndDoesNotStopTheTest)
{
    HarmonicsDisplay display(app, host, ratedValue, ratedPF);
    putBlock<int16_t>(0, block::WorstIOrder, 3);
    putBlock<float>(0, block::WorstIPct, 50.0f);
    // The exception comes from the caller's chart step. The pass has to catch it, since a failing
    // picture must not end a running measurement.
    EXPECT_NO_THROW(display.display_plots(window, *records, 0, [] { throw std::runtime_error("chart broken"); }));
    // The message line was written before the chart step failed and keeps its new text, so the
    // lines come ahead of that step in the pass.
    EXPECT_EQ(line(4).Caption[1], "The peak level of Harmonics #3 is 50.0% of 150% steady state limit");
    ASSERT_EQ(host.monitorLines.size(), 1u);
    EXPECT_EQ(host.monitorLines[0],
              "The window is shown in part: the message lines and charts cannot be shown: chart broken");
}

} // namespace
} // namespace harlo::testing
