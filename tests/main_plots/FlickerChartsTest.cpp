/*
 * Checks what the flicker window's charts hold after set-up and after drawing, using a fake host
 * and a window model in place of the real ones. A test writes raw fields into the set-up block and
 * the analysis records, calls setUpCharts, picks the visible charts with show, calls plot and
 * reads the chart points back. Set-up fields such as the frequency must be written before
 * setUpCharts, because it sizes the charts from them. The bottom charts also need a ring count
 * above 0 before they are drawn. The per-window tests fill the rings as the analysis would and
 * compare the four charts with a list of expected windows.
 */
#include "AppState.h"
#include "ChartChecks.h"
#include "FakeRunHost.h"
#include "FieldBuilder.h"
#include "TestWindowModel.h"
#include "clsAllPlots.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

namespace harlo::testing {
namespace {

using Chart = TestWindowModel::Chart;

// The flicker window's charts set up for a 230 V single-phase flicker test
// at 50 Hz, unless a test says otherwise.
struct FlickerPlots : ::testing::Test {
    // Only the set-up fields are written here, not the charts, so a test can still change the
    // frequency before it calls setUpCharts.
    FlickerPlots()
    {
        put<int16_t>(app.setup, setup::TestCategory, 2);
        put<int16_t>(app.setup, setup::Frequency, 0);
        put<int16_t>(app.setup, setup::Voltage, 1);
        put<int16_t>(app.setup, setup::LoadType, 0);
    }

    void setUpCharts() { plots.Plot_ini(window); }

    // Only the given top and bottom charts shown, the bottom one of kind
    // `kind` (the bottom selector's item).
    void show(int top, int bottom, int16_t kind)
    {
        // One chart of each row stays visible. An index outside the row would hide all of its
        // charts.
        for (std::size_t i = 0; i < window.PegoT.size(); ++i)
            window.PegoT[i].Visible = int(i) == top;
        for (std::size_t i = 0; i < window.PegoB.size(); ++i)
            window.PegoB[i].Visible = int(i) == bottom;
        // The caller has to pair the kind with its chart: 0 and 2 belong to PegoB[1], 3 and 4 to
        // PegoB[2], 5 and 6 to PegoB[3], 7 and 8 to PegoB[0].
        window.BottomChartKind = kind;
    }

    void plot() { plots.plot_flicker_data(window, *records); }

