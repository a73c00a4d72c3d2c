// How long the harmonics window takes to put one window's results on a
// chart and draw it: plot_data with the chart's redraw, for every chart the
// window shows, the histories with 5000 labelled entries. At 5 windows a
// second a window has 200 ms for everything; the charts should take a
// fifth of it at most.

#include "AppState.h"
#include "ChartWidget.h"
#include "FakeRunHost.h"
#include "HarmonicsBenchResults.h"
#include "OffscreenBench.h"
#include "TestWindowModel.h"
#include "clsAllPlots.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace harlo {
namespace {

using bench::Entries;

// The harmonics results with a full trend history of labelled entries.
struct Results : bench::HarmonicsBenchResults {
    Results()
    {
        records->waves.history.window = Entries;
        for (int k = 0; k < Entries; ++k) {
            history_struct& entry = records->TrendHistory[std::size_t(k)];
            entry = records->waves.history;
            entry.window = k + 1;
            entry.time = {int16_t(k / 18000), int16_t(k / 300 % 60), int16_t(k / 5 % 60)};
            for (int p = 0; p < 3; ++p)
                entry.phase[p].current[2] = 1.2f + 0.01f * float(k % 7);
        }
    }
};

struct Shown {
    int top;
    int bottom;
    int16_t topKind;
    int16_t bottomKind;
    int16_t trendKind;
};

void PlotAndDraw(benchmark::State& state, Shown shown)
{
    Results results;
    testing::FakeRunHost host;
    clsAllPlots plots(results.app, host);
    TestWindowModel window = TestWindowModel::harmonics();
    plots.Plot_ini(window);
    for (std::size_t i = 0; i < window.PegoT.size(); ++i)
        window.PegoT[i].Visible = int(i) == shown.top;
    for (std::size_t i = 0; i < window.PegoB.size(); ++i)
        window.PegoB[i].Visible = int(i) == shown.bottom;
    window.TopChartKind = shown.topKind;
    window.BottomChartKind = shown.bottomKind;
    window.SelBottomChart = shown.trendKind;
    window.SelHarmParam = 1;
    const TestWindowModel::Chart& model =
        shown.top >= 0 ? window.PegoT[std::size_t(shown.top)] : window.PegoB[std::size_t(shown.bottom)];
    chart::ChartWidget widget(model);
    widget.resize(1000, 400);
    // Shown, so that each drawing paints the plot's buffers.
    widget.show();
    double slowest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        plots.plot_data(window, *results.records);
        widget.refresh();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        slowest = std::max(slowest, took.count());
    }
    state.counters["points"] = model.points();
    state.counters["max_ms"] = slowest;
}

} // namespace
} // namespace harlo

int main(int argc, char** argv)
{
    harlo::bench::prepareOffscreenBench();
    QApplication application(argc, argv);
    using harlo::Shown;
    const struct {
        const char* name;
        Shown shown;
    } charts[] = {
        {"plot_data/two_cycle", {0, -1, 0, 0, 4}},
        {"plot_data/abnormal_voltage", {1, -1, 2, 0, 4}},
        {"plot_data/failed_current", {2, -1, 3, 0, 4}},
        {"plot_data/three_phase_currents", {3, -1, 4, 0, 4}},
        {"plot_data/three_phase_voltages", {4, -1, 5, 0, 4}},
        {"plot_data/current_harmonics", {-1, 0, 0, 0, 4}},
        {"plot_data/voltage_harmonics", {-1, 1, 0, 1, 4}},
        {"plot_data/harmonic_history_5000", {-1, 2, 0, 4, 4}},
        {"plot_data/three_phase_history_5000", {-1, 2, 0, 6, 6}},
        {"plot_data/parameter_history_5000", {-1, 3, 0, 5, 5}},
    };
    for (const auto& chart : charts)
        benchmark::RegisterBenchmark(chart.name, harlo::PlotAndDraw, chart.shown)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
