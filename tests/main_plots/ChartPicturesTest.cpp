// The nine harmonics charts of a simulated test of the demonstration's card
// (230 V, 50 Hz; a 5 A load with 1.2 A of the 3rd, 0.6 A of the 5th and
// 0.3 A of the 7th harmonic) and of its replay, drawn as the report draws
// them and written as PNG pictures for a person to look at.

#include "LiveRunFixture.h"

#include "ChartChecks.h"
#include "ChartPicture.h"
#include "IecHarmonicLimits.h"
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

class ChartPictures : public LiveRunTest {
protected:
    // A harmonics test of `minutes` on the simulated card, then its replay.
    void runAndReplay(float minutes)
    {
        acceptSetup(0, minutes);
        runLiveTest();
        ASSERT_EQ(app.TestStatus, 6);
        replayTest(app.DataFileName);
        ASSERT_EQ(app.TestStatus, 6);
    }
};

TEST_F(ChartPictures, TheNineChartsOfASimulatedTestAndItsReplay)
{
    ASSERT_NO_FATAL_FAILURE(runAndReplay(0.1f));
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

    // The supply's voltage harmonics under the source's limit line, which
    // stands at every order's limit of the limit set (that of IEC 61000-3-2
    // Annex A, in % of the window's voltage), on the window's chart and on
    // the chart of the highest values alike.
    const float volts = records.output.phase_values[0].v_rms;
    EXPECT_NEAR(volts, 230.0, 1.0);
    for (const int16_t kind : {1, 3}) {
        window.BottomChartKind = kind;
        plots.plot_data(window, records);
        const auto& voltageBars = window.PegoB[1];
        ASSERT_EQ(voltageBars.points(), 40);
        for (int order = 2; order <= 40; ++order) {
            const double limit = volts * iec::supplyVoltageLimit(order) / 100.0;
            EXPECT_NEAR(voltageBars.YData(1, order - 1), limit, 1e-5 * limit) << "item " << kind << ", order " << order;
            EXPECT_LT(voltageBars.YData(0, order - 1), 0.1 * limit) << "item " << kind << ", order " << order;
        }
        if (kind == 3) {
            const auto file = fs::path(HARLO_PLOTS_TEST_PICTURES) / "bottom1_highest_voltage_harmonics.png";
            ASSERT_TRUE(ChartPicture::exportPicture(voltageBars, 15240, 7620, file));
        }
    }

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

// History length on the replay of a one-minute test (300 windows, of which
// its data file keeps every second one, as the save settings ask): each
// chart shows exactly the windows of the newest window numbers chosen that
// the test has, oldest first, each labelled with its window, and no point
// for a window it does not have. The limit of the 3rd harmonic (2.30 A for
// Class A) is the largest value of every length: the chart is drawn in
// amperes.
TEST_F(ChartPictures, HistoryLengthShowsTheNewestWindowsOfAReplay)
{
    ASSERT_NO_FATAL_FAILURE(runAndReplay(1.0f));
    AnalysisRecords& records = *run->runState().records;
    const int32_t last = records.output.window_no;
    ASSERT_EQ(last, 300);
    std::vector<const history_struct*> windows;
    for (const history_struct& entry : records.TrendHistory)
        if (entry.window > 0)
            windows.push_back(&entry);
    ASSERT_FALSE(windows.empty());
    ASSERT_EQ(windows.back()->window, last);

    clsAllPlots plots(app, host);
    TestWindowModel& window = run->window();
    plots.Plot_ini(window);
    window.SelBottomChart = 4;
    window.SelHarmParam = 1; // the 3rd harmonic
    showBottomChart(window, 2, 4);
    const struct {
        int length;
        double factor;
        const char* unit;
    } lengths[] = {{100, 1.0, "RMS (x1 Amps)"}, {200, 1.0, "RMS (x1 Amps)"}, {1000, 1.0, "RMS (x1 Amps)"}};
    for (const auto& [length, factor, unit] : lengths) {
        plots.showHistoryPoints(window, length);
        plots.plot_data(window, records);
        std::vector<const history_struct*> expected;
        for (const history_struct* entry : windows)
            if (entry->window > last - length)
                expected.push_back(entry);
        const auto& chart = window.PegoB[2];
        ASSERT_EQ(chart.points(), int(expected.size())) << length;
        EXPECT_EQ(chart.left.label, unit) << length;
        for (int k = 0; k < chart.points(); ++k) {
            const history_struct& entry = *expected[std::size_t(k)];
            ASSERT_EQ(chart.pointLabel(k), (std::to_string(entry.window) + "        ").substr(0, 8))
                << length << " point " << k;
            ASSERT_FLOAT_EQ(chart.YData(0, k), float(entry.phase[0].current[2] * factor)) << length << " point " << k;
        }
        if (length == 100) {
            const auto file = fs::path(HARLO_PLOTS_TEST_PICTURES) / "history_length_100.png";
            ASSERT_TRUE(ChartPicture::exportPicture(chart, 15240, 7620, file));
        }
    }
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

// The four charts of one value per window, each whole, drawn by `plots`
// from `records`, as pictures named after `name` and the bottom selector's
// item.
std::map<int16_t, QImage> wholePerWindowCharts(clsAllPlots& plots, TestWindowModel& window,
                                               const AnalysisRecords& records, const std::string& name)
{
    std::map<int16_t, QImage> pictures;
    for (const PerWindowChart& shown : PerWindowCharts) {
        showBottomChart(window, shown.bottom, shown.kind);
        plots.plot_flicker_data(window, records);
        TestWindowModel::Chart whole = window.PegoB[shown.bottom];
        whole.PointsToShow = whole.points();
        const auto file =
            fs::path(HARLO_PLOTS_TEST_PICTURES) / (name + "_whole_chart_" + std::to_string(shown.kind) + ".png");
        EXPECT_TRUE(ChartPicture::exportPicture(whole, 15240, 7300, file));
        pictures[shown.kind].load(QString::fromStdString(file.string()));
    }
    return pictures;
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
    // The four per-window charts show every window the rings hold (594, one
    // a second) in time order up to the newest, each at its own value: the
    // ten minutes of the test, not the seconds since the rings wrapped. The
    // newest window is in slot (window_no - 1) mod 594, the oldest after it.
    const harlo_stats_f& stats = records.stats_f;
    ASSERT_GT(stats.window_no, 594) << "the rings have wrapped";
    const flicker_history& ring = stats.history[0];
    std::vector<PerWindowPoint> shown;
    std::vector<int> seconds;
    for (int i = 0; i < 594; ++i) {
        const auto slot = std::size_t((stats.window_no - 594 + i) % 594);
        const int16_t(&time)[3] = stats.window_time[slot];
        shown.push_back({{ring.dmax_hist[slot], ring.dc_hist[slot], ring.pst_run_hist[slot], ring.rms_hist[slot]},
                         flickerTimeLabel(time)});
        seconds.push_back(time[0] * 3600 + time[1] * 60 + time[2]);
    }
    ASSERT_NO_FATAL_FAILURE(expectPerWindowChartsShow(plots, window, records, shown));
    EXPECT_TRUE(std::is_sorted(seconds.begin(), seconds.end())) << "in time order";
    EXPECT_GE(seconds.back() - seconds.front(), 590) << "ten minutes of windows";
    // The whole charts at once, for a person to look at.
    wholePerWindowCharts(plots, window, records, "flicker");

    // The Plt chart, drawn last, before the first two-hour period.
    EXPECT_EQ(window.PegoB[0].points(), 24);
    EXPECT_EQ(window.PegoB[0].left.label, "Plt");
}

// The leftmost column of a picture that holds a pixel of the colour; the
// width when none does.
int firstColumnOf(const QImage& image, QRgb colour)
{
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return x;
    return image.width();
}

class SteppingSupplyChartPictures : public SteppingSupplyTest {
protected:
    // The four charts of one value per window of the test run, each whole.
    std::map<int16_t, QImage> wholeChartsOfTheRun(const std::string& name)
    {
        clsAllPlots plots(app, host);
        TestWindowModel& window = run->window();
        plots.Plot_ini(window);
        return wholePerWindowCharts(plots, window, run->records(), name);
    }
};

// A ten-minute test of the supply that steps by 2 % every six seconds, and
// its replay. The data file keeps about one window in five: the replay's
// charts draw those side by side up to the newest, at the right of the
// chart, and nothing where the live test drew the windows the file does
// not hold.
TEST_F(SteppingSupplyChartPictures, TheWindowsOfATenMinuteTestAndOfItsReplay)
{
    acceptSetup(2, 10.0f);
    runLiveTest();
    ASSERT_EQ(app.TestStatus, 6);
    std::map<int16_t, QImage> live = wholeChartsOfTheRun("flicker_stepping_live");
    replayTest(app.DataFileName, TestWindowKind::Flicker);
    ASSERT_EQ(app.TestStatus, 6);
    std::map<int16_t, QImage> replayed = wholeChartsOfTheRun("flicker_stepping_replay");

    // The mean voltage's green bars: the live test's from the chart's left,
    // the replay's over its last fifth or so.
    const int width = live[6].width();
    EXPECT_LT(firstColumnOf(live[6], Greenish), width / 5);
    EXPECT_GT(firstColumnOf(replayed[6], Greenish), width * 3 / 4);
    EXPECT_LT(firstColumnOf(replayed[6], Greenish), width);
}

} // namespace
} // namespace harlo::testing
