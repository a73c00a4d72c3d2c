// How long the flicker window takes for one displayed window: the tables,
// then the charts with the drawing of the bottom chart in view, for each of
// the per-window charts of 600 points with a full ring of labelled windows,
// and the Pst chart with a day of Pst values. A flicker window lasts a
// second; the display should take a small share of it.

#include "AppState.h"
#include "ChartWidget.h"
#include "FakeRunHost.h"
#include "FlickerTables.h"
#include "TestWindowModel.h"
#include "clsAllPlots.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace harlo {
namespace {

constexpr int RingEntries = 594;
constexpr int PstValues = 144;

// A three-phase 230 V, 50 Hz flicker test a day long: full rings, every Pst
// of the day, each window's half-cycles and waveforms.
struct FlickerResults {
    FlickerResults()
    {
        app.setup.test_cat = 2;
        app.setup.freq = 0;
        app.setup.voltage = 1;
        app.setup.load_type = 2;
        records->output_f.window_no = 86400;
        stats().window_no = 86400;
        stats().lim_dt = 3.3f;
        stats().lim_dmax = 4.0f;
        stats().lim_dc = 3.3f;
        stats().lim_pst = 1.0f;
        stats().lim_plt = 0.65f;
        stats().u_nominal = 230.0f;
        for (int k = 0; k < RingEntries; ++k) {
            stats().window_time[k][0] = int16_t(k / 3600);
            stats().window_time[k][1] = int16_t(k / 60 % 60);
            stats().window_time[k][2] = int16_t(k % 60);
        }
        for (int j = 0; j < PstValues; ++j) {
            stats().pst_time[j][0] = int16_t(j / 6);
            stats().pst_time[j][1] = int16_t(j % 6 * 10);
        }
        for (int p = 0; p < 3; ++p)
            fillPhase(p);
    }

    harlo_stats_f& stats() { return records->stats_f; }

    void fillPhase(int p)
    {
        flicker_history& history = stats().history[p];
        for (int k = 0; k < RingEntries; ++k) {
            history.dmax_hist[k] = 0.4f + 0.01f * float(k % 9);
            history.dc_hist[k] = 0.1f;
            history.pst_run_hist[k] = 0.9f + 0.001f * float(k % 50);
            history.rms_hist[k] = 230.0f + 0.1f * float(k % 5);
        }
        for (int j = 0; j < PstValues; ++j)
            history.pst_hist[j] = 0.95f + 0.001f * float(j % 30);
        for (int k = 0; k < 400; ++k)
            stats().v_wave[400 * p + k] = float(325.0 * std::sin(4.0 * 3.14159265358979 * k / 400));
        flicker_phase& phase = records->output_f.phase[p];
        phase.mean_rms = 230.0f;
        phase.dmax_event.value = 0.42f;
        phase.pst_rec.value = 1.0f;
        phase.pst_rec.count = PstValues;
        for (int k = 0; k < 100; ++k)
            phase.step_pct[k] = 0.4f;
    }

    AppState app;
    std::unique_ptr<AnalysisRecords> records = std::make_unique<AnalysisRecords>();
};

void FlickerDisplayPass(benchmark::State& state, int bottom, int16_t kind)
{
    FlickerResults results;
    testing::FakeRunHost host;
    clsAllPlots plots(results.app, host);
    TestWindowModel window = TestWindowModel::flicker();
    plots.Plot_ini(window);
    for (std::size_t i = 0; i < window.PegoB.size(); ++i)
        window.PegoB[i].Visible = int(i) == bottom;
    window.BottomChartKind = kind;
    const TestWindowModel::Chart& model = window.PegoB[std::size_t(bottom)];
    chart::ChartWidget widget(model);
    widget.resize(1000, 400);
    widget.show();
    double slowest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        FlickerTables::display_flicker_data(window, results.records->output_f, results.app.setup.load_type, {});
        plots.plot_flicker_data(window, *results.records);
        widget.refresh();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        slowest = std::max(slowest, took.count());
    }
    state.counters["points"] = model.points();
    state.counters["max_ms"] = slowest;
}

BENCHMARK_CAPTURE(FlickerDisplayPass, dmax_600, 2, int16_t(3))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FlickerDisplayPass, dc_600, 2, int16_t(4))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FlickerDisplayPass, instant_pst_600, 3, int16_t(5))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FlickerDisplayPass, mean_voltage_600, 3, int16_t(6))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FlickerDisplayPass, pst_144, 0, int16_t(7))->Unit(benchmark::kMillisecond);

} // namespace
} // namespace harlo