    // Members are built in the order of declaration, so app and host have to stay above plots,
    // which is constructed from them.
    AppState app;
    FakeRunHost host;
    clsAllPlots plots{app, host};
    TestWindowModel window = TestWindowModel::flicker();
    std::unique_ptr<AnalysisRecords> records = std::make_unique<AnalysisRecords>();
};

// ---- Set-up

struct FrequencyCase {
    // Code 0 is 50 Hz, where 100 half-cycles make one second; the 120 half-cycles of code 1 make
    // one second at 60 Hz.
    int16_t code;
    int waveformPoints;
    int halfCycles;
};

// The parameter comes in through WithParamInterface because FlickerPlots already derives from
// Test, and TestWithParam would bring in a second Test base.
class FlickerSetUp : public FlickerPlots, public ::testing::WithParamInterface<FrequencyCase> {};

TEST_P(FlickerSetUp, SizesTheChartsByTheFrequency)
{
    const FrequencyCase c = GetParam();
    put<int16_t>(app.setup, setup::Frequency, c.code);
    setUpCharts();

    EXPECT_EQ(plots.WavePoints, c.waveformPoints);
    // In a flicker test HarmCount holds the number of half-cycles in a window, not a number of
    // harmonic orders.
    EXPECT_EQ(plots.HarmCount, c.halfCycles);
    for (std::size_t top : {0u, 1u, 4u})
        EXPECT_EQ(window.PegoT[top].points(), c.waveformPoints) << "PegoT " << top;
    const Chart& halfCycles = window.PegoB[1];
    // This has to be an ASSERT, since the loop below reads a label for each of the expected
    // points. The labels count from 1: point 0 reads 1 and, at 50 Hz, point 99 reads 100.
    ASSERT_EQ(halfCycles.points(), c.halfCycles);
    EXPECT_EQ(halfCycles.PointsToShow, c.halfCycles);
    for (int k = 0; k < c.halfCycles; ++k)
        ASSERT_EQ(halfCycles.pointLabel(k), std::to_string(k + 1));
}

INSTANTIATE_TEST_SUITE_P(Frequencies, FlickerSetUp,
                         ::testing::Values(FrequencyCase{0, 400, 100}, FrequencyCase{1, 332, 120}),
                         [](const ::testing::TestParamInfo<FrequencyCase>& info) {
                             return "FrequencyCode" + std::to_string(info.param.code);
                         });

TEST_F(FlickerPlots, SetUpGivesEachChartItsShape)
{
    setUpCharts();
    const Chart& bars = window.PegoB[0];
    EXPECT_EQ(bars.subsets(), 2);
    // The 100 points are only the size after set-up; drawing Pst or Plt values sizes the chart
    // anew, to 24 points or more.
    EXPECT_EQ(bars.points(), 100);
    EXPECT_EQ(bars.PointsToShow, 24);
    EXPECT_TRUE(bars.Scrolling);
    EXPECT_EQ(bars.PlottingMethod, chart::BarsMethod);
    EXPECT_EQ(bars.LimitLineSubsets, 1);
    for (std::size_t b : {2u, 3u}) {
        EXPECT_EQ(window.PegoB[b].points(), 600);
        EXPECT_EQ(window.PegoB[b].PointsToShow, 60);
        EXPECT_TRUE(window.PegoB[b].Scrolling);
    }
    EXPECT_EQ(window.PegoB[2].subsets(), 3);
    EXPECT_EQ(window.PegoB[3].PlottingMethod, chart::BarsMethod);
    EXPECT_EQ(window.PegoT[4].subsets(), 3);

    // A 230 V test's waveforms on a fixed 350 V scale.
    const Chart& waveform = window.PegoT[0];
    // The peak of 230 V is about 325 V, so the waveform fits in the fixed range of 350 V.
    EXPECT_EQ(waveform.left.ScaleMode, chart::FixedRange);
    EXPECT_DOUBLE_EQ(waveform.left.ManualMaxY, 350.0);
    EXPECT_DOUBLE_EQ(waveform.left.ManualMinY, -350.0);
    EXPECT_EQ(waveform.left.label, "Voltage (Volts)");
    EXPECT_EQ(waveform.subsetColour(0), chart::Green);
}

TEST_F(FlickerPlots, OnlyTheHalfCycleChartHasAnXTitle)
{
    // The old titles make sure that the empty ones expected below were written by the set-up and
    // are not just a default.
    for (auto& chart : window.PegoB)
        chart.XAxisLabel = "left over";
    setUpCharts();
    EXPECT_EQ(window.PegoB[1].XAxisLabel, "Half cycle #");
    for (std::size_t b : {0u, 2u, 3u})
        EXPECT_EQ(window.PegoB[b].XAxisLabel, "") << "PegoB " << b;
}

// ---- Top charts

TEST_F(FlickerPlots, WaveformOfTheShownPhase)
{
    setUpCharts();
    show(0, 1, 0);
    window.PlotPhase = 2;
    // The waveforms lie phase after phase as 4-byte floats, 400 to a phase at 50 Hz. Phase 2,
    // point 7 is float 2 * 400 + 7 = 807, at byte 3228 of the block. The -5 at point 7 of phase 0
    // would turn up if PlotPhase were ignored.
    put<float>(records->stats_f, stats_f::Waveforms + 4 * (2 * 400 + 7), 311.0f);
    put<float>(records->stats_f, stats_f::Waveforms + 4 * 7, -5.0f);
    plot();
    EXPECT_FLOAT_EQ(window.PegoT[0].YData(0, 7), 311.0f);
    EXPECT_EQ(window.PegoT[0].points(), 400);
}

TEST_F(FlickerPlots, ThreePhaseWaveformsTakeTheirSubsets)
{
    put<int16_t>(app.setup, setup::Frequency, 1);
    setUpCharts();
    show(4, 1, 0);
    // With frequency code 1 the phases are 332 floats apart, not 400. Point 3 of phase 1 is float
    // 335, and point 331, the last of phase 2, is float 995, so a wrong stride misses both.
    put<float>(records->stats_f, stats_f::Waveforms + 4 * (332 + 3), 100.0f);
    put<float>(records->stats_f, stats_f::Waveforms + 4 * (2 * 332 + 331), -200.0f);
    plot();
    EXPECT_FLOAT_EQ(window.PegoT[4].YData(1, 3), 100.0f);
    EXPECT_FLOAT_EQ(window.PegoT[4].YData(2, 331), -200.0f);
}

// ---- Per-window charts

// Ring entries marked by their index: dmax k + 1 at entry k, each entry's
// time 10:00:k mod 60.
void fillRings(harlo_stats_f& stats, int phase)
{
    // All 600 entries are filled but RingCount is left alone, so the caller decides how many of
    // them count as windows. Entry 125, for instance, gets a dmax of 126 and the time 10:02:05.
    for (int k = 0; k < 600; ++k) {
        putPhaseValue(stats, phase, stats_f::DmaxRing, k, float(k + 1));
        putPhaseValue(stats, phase, stats_f::InstantPstRing, k, 0.5f);
        putTime(stats, stats_f::RingTimes, k, 10, int16_t(k / 60), int16_t(k % 60));
    }
    put<float>(stats, stats_f::DmaxLimit, 4.0f);
    put<float>(stats, stats_f::PstLimit, 1.0f);
}

TEST_F(FlickerPlots, NoWindowInTheRingsLeavesTheBottomChartAlone)
{
    setUpCharts();
    show(0, 2, 3);
    // The rings hold values while RingCount is still 0, so it must be the count, and not the
    // contents, that keeps the chart from being drawn.
    fillRings(records->stats_f, 0);
    window.PegoB[2].setYData(2, 10, 7.0f);
    window.PegoB[2].setPointLabel(10, "kept");
    // Taken after the set-up and the edits above, so the comparison sees only redraws made by
    // plot.
    const int redraws = window.PegoB[2].redraws();
    plot();
    EXPECT_FLOAT_EQ(window.PegoB[2].YData(2, 10), 7.0f);
    EXPECT_EQ(window.PegoB[2].pointLabel(10), "kept");
    EXPECT_EQ(window.PegoB[2].redraws(), redraws);
}

// A test's windows 1 to n entered into the rings as the analysis enters
// them: window w into slot (w - 1) mod 594, with dmax w, dc w / 10,
// instantaneous Pst w / 100 and a voltage of 200 + w / 1000 V, at
// 9:00:00 plus w seconds. The rings are cleared only when the test starts,
// so once they have wrapped they hold the 594 newest windows.
constexpr int AnalysisRingSlots = 594;

// Each kind has its own scale, so a chart that reads the wrong ring or is off by one window fails.
// Window 250 gives 250, 25, 2.5 and 200.25 for kinds 3 to 6; the default branch serves kind 6.
float ringValue(int16_t kind, int window)
{
    switch (kind) {
    case 3: return float(window);
    case 4: return float(window) / 10.0f;
    case 5: return float(window) / 100.0f;
    default: return 200.0f + float(window) / 1000.0f;
    }
}

// Each of the four per-window charts shows `windows`, oldest first, on its
// last points.
void expectPerWindowChartsShow(FlickerPlots& plots, const std::vector<int>& windows)
{
    std::vector<PerWindowPoint> points;
    for (const int w : windows) {
        // Seconds since midnight, split again for the label: window 1200 gives 32400 + 1200 =
        // 33600, which is 9:20:00.
        const int seconds = 9 * 3600 + w;
        points.push_back({{ringValue(3, w), ringValue(4, w), ringValue(5, w), ringValue(6, w)},
                          flickerTimeLabel(seconds / 3600, seconds / 60 % 60, seconds % 60)});
    }
    // This is the overload with four arguments, which does the drawing and the comparing, so the
    // call does not recurse.
    expectPerWindowChartsShow(plots.plots, plots.window, *plots.records, points);
}

void enterWindows(harlo_stats_f& stats, int phase, int windows)
{
    for (int w = 1; w <= windows; ++w) {
        // Windows are entered in rising order, so later ones overwrite earlier ones: window 595
        // lands in slot 0 again, where window 1 was.
        const int slot = (w - 1) % AnalysisRingSlots;
        putPhaseValue(stats, phase, stats_f::DmaxRing, slot, ringValue(3, w));
        putPhaseValue(stats, phase, stats_f::DcRing, slot, ringValue(4, w));
        putPhaseValue(stats, phase, stats_f::InstantPstRing, slot, ringValue(5, w));
        putPhaseValue(stats, phase, stats_f::RmsRing, slot, ringValue(6, w));
        const int seconds = 9 * 3600 + w;
        putTime(stats, stats_f::RingTimes, slot, int16_t(seconds / 3600), int16_t(seconds / 60 % 60),
                int16_t(seconds % 60));
    }
    // The count is of all windows entered and goes on past 594. The reader has to derive both the
    // newest slot and the number of valid slots from it.
    put<int32_t>(stats, stats_f::RingCount, windows);
}

// Up to 594 windows the first one is still there; beyond that the oldest is windows - 593, so 598
// gives 5 and 1200 gives 607.
struct RingCase {
    int32_t windows;
    int firstWindow; // the oldest window shown; the newest is on the last point
};

// GoogleTest finds this through the argument's type, so it has to stay in the namespace of
// RingCase; without it a failure would print the raw bytes.
void PrintTo(const RingCase& c, std::ostream* os) { *os << c.windows << " windows"; }

class FlickerRings : public FlickerPlots, public ::testing::WithParamInterface<RingCase> {};

// Each of the four per-window charts shows every window the rings hold.
TEST_P(FlickerRings, EveryWindowTheRingsHoldInTimeOrder)
{
    const RingCase c = GetParam();
    setUpCharts();
    // Only phase 1 receives values below, so a chart that read another phase would not show them.
    window.PlotPhase = 1;
    enterWindows(records->stats_f, 1, c.windows);
    // Both ends are included: 598 windows with 5 as the oldest give 594 entries, numbered 5 to
    // 598.
    std::vector<int> shown(std::size_t(c.windows - c.firstWindow + 1));
    std::iota(shown.begin(), shown.end(), c.firstWindow);
    expectPerWindowChartsShow(*this, shown);
}

// 598 windows: a ten-minute test after its settling.
INSTANTIATE_TEST_SUITE_P(Windows, FlickerRings,
                         ::testing::Values(RingCase{1, 1}, RingCase{37, 1}, RingCase{593, 1}, RingCase{594, 1},
                                           RingCase{595, 2}, RingCase{598, 5}, RingCase{1188, 595},
                                           RingCase{1200, 607}),
                         [](const ::testing::TestParamInfo<RingCase>& info) {
                             return "Windows" + std::to_string(info.param.windows);
                         });

// A replay of a data file that keeps every `spacing`-th window: the
// analysis empties the slots of the windows the file does not hold and
// marks them as holding no window.
struct StoredCase {
    int32_t windows;
    int spacing;
};

void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.windows << " windows, every " << c.spacing << "th"; }

// The newest window is kept even off the spacing: 37 windows with a spacing of 5 leave 5, 10 and
// so on to 35, and then 37.
bool stored(const StoredCase& c, int window) { return window % c.spacing == 0 || window == c.windows; }

class ReplayedRings : public FlickerPlots, public ::testing::WithParamInterface<StoredCase> {};

// Each per-window chart shows the windows the file holds; the windows it
// does not hold are no points of 0 with empty labels.
TEST_P(ReplayedRings, ShowTheWindowsTheFileHolds)
{
    const StoredCase c = GetParam();
    setUpCharts();
    enterWindows(records->stats_f, 0, c.windows);
    std::vector<int> held;
    // Only windows still in the rings are looked at. For 2000 windows that is 1407 to 2000, of
    // which a spacing of 863 keeps just 1726 and 2000. Going upwards leaves held in the order the
    // charts must show.
    for (int w = std::max(1, c.windows - AnalysisRingSlots + 1); w <= c.windows; ++w) {
        const int slot = (w - 1) % AnalysisRingSlots;
        if (stored(c, w)) {
            held.push_back(w);
            continue;
        }
        for (const std::size_t ring : {stats_f::DmaxRing, stats_f::DcRing, stats_f::InstantPstRing, stats_f::RmsRing})
            putPhaseValue(records->stats_f, 0, ring, slot, 0.0f);
        // The time is what marks the slot as empty, since a value of 0 could also be a real
        // result. RingCount still counts these windows, so the drawing has to skip them by their
        // time.
        putTime(records->stats_f, stats_f::RingTimes, slot, HARLO_NO_WINDOW_TIME, HARLO_NO_WINDOW_TIME,
                HARLO_NO_WINDOW_TIME);
    }
    expectPerWindowChartsShow(*this, held);
}

// Before and after the rings wrap; the newest window not on the spacing.
INSTANTIATE_TEST_SUITE_P(Spacings, ReplayedRings,
                         ::testing::Values(StoredCase{37, 5}, StoredCase{600, 5}, StoredCase{1203, 12},
                                           StoredCase{2000, 863}),
                         [](const ::testing::TestParamInfo<StoredCase>& info) {
                             return "Windows" + std::to_string(info.param.windows) + "_Every" +
                                    std::to_string(info.param.spacing);
                         });

TEST_F(FlickerPlots, InstantPstBarsWithTheirLimit)
{
    setUpCharts();
    show(0, 3, 5);
    fillRings(records->stats_f, 0);
    putPhaseValue(records->stats_f, 0, stats_f::InstantPstRing, 1, 0.99f);
    // With a count of 2 the entries 0 and 1 go to the last points, 598 and 599. Point 597 must be
    // 0 although ring entry 2 holds 0.5, while the limit runs on through it.
    put<int32_t>(records->stats_f, stats_f::RingCount, 2);
    plot();
    const Chart& chart = window.PegoB[3];
    EXPECT_FLOAT_EQ(chart.YData(0, 598), 0.5f);
    EXPECT_FLOAT_EQ(chart.YData(1, 598), 1.0f);
    EXPECT_FLOAT_EQ(chart.YData(0, 599), 0.99f);
    EXPECT_FLOAT_EQ(chart.YData(1, 599), 1.0f);
    EXPECT_FLOAT_EQ(chart.YData(0, 597), 0.0f);
    EXPECT_FLOAT_EQ(chart.YData(1, 597), 1.0f);
    EXPECT_EQ(chart.left.label, "Instant Pst");
}

// ---- Half-cycles of the window

TEST_F(FlickerPlots, DtOfTheWindowBetweenItsLimits)
{
    put<int16_t>(app.setup, setup::Frequency, 1);
    setUpCharts();
    show(0, 1, 2);
    put<int32_t>(records->stats_f, stats_f::RingCount, 1);
    put<float>(records->stats_f, stats_f::DtLimit, 3.3f);
    // Half-cycle 119 is the last of the 120 and is drawn on subset 2; subsets 0 and 1 carry the
    // limit with a plus and a minus sign.
    put<float>(records->output_f, output_f::phase(0) + output_f::DtCurve + 4 * 119, 2.5f);
    plot();
    const Chart& chart = window.PegoB[1];
    ASSERT_EQ(chart.points(), 120);
    EXPECT_FLOAT_EQ(chart.YData(0, 0), 3.3f);
    EXPECT_FLOAT_EQ(chart.YData(1, 119), -3.3f);
    EXPECT_FLOAT_EQ(chart.YData(2, 119), 2.5f);
    EXPECT_EQ(chart.left.label, "dt (%)");
}

TEST_F(FlickerPlots, RmsOfEachHalfCycle)
{
    setUpCharts();
    show(0, 1, 0);
    put<int32_t>(records->stats_f, stats_f::RingCount, 1);
    putFlicker(records->output_f, 0, output_f::RmsHigh, 231.0f);
    putFlicker(records->output_f, 0, output_f::RmsLow, 229.0f);
    // Half-cycle 99 is the last of the 100 at 50 Hz. The high and low values are single numbers
    // drawn across the chart, so reading them at point 50 shows that they reach beyond the first
    // point.
    put<float>(records->output_f, output_f::halfCycleRms(0, 99), 230.5f);
    plot();
    const Chart& chart = window.PegoB[1];
    ASSERT_EQ(chart.points(), 100);
    EXPECT_FLOAT_EQ(chart.YData(0, 50), 231.0f);
    EXPECT_FLOAT_EQ(chart.YData(1, 50), 229.0f);
    EXPECT_FLOAT_EQ(chart.YData(2, 99), 230.5f);
}

// ---- Pst and Plt

struct PstPlt : FlickerPlots {
    PstPlt()
    {
        // The charts are set up in the constructor, so a test built on this fixture can no longer
        // change the frequency or load type for them.
        setUpCharts();
        put<int32_t>(records->stats_f, stats_f::RingCount, 1);
        put<float>(records->stats_f, stats_f::PstLimit, 1.0f);
        put<float>(records->stats_f, stats_f::PltLimit, 0.65f);
    }
    void pst(int phase, int count, float value = 0.5f)
    {
        // The values belong to one phase but the times are shared by all of them. The minute is a
        // whole-number division: entries 0 to 5 get 9:00:00, entry 6 gets 9:01:00 and entry 29
        // gets 9:04:00.
        for (int j = 0; j < count; ++j) {
            putPhaseValue(records->stats_f, phase, stats_f::PstList, j, value);
            putTime(records->stats_f, stats_f::PstTimes, j, 9, int16_t(10 * j / 60), int16_t(0));
        }
    }
    const Chart& bars() const { return window.PegoB[0]; }
};

TEST_F(PstPlt, FewValuesFillTheFirstOfTwentyFourPoints)
{
    show(0, 0, 7);
    pst(0, 5);
    plot();
    ASSERT_EQ(bars().points(), 24);
    for (int j = 0; j < 5; ++j) {
        EXPECT_FLOAT_EQ(bars().YData(0, j), 0.5f);
        EXPECT_FLOAT_EQ(bars().YData(1, j), 1.0f);
        // A one-digit hour leaves the label a character short, and the trailing blank brings it to
        // the eight characters of 11:05:07.
        EXPECT_EQ(bars().pointLabel(j), "9:00:00 ");
    }
    for (int j = 5; j < 24; ++j) {
        EXPECT_FLOAT_EQ(bars().YData(0, j), 0.0f);
        EXPECT_FLOAT_EQ(bars().YData(1, j), 1.0f);
        EXPECT_EQ(bars().pointLabel(j), "");
    }
    EXPECT_EQ(bars().left.label, "Pst");
}

TEST_F(PstPlt, ManyValuesGrowTheChart)
{
    show(0, 0, 7);
    pst(0, 30);
    plot();
    EXPECT_EQ(bars().points(), 30);
    // The chart grows to 30 points while the visible part stays at 24.
    EXPECT_EQ(bars().PointsToShow, 24);
    EXPECT_FLOAT_EQ(bars().YData(0, 29), 0.5f);
}

// A replay leaves the entry of a period that no stored window holds 0 with
// no time: its point stays empty, and the periods after it are shown.
TEST_F(PstPlt, APeriodTheReplayDoesNotHoldStaysEmptyBeforeThoseItHolds)
{
    show(0, 0, 7);
    pst(0, 30);
    // Entry 4 is emptied in the middle of the list, so the count of values must not stop at the
    // first 0: all 30 points are still expected.
    putPhaseValue(records->stats_f, 0, stats_f::PstList, 4, 0.0f);
    putTime(records->stats_f, stats_f::PstTimes, 4, 0, 0, 0);
    plot();
    ASSERT_EQ(bars().points(), 30);
    for (int j = 0; j < 30; ++j) {
        EXPECT_FLOAT_EQ(bars().YData(0, j), j == 4 ? 0.0f : 0.5f) << j;
        EXPECT_FLOAT_EQ(bars().YData(1, j), 1.0f) << j;
        EXPECT_EQ(bars().pointLabel(j), j == 4 ? "" : flickerTimeLabel(9, 10 * j / 60, 0)) << j;
    }
}

TEST_F(PstPlt, PhaseACountsWhicheverPhaseIsShown)
{
    show(0, 0, 7);
    window.PlotPhase = 1;
    // Phase 0 has three values and the shown phase two. Point 2 is therefore still a period, with
    // a label and a value of 0, while point 3 lies beyond the count and has no label.
    pst(0, 3);
    pst(1, 2, 0.7f);
    plot();
    EXPECT_FLOAT_EQ(bars().YData(0, 1), 0.7f);
    EXPECT_FLOAT_EQ(bars().YData(0, 2), 0.0f);
    EXPECT_FLOAT_EQ(bars().YData(1, 2), 1.0f);
    EXPECT_NE(bars().pointLabel(2), "");
    EXPECT_FLOAT_EQ(bars().YData(1, 3), 1.0f);
    EXPECT_EQ(bars().pointLabel(3), "");
}

TEST_F(PstPlt, ALimitStaysLevelBesideABarOfItsHeight)
{
    show(0, 0, 7);
    pst(0, 3);
    // A bar just below the limit of 1 must not pull the line to its own height.
    putPhaseValue(records->stats_f, 0, stats_f::PstList, 1, 0.99f);
    plot();
    for (int j = 0; j < 24; ++j)
        EXPECT_FLOAT_EQ(bars().YData(1, j), 1.0f) << j;
}

TEST_F(PstPlt, NoPltYetShowsTheShownPhasesFirstValueUnderItsLimit)
{
    show(0, 0, 8);
    window.PlotPhase = 2;
    // Phase 0 has no Plt value, so the count is 0, and still the first value of phase 2 has to
    // appear with its time.
    putPhaseValue(records->stats_f, 2, stats_f::PltList, 0, 0.3f);
    putTime(records->stats_f, stats_f::PltTimes, 0, 11, 5, 7);
    plot();
    ASSERT_EQ(bars().points(), 24);
    EXPECT_FLOAT_EQ(bars().YData(0, 0), 0.3f);
    EXPECT_EQ(bars().pointLabel(0), "11:05:07");
    for (int j = 0; j < 24; ++j)
        EXPECT_FLOAT_EQ(bars().YData(1, j), 0.65f);
    EXPECT_EQ(bars().left.label, "Plt");
}

TEST_F(PstPlt, PltPointsOfTheShownPhaseWithoutValueStayEmpty)
{
    show(0, 0, 8);
    window.PlotPhase = 2;
    putPhaseValue(records->stats_f, 0, stats_f::PltList, 0, 0.5f);
    putPhaseValue(records->stats_f, 0, stats_f::PltList, 1, 0.7f);
    putPhaseValue(records->stats_f, 2, stats_f::PltList, 0, 0.6f);
    putTime(records->stats_f, stats_f::PltTimes, 0, 9, 0, 0);
    // The second time is valid and phase 0 has a value for it, but phase 2 has none, so the point
    // gets no label. Pst differs here: it labels such a point.
    putTime(records->stats_f, stats_f::PltTimes, 1, 11, 0, 0);
    plot();
    EXPECT_FLOAT_EQ(bars().YData(0, 0), 0.6f);
    EXPECT_FLOAT_EQ(bars().YData(1, 0), 0.65f);
    EXPECT_EQ(bars().pointLabel(0), "9:00:00 ");
    EXPECT_FLOAT_EQ(bars().YData(0, 1), 0.0f);
    EXPECT_FLOAT_EQ(bars().YData(1, 1), 0.65f);
    EXPECT_EQ(bars().pointLabel(1), "");
}

// Each limit or target, whatever the values drawn: a level line across the
// whole chart from its first point. The quantities that cannot be negative
// have their axis start at 0, also before any value is there.
struct LevelCase {
    int bottom;
    int16_t kind;
    int subset;
    float level;
    bool footAtZero;
};

class LimitLines : public FlickerPlots, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LimitLines, ALimitIsALevelLineAcrossTheChart)
{
    const LevelCase c = GetParam();
    setUpCharts();
    show(0, c.bottom, c.kind);
    // The limits all differ, so a chart that takes the wrong one fails. No measured values are
    // written, which shows that the lines and the zero foot do not depend on them.
    put<float>(records->stats_f, stats_f::DmaxLimit, 4.0f);
    put<float>(records->stats_f, stats_f::DcLimit, 3.3f);
    put<float>(records->stats_f, stats_f::PstLimit, 1.0f);
    put<float>(records->stats_f, stats_f::PltLimit, 0.65f);
    put<float>(records->stats_f, stats_f::TargetVoltage, 230.0f);
    put<int32_t>(records->stats_f, stats_f::RingCount, 1);
    plot();
    const Chart& chart = window.PegoB[std::size_t(c.bottom)];
    // A chart with a single point would let the loop below pass without proving a line.
    ASSERT_GT(chart.points(), 1);
    for (int k = 0; k < chart.points(); ++k)
        ASSERT_FLOAT_EQ(chart.YData(c.subset, k), c.level) << "point " << k;
    if (c.footAtZero) {
        EXPECT_EQ(chart.shownRange(false).lower, 0.0);
        EXPECT_GE(chart.shownRange(false).upper, c.level);
    }
}

