// The nine harmonics charts of a simulated test of the demonstration's card
// (230 V, 50 Hz; a 5 A load with 1.2 A of the 3rd, 0.6 A of the 5th and
// 0.3 A of the 7th harmonic) and of its replay, drawn as the report draws
// them and written as PNG pictures for a person to look at.

#include "LiveRunFixture.h"

#include "ChartPicture.h"
#include "ImagePixels.h"
#include "clsAllPlots.h"

#include <QImage>
#include <algorithm>
#include <functional>

namespace harlo::testing {
namespace {

using namespace chart;

struct Shown {
    const char* name;
    int top;    // -1: none
    int bottom; // -1: none
    int16_t topKind;
    int16_t bottomKind;
    int16_t trendKind;
    int16_t trendIndex;
};

// Each of the nine charts with the selections that show it: the current
// harmonics' history is of the 3rd harmonic, the parameter history of the
// RMS current.
constexpr Shown Charts[] = {
    {"top0_two_cycle", 0, -1, 0, 0, 4, 1},
    {"top1_abnormal_voltage", 1, -1, 2, 0, 4, 1},
    {"top2_failed_current", 2, -1, 3, 0, 4, 1},
    {"top3_three_phase_currents", 3, -1, 4, 0, 4, 1},
    {"top4_three_phase_voltages", 4, -1, 5, 0, 4, 1},
    {"bottom0_current_harmonics", -1, 0, 0, 0, 4, 1},
    {"bottom1_voltage_harmonics", -1, 1, 0, 1, 4, 1},
    {"bottom2_harmonic_history", -1, 2, 0, 4, 4, 1},
    {"bottom3_parameter_history", -1, 3, 0, 5, 5, 3},
};

const QRgb Yellowish = qRgb(255, 255, 0);
const QRgb Reddish = qRgb(255, 0, 0);
const QRgb Greenish = qRgb(0, 255, 0);

using ChartPictures = LiveRunTest;

TEST_F(ChartPictures, TheNineChartsOfASimulatedTestAndItsReplay)
{
    acceptSetup(0, 0.1f);
    runLiveTest();
    ASSERT_EQ(app.TestStatus, 6);
    replayTest(app.DataFileName);
    ASSERT_EQ(app.TestStatus, 6);
    AnalysisRecords& records = *run->runState().records;
    // The replay keeps the trend history; the settling windows before the
    // first analysed one count as empty entries.
    ASSERT_TRUE(std::any_of(records.TrendHistory.begin(), records.TrendHistory.end(),
                            [](const history_struct& entry) { return entry.window > 0; }));

    app.HistXLabel = 1;
    clsAllPlots plots(app, host);
    TestWindowModel& window = run->window();
    plots.Plot_ini(window);
    std::map<std::string, QImage> pictures;
    for (const Shown& shown : Charts) {
        for (std::size_t i = 0; i < window.PegoT.size(); ++i)
            window.PegoT[i].Visible = int(i) == shown.top;
        for (std::size_t i = 0; i < window.PegoB.size(); ++i)
            window.PegoB[i].Visible = int(i) == shown.bottom;
        window.TopChartKind = shown.topKind;
        window.BottomChartKind = shown.bottomKind;
        window.SelBottomChart = shown.trendKind;
        window.SelHarmParam = shown.trendIndex;
        plots.plot_data(window, records);
        const TestWindowModel::Chart& chart =
            shown.top >= 0 ? window.PegoT[std::size_t(shown.top)] : window.PegoB[std::size_t(shown.bottom)];
        const auto file = fs::path(HARLO_PLOTS_TEST_PICTURES) / (std::string(shown.name) + ".png");
        ASSERT_TRUE(ChartPicture::exportPicture(chart, 15240, 7620, file)) << shown.name;
        pictures[shown.name].load(QString::fromStdString(file.string()));
        EXPECT_EQ(pictures[shown.name].size(), QSize(1200, 600)) << shown.name;
    }

    // The load's harmonics as measured, the limit of the 3rd for Class A.
    const auto& bars = window.PegoB[0];
    EXPECT_NEAR(bars.YData(0, 2), 1.2, 0.012);
    EXPECT_NEAR(bars.YData(0, 4), 0.6, 0.006);
    EXPECT_NEAR(bars.YData(1, 2), 2.30, 1e-4);
    EXPECT_EQ(plots.WaveStart, 205);
    const float peak = records.stats.phase[0].values.i_peak;
    EXPECT_GT(peak, 5.0f * std::sqrt(2.0f));
    EXPECT_GT(window.PegoT[0].left.ManualMaxY, peak) << "the current scale holds the peak";

    // Current yellow, voltage green; bars yellow under the red limit line;
    // the history green under its red steady-state limit.
    const QImage& twoCycle = pictures["top0_two_cycle"];
    EXPECT_GT(pixelsOf(twoCycle, Yellowish), 500);
    EXPECT_GT(pixelsOf(twoCycle, Greenish), 500);
    const QImage& currentBars = pictures["bottom0_current_harmonics"];
    EXPECT_GT(pixelsOf(currentBars, Yellowish), 2000);
    EXPECT_GT(pixelsOf(currentBars, Reddish), 500);
    const QImage& history = pictures["bottom2_harmonic_history"];
    EXPECT_GT(pixelsOf(history, Greenish), 200);
    EXPECT_GT(pixelsOf(history, Reddish), 200);
}

// The flicker window's charts after ten minutes of the supply that
// flickers at a Pst of 1: each top chart, and the bottom charts of every
// item of the bottom selector.
constexpr Shown FlickerCharts[] = {
    {"flicker_top0_two_cycle", 0, -1, 0, 0, 0, 0},
    {"flicker_top1_abnormal_voltage", 1, -1, 1, 0, 0, 0},
    {"flicker_top4_three_phase_voltages", 4, -1, 2, 0, 0, 0},
    {"flicker_bottom_rms_of_window", -1, 1, 0, 0, 0, 0},
    {"flicker_bottom_deviation_of_window", -1, 1, 0, 1, 0, 0},
    {"flicker_bottom_dt_of_window", -1, 1, 0, 2, 0, 0},
    {"flicker_bottom_dmax", -1, 2, 0, 3, 0, 0},
    {"flicker_bottom_dc", -1, 2, 0, 4, 0, 0},
    {"flicker_bottom_instant_pst", -1, 3, 0, 5, 0, 0},
    {"flicker_bottom_mean_voltage", -1, 3, 0, 6, 0, 0},
    {"flicker_bottom_pst", -1, 0, 0, 7, 0, 0},
    {"flicker_bottom_plt", -1, 0, 0, 8, 0, 0},
};

int pixelsWhere(const QImage& image, const std::function<bool(QRgb)>& wanted)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += wanted(image.pixel(x, y));
    return count;
}

using FlickerChartPictures = ModulatedSupplyTest;

TEST_F(FlickerChartPictures, TheFlickerChartsOfATenMinuteTest)
{
    acceptSetup(2, 10.0f);
    runLiveTest();
    ASSERT_EQ(app.TestStatus, 6);
    const AnalysisRecords& records = run->records();
    clsAllPlots plots(app, host);
    TestWindowModel& window = run->window();
    plots.Plot_ini(window);
    std::map<std::string, QImage> pictures;
    for (const Shown& shown : FlickerCharts) {
        for (std::size_t i = 0; i < window.PegoT.size(); ++i)
            window.PegoT[i].Visible = int(i) == (shown.top >= 0 ? shown.top : 0);
        for (std::size_t i = 0; i < window.PegoB.size(); ++i)
            window.PegoB[i].Visible = int(i) == (shown.bottom >= 0 ? shown.bottom : 1);
        window.TopChartKind = shown.topKind;
        window.BottomChartKind = shown.bottomKind;
        plots.plot_flicker_data(window, records);
        const TestWindowModel::Chart& chart =
            shown.top >= 0 ? window.PegoT[std::size_t(shown.top)] : window.PegoB[std::size_t(shown.bottom)];
        const auto file = fs::path(HARLO_PLOTS_TEST_PICTURES) / (std::string(shown.name) + ".png");
        ASSERT_TRUE(ChartPicture::exportPicture(chart, 15240, 7300, file)) << shown.name;
        pictures[shown.name].load(QString::fromStdString(file.string()));
        EXPECT_FALSE(pictures[shown.name].isNull()) << shown.name;
    }

    // The waveform green; the half-cycles' RMS green between red lines; one
    // green Pst bar under its red limit.
    EXPECT_GT(pixelsOf(pictures["flicker_top0_two_cycle"], Greenish), 500);
    EXPECT_GT(pixelsOf(pictures["flicker_bottom_rms_of_window"], Greenish), 200);
    EXPECT_GT(pixelsOf(pictures["flicker_bottom_rms_of_window"], Reddish), 200);
    EXPECT_GT(pixelsOf(pictures["flicker_bottom_pst"], Greenish), 500);
    // The limit is a level line: drawn between pixel rows it blends into
    // the black, so its pixels are counted by their red alone.
    EXPECT_GT(pixelsWhere(pictures["flicker_bottom_pst"],
                          [](QRgb p) { return qRed(p) > 100 && qGreen(p) < 40 && qBlue(p) < 40; }),
              500);
    // The Plt chart, drawn last, before the first two-hour period.
    EXPECT_EQ(window.PegoB[0].points(), 24);
    EXPECT_EQ(window.PegoB[0].left.label, "Plt");
}

} // namespace
} // namespace harlo::testing
