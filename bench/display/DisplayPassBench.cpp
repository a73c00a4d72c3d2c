// How long the harmonics window takes for one displayed window: the result
// tables and message lines (display_data, display_plots), plot_data for the
// charts in view, and the window's readouts and visible chart redrawn, for
// every chart kind. Then a replay of 3000 windows shown at display rate 1,
// the trend history filling window by window: the pass must not slow down
// as the history grows.

#include "AppState.h"
#include "ChartWidget.h"
#include "FakeRunHost.h"
#include "HarmonicsBenchResults.h"
#include "HarmonicsDisplay.h"
#include "HarmonicsSelection.h"
#include "OffscreenBench.h"
#include "TestWindowModel.h"
#include "WindowReadouts.h"
#include "clsAllPlots.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <vector>

namespace harlo {
namespace {

using bench::Entries;
constexpr int ReplayWindows = 3000;
constexpr int CompareWindows = 500;

// The harmonics results of a run in progress, with the readouts the
// window's table shows.
struct Results : bench::HarmonicsBenchResults {
    Results()
    {
        app.ini.sample_rate = 30720.0f;
        app.ini.f_nominal = 50.0f;
        app.TestMode = 1;
        app.TestStatus = 5;
        for (int p = 0; p < 3; ++p) {
            harlo_phase_values& values = records->stats.phase[p].values;
            values.frequency = 50.0f;
            values.v_rms = 230.0f;
            values.i_rms = 5.19f;
            values.active_power = 1.19f;
            values.power_factor = 1.0f;
        }
    }

    // Window k of the test: its results and the newest entry of the
    // history the library keeps.
    void nextWindow(int k)
    {
        records->output.window_no = k;
        records->waves.history.window = k;
        records->waves.history.time = {int16_t(k / 18000), int16_t(k / 300 % 60), int16_t(k / 5 % 60)};
        records->stats.phase[0].values.i_rms = 5.0f + 0.001f * float(k % 50);
        history_struct& entry = records->TrendHistory[std::size_t((k - 1) % Entries)];
        entry = records->waves.history;
    }
};

// No legend and no redraw timer: the pass alone is measured.
class NoEffects final : public SelectionEffects {
public:
    void startReshow() override {}
    bool legendShown() const override { return false; }
    void showLegend(int16_t) override {}
    void reloadLegend(int16_t) override {}
    void unloadLegend() override {}
};

// The harmonics window without its buttons: its readouts and the chart in
// view, fed by the display operations as the program's host feeds them.
struct Window {
    explicit Window(int top, int bottom)
    {
        plots.Plot_ini(model);
        NoEffects effects;
        HarmonicsSelection selection(model, results.app, effects);
        selection.selectAtLoad();
        selection.select(HarmonicsSelector::Top, top);
        selection.select(HarmonicsSelector::Bottom, bottom);
        selection.copySelections();
        readouts = std::make_unique<WindowReadouts>(TestWindowDesign::frmGraphics, model,
                                                    [this](const std::string&) { return &widget; });
        const auto shown = [](auto& charts) {
            return std::find_if(charts.begin(), charts.end(), [](const auto& c) { return c.Visible; });
        };
        top_ = std::make_unique<chart::ChartWidget>(*shown(model.PegoT), &widget);
        bottom_ = std::make_unique<chart::ChartWidget>(*shown(model.PegoB), &widget);
        top_->setGeometry(300, 0, 1000, 350);
        bottom_->setGeometry(300, 380, 1000, 350);
        widget.resize(1300, 760);
        widget.show();
    }

    void pass()
    {
        display.display_data(model, *results.records);
        display.display_plots(model, *results.records, 0, [this] { plots.plot_data(model, *results.records); });
        readouts->refresh();
        top_->refresh();
        bottom_->refresh();
    }

    Results results;
    testing::FakeRunHost host;
    clsAllPlots plots{results.app, host};
    HarmonicsDisplay display{results.app, host, {}, {}};
    TestWindowModel model = TestWindowModel::harmonics();
    QWidget widget;
    std::unique_ptr<WindowReadouts> readouts;
    std::unique_ptr<chart::ChartWidget> top_;
    std::unique_ptr<chart::ChartWidget> bottom_;
};

void DisplayPass(benchmark::State& state, int top, int bottom)
{
    Window window(top, bottom);
    int k = 0;
    for (int filled = 1; filled <= Entries; ++filled)
        window.results.nextWindow(++k);
    double slowest = 0;
    for (auto _ : state) {
        window.results.nextWindow(++k);
        const auto start = std::chrono::steady_clock::now();
        window.pass();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        slowest = std::max(slowest, took.count());
    }
    state.counters["max_ms"] = slowest;
}

// 3000 windows, each displayed: the mean pass of the first and the last 500.
void Replay3000(benchmark::State& state)
{
    for (auto _ : state) {
        Window window(0, 4);
        std::vector<double> took;
        took.reserve(ReplayWindows);
        for (int k = 1; k <= ReplayWindows; ++k) {
            window.results.nextWindow(k);
            const auto start = std::chrono::steady_clock::now();
            window.pass();
            took.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        const auto mean = [](auto first, auto last) {
            return std::accumulate(first, last, 0.0) / double(std::distance(first, last));
        };
        const double first = mean(took.begin(), took.begin() + CompareWindows);
        const double last = mean(took.end() - CompareWindows, took.end());
        state.counters["first500_ms"] = first;
        state.counters["last500_ms"] = last;
        state.counters["last_over_first"] = last / first;
    }
}

} // namespace
} // namespace harlo

int main(int argc, char** argv)
{
    harlo::bench::prepareOffscreenBench();
    QApplication application(argc, argv);
    const struct {
        const char* name;
        int top;
        int bottom;
    } kinds[] = {
        {"display_pass/top_two_cycle", 0, 0},
        {"display_pass/top_highest_peak", 1, 0},
        {"display_pass/top_abnormal_voltage", 2, 0},
        {"display_pass/top_failed_current", 3, 0},
        {"display_pass/top_three_phase_currents", 4, 0},
        {"display_pass/top_three_phase_voltages", 5, 0},
        {"display_pass/bottom_voltage_harmonics", 0, 1},
        {"display_pass/bottom_highest_current_harmonics", 0, 2},
        {"display_pass/bottom_highest_voltage_harmonics", 0, 3},
        {"display_pass/bottom_harmonic_history_5000", 0, 4},
        {"display_pass/bottom_parameter_history_5000", 0, 5},
        {"display_pass/bottom_three_phase_history_5000", 0, 6},
    };
    for (const auto& kind : kinds)
        benchmark::RegisterBenchmark(kind.name, harlo::DisplayPass, kind.top, kind.bottom)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("replay_3000_windows", harlo::Replay3000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