// Kinds 3 and 4 have a limit on either side of zero, on subsets 0 and 1. Kinds 5 to 8 cannot be
// negative and have one line, on subset 1 above the values.
INSTANTIATE_TEST_SUITE_P(Kinds, LimitLines,
                         ::testing::Values(LevelCase{2, 3, 0, 4.0f, false}, LevelCase{2, 3, 1, -4.0f, false},
                                           LevelCase{2, 4, 0, 3.3f, false}, LevelCase{2, 4, 1, -3.3f, false},
                                           LevelCase{3, 5, 1, 1.0f, true}, LevelCase{3, 6, 1, 230.0f, true},
                                           LevelCase{0, 7, 1, 1.0f, true}, LevelCase{0, 8, 1, 0.65f, true}),
                         [](const ::testing::TestParamInfo<LevelCase>& info) {
                             const LevelCase& c = info.param;
                             return "Bottom" + std::to_string(c.bottom) + "_Kind" + std::to_string(c.kind) +
                                    "_Subset" + std::to_string(c.subset);
                         });

TEST_F(FlickerPlots, DrawingLeavesTheHistoryAxisChoiceAlone)
{
    setUpCharts();
    // Set after the set-up, so only the drawing could change it. The ring count and the Pst value
    // make sure that something is drawn, which the 24 points confirm, as the set-up alone leaves
    // 100.
    app.HistXLabel = 0;
    show(0, 0, 7);
    put<int32_t>(records->stats_f, stats_f::RingCount, 1);
    putPhaseValue(records->stats_f, 0, stats_f::PstList, 0, 0.5f);
    plot();
    ASSERT_EQ(window.PegoB[0].points(), 24);
    EXPECT_EQ(app.HistXLabel, 0);
    EXPECT_TRUE(host.monitor.count(4) == 1);
}

} // namespace
} // namespace harlo::testing
