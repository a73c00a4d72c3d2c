// The set-up of the harmonics window's nine charts for a test.

#include "CaseName.h"
#include "PlotsFixture.h"

#include <string>

namespace harlo::testing {
namespace {

using namespace chart;

// Code 3 in TestClass, 16-cycle windows and NoWaveshapeLimit give the two-cycle chart three
// subsets: envelope, current, voltage. The voltage goes to the right axis while the current stays
// on the left one, fixed at -3.5 to 3.5.
TEST(ChartSetUp, ClassDWithSixteenCycleWindowsDrawsTheEnvelopeFirst)
{
    PlotsFixture f;
    put<int16_t>(f.app.setup, setup::TestClass, 3);
    put<int16_t>(f.app.setup, setup::WindowCycles, 16);
    put<float>(f.app.ini, ini::WindowSamples, 4096.0f);
    f.app.NoWaveshapeLimit = true;
    // WaveStart begins at a value other than the expected 0, so the check below proves that
    // Plot_ini wrote it.
    f.plots.WaveStart = 99;
    f.plots.Plot_ini(f.window);

    const auto& twoCycle = f.window.PegoT[0];
    EXPECT_EQ(twoCycle.subsets(), 3);
    EXPECT_EQ(f.plots.WaveStart, 0);
    EXPECT_EQ(twoCycle.points(), 256);
    // Two of sixteen cycles are an eighth of the window: 4096 / 8 = 512 samples, which is over the
    // limit and comes out as 256 points.
    EXPECT_EQ(f.plots.WavePoints, 256) << "4096 / 8 limited";
    EXPECT_EQ(twoCycle.subsetColour(0), Red);
    EXPECT_EQ(twoCycle.lineStyle(0), DashedLine);
    EXPECT_EQ(twoCycle.subsetColour(1), Yellow);
    EXPECT_EQ(twoCycle.subsetColour(2), Green);
    EXPECT_EQ(twoCycle.lineStyle(2), SolidLine);
    EXPECT_TRUE(twoCycle.onRightAxis(2));
    EXPECT_FALSE(twoCycle.onRightAxis(1));
    EXPECT_EQ(twoCycle.right.label, "Voltage (Volts)");
    EXPECT_EQ(twoCycle.left.ManualMaxY, 3.5);
    EXPECT_EQ(twoCycle.left.ManualMinY, -3.5);
    EXPECT_DOUBLE_EQ(twoCycle.left.fineStep, 0.5);
    EXPECT_DOUBLE_EQ(twoCycle.left.coarseStep, 1.0);
}

// With 10- or 12-cycle windows the envelope is still the first of three
// subsets: the current keeps its own colour.
TEST(ChartSetUp, AThreeSubsetTwoCycleChartAlwaysColoursEnvelopeCurrentVoltage)
{
    PlotsFixture f;
    put<int16_t>(f.app.setup, setup::TestClass, 3);
    f.app.NoWaveshapeLimit = true;
    f.plots.Plot_ini(f.window);
    const auto& twoCycle = f.window.PegoT[0];
    EXPECT_EQ(twoCycle.subsetColour(0), Red);
    EXPECT_EQ(twoCycle.lineStyle(0), DashedLine);
    EXPECT_EQ(twoCycle.subsetColour(1), Yellow);
    EXPECT_EQ(twoCycle.subsetColour(2), Green);

    // The second set-up runs on the same chart and has to undo the first: with two subsets the
    // current moves from subset 1 to 0, where Red must give way to Yellow.
    f.app.NoWaveshapeLimit = false;
    f.plots.Plot_ini(f.window);
    EXPECT_EQ(twoCycle.subsets(), 2);
    EXPECT_EQ(twoCycle.subsetColour(0), Yellow);
    EXPECT_EQ(twoCycle.subsetColour(1), Green);
    EXPECT_EQ(f.plots.WaveStart, 205);
}

// Three inputs for Plot_ini, then the lengths expected for two groups of charts. The lengths need
// separate fields because they can differ, as the row with 1600 samples shows.
struct PointsCase {
    int16_t cycles;
    int16_t interharmonics;
    float samples;
    int points;     // two-cycle and three-phase charts, WaveStart
    int wavePoints; // single-window waveform charts
};

class ChartPoints : public ::testing::TestWithParam<PointsCase> {};

TEST_P(ChartPoints, TheWaveformChartsTakeTheAnalysisSeriesLength)
{
    const PointsCase& c = GetParam();
    PlotsFixture f;
    put<int16_t>(f.app.setup, setup::WindowCycles, c.cycles);
    put<int16_t>(f.app.setup, setup::Interharmonics, c.interharmonics);
    put<float>(f.app.ini, ini::WindowSamples, c.samples);
    f.plots.Plot_ini(f.window);
    for (std::size_t i : {0u, 3u, 4u})
        EXPECT_EQ(f.window.PegoT[i].points(), c.points) << i;
    EXPECT_EQ(f.plots.WaveStart, c.points);
    EXPECT_EQ(f.plots.WavePoints, c.wavePoints);
    EXPECT_EQ(f.window.PegoT[1].points(), c.wavePoints);
    EXPECT_EQ(f.window.PegoT[2].points(), c.wavePoints);
}

// Sixteen cycles with 1600 samples give 1600 / 8 = 200 samples for two cycles, under the limit of
// 256, so the single-window charts take 200 points while the others have 256. In the remaining
// rows both lengths agree.
INSTANTIATE_TEST_SUITE_P(Windows, ChartPoints,
                         ::testing::Values(PointsCase{10, 0, 6144, 205, 205}, PointsCase{12, 0, 6144, 171, 171},
                                           PointsCase{10, 0, 3000, 256, 256}, PointsCase{16, 1, 6144, 129, 129},
                                           PointsCase{16, 0, 4096, 256, 256}, PointsCase{10, 0, 2048, 205, 205},
                                           PointsCase{16, 0, 1600, 256, 200}),
                         [](const ::testing::TestParamInfo<PointsCase>& info) {
                             // GoogleTest wants these names unique and free of punctuation. Three
                             // rows differ only in their sample count, so it has to be in the
                             // name, and std::to_string would give the float a decimal point.
                             const PointsCase& c = info.param;
                             return "Cycles" + std::to_string(c.cycles) + "_Interharmonics" +
                                    std::to_string(c.interharmonics) + "_Samples" + numberName(c.samples);
                         });

TEST(ChartSetUp, At400HzTheBarChartsHoldFiftyOrdersLabelledTwoToForty)
{
    PlotsFixture f;
    put<int16_t>(f.app.setup, setup::Frequency, 2);
    f.plots.Plot_ini(f.window);
    EXPECT_EQ(f.plots.HarmCount, 50);
    for (std::size_t b : {0u, 1u}) {
        const auto& bars = f.window.PegoB[b];
        EXPECT_EQ(bars.points(), 50);
        EXPECT_EQ(bars.PointsToShow, 50);
        EXPECT_EQ(bars.PlottingMethod, BarsMethod);
        // Point p stands for order p + 1, so point 0 is the fundamental and has no label, point 1
        // reads 2 and point 39 reads 40. Points 40 to 49 exist for orders 41 to 50 but stay
        // unlabelled.
        EXPECT_EQ(bars.pointLabel(0), "");
        EXPECT_EQ(bars.pointLabel(1), "2");
        EXPECT_EQ(bars.pointLabel(39), "40");
        for (int p = 40; p < 50; ++p)
            EXPECT_EQ(bars.pointLabel(p), "") << p;
    }
}

// The rows with code 2 are the ones whose range follows other, an RMS voltage; vmax is the end of
// the axis in both directions.
struct VoltageCase {
    int16_t code;
    float other;
    double vmax;
};

class WaveformVoltage : public ::testing::TestWithParam<VoltageCase> {};

TEST_P(WaveformVoltage, TheVoltageAxisHoldsTheSinesPeak)
{
    const VoltageCase& c = GetParam();
    PlotsFixture f;
    put<int16_t>(f.app.setup, setup::Voltage, c.code);
    put<float>(f.app.setup, setup::OtherVoltage, c.other);
    f.plots.Plot_ini(f.window);
    EXPECT_EQ(f.window.PegoT[1].left.ManualMaxY, c.vmax);
    EXPECT_EQ(f.window.PegoT[1].left.ManualMinY, -c.vmax);
    EXPECT_EQ(f.window.PegoT[4].left.ManualMaxY, c.vmax);
    EXPECT_EQ(f.window.PegoT[0].right.ManualMaxY, c.vmax);
    EXPECT_EQ(f.window.PegoT[4].left.coarseStep, c.vmax == 175 ? 50.0 : 100.0);
    EXPECT_EQ(f.window.PegoT[4].left.fineStep, c.vmax == 175 ? 25.0 : 50.0);
}

// The axis ends are multiples of 175 V and must hold the peak, the RMS value times the square root
// of 2. 240 V peaks at about 339 V and fits in 350, 250 V peaks at about 354 V and needs 525, and
// 30 V still gets 175.
INSTANTIATE_TEST_SUITE_P(Voltages, WaveformVoltage,
                         ::testing::Values(VoltageCase{0, 0, 175}, VoltageCase{1, 0, 350}, VoltageCase{2, 240, 350},
                                           VoltageCase{2, 250, 525}, VoltageCase{2, 260, 525},
                                           VoltageCase{2, 100, 175}, VoltageCase{2, 30, 175}),
                         [](const ::testing::TestParamInfo<VoltageCase>& info) {
                             return "Code" + std::to_string(info.param.code) + "_Other" + numberName(info.param.other);
                         });

TEST(ChartSetUp, TheBarChartsScaleForTheirLimits)
{
    struct Case {
        int16_t category;
        int16_t testClass;
        float nominal;
        double currentMax;
        double voltageMax;
    };
    const Case cases[] = {{0, 0, 230, 3.0, 2.5}, {0, 1, 120, 3.5, 1.5}, {1, 2, 230, 11.25, 2.5},
                          {0, 3, 230, 2.5, 2.5}};
    for (const Case& c : cases) {
        PlotsFixture f;
        put<int16_t>(f.app.setup, setup::TestCategory, c.category);
        put<int16_t>(f.app.setup, setup::TestClass, c.testClass);
        put<float>(f.app.ini, ini::NominalVoltage, c.nominal);
        f.plots.Plot_ini(f.window);
        const auto& current = f.window.PegoB[0];
        const auto& voltage = f.window.PegoB[1];
        EXPECT_EQ(current.left.ScaleMode, FixedMinimum);
        EXPECT_EQ(current.left.ManualMinY, 0.0);
        EXPECT_DOUBLE_EQ(current.left.ManualMaxY, c.currentMax) << c.testClass;
        EXPECT_DOUBLE_EQ(voltage.left.ManualMaxY, c.voltageMax) << c.nominal;
        // Category 0 has one limit line after its values. Category 1 has two, a Yellow one on
        // subset 1 and the Red one on subset 2, which is why subset 2 is read only for that
        // category.
        EXPECT_EQ(current.subsets(), c.category == 0 ? 2 : 3);
        EXPECT_EQ(current.LimitLineSubsets, c.category == 0 ? 1 : 2);
        EXPECT_EQ(current.subsetColour(0), Yellow);
        EXPECT_EQ(current.subsetColour(1), c.category == 0 ? Red : Yellow);
        EXPECT_EQ(voltage.subsetColour(0), Green);
        EXPECT_EQ(voltage.subsetColour(1), Red);
        if (c.category == 1) {
            EXPECT_EQ(current.subsetColour(2), Red);
        }
    }
}

// The label setting changes the X title alone; sizes, scrolling and scale mode are the same for
// both values.
TEST(ChartSetUp, TheHistoryChartsHoldFiveThousandPointsAndShowTwenty)
{
    for (int32_t label : {0, 1}) {
        PlotsFixture f;
        f.app.HistXLabel = label;
        put<int16_t>(f.app.setup, setup::LoadType, 0);
        f.plots.Plot_ini(f.window);
        for (std::size_t b : {2u, 3u}) {
            const auto& history = f.window.PegoB[b];
            EXPECT_EQ(history.XAxisLabel, label == 1 ? "Window time" : "Window #");
            EXPECT_EQ(history.points(), 5000);
            EXPECT_EQ(history.PointsToShow, 20);
            EXPECT_TRUE(history.Scrolling);
            EXPECT_EQ(history.left.ScaleMode, FixedRange);
        }
        EXPECT_EQ(f.window.PegoB[2].subsets(), 3);
        EXPECT_EQ(f.window.PegoB[3].subsets(), 1) << "single-phase load";
        EXPECT_EQ(f.window.PegoT[3].subsets(), 3) << "the three-phase charts all the same";
    }
}

TEST(ChartSetUp, EachTestStartsItsOwnCurrentScaleAndEmptiesTheCharts)
{
    PlotsFixture f;
    // Leftovers as from an earlier test: a current scale, a drawn point and a label on the last of
    // the 5000 history points, where a clearing that stops short would show.
    f.plots.SmoothedPeak = 40.0f;
    f.window.PegoT[1].setPoints(10);
    f.window.PegoT[1].setYData(0, 5, 3.0f);
    f.window.PegoB[3].setPointLabel(4999, "9:05:07");
    f.plots.Plot_ini(f.window);
    EXPECT_EQ(f.plots.SmoothedPeak, 0.0f);
    EXPECT_EQ(f.window.PegoT[1].YData(0, 5), 0.0f);
    EXPECT_EQ(f.window.PegoB[3].pointLabel(4999), "");
    // The report's blue stays only until the next set-up.
    f.window.PegoB[0].setSubsetColour(0, Blue);
    f.plots.Plot_ini(f.window);
    EXPECT_EQ(f.window.PegoB[0].subsetColour(0), Yellow);
}

// The flicker charts are the flicker set-up's: a flicker start leaves the
// configuration of the harmonics charts alone.
TEST(ChartSetUp, AFlickerStartKeepsTheHarmonicsConfiguration)
{
    PlotsFixture f;
    f.plots.Plot_ini(f.window);
    // The same harmonics window goes through Plot_ini again with only the category changed, so the
    // 205 points and the range up to 50 must be those of the first set-up.
    put<int16_t>(f.app.setup, setup::TestCategory, 2);
    f.plots.Plot_ini(f.window);
    EXPECT_EQ(f.window.PegoT[3].points(), 205);
    EXPECT_EQ(f.window.PegoT[2].left.ManualMaxY, 50.0);
}

} // namespace
} // namespace harlo::testing
