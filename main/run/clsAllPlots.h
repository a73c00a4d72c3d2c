#pragma once

#include "AnalysisRecords.h"
#include "TestWindowModel.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace harlo {

struct AppState;
class RunHost;

// The chart controller of the test windows: sets up the harmonics window's
// nine charts when a test or replay starts (Plot_ini), and puts each shown
// window's results on the one top and one bottom chart in view
// (plot_data). It works on the window's chart models only, so it needs no
// widget; one instance lives for the whole run.
class clsAllPlots {
public:
    clsAllPlots(const AppState& app, RunHost& host);

    // The charts of the window set up for the test that starts, those of
    // the harmonics or of the flicker window by the setup's test category.
    void Plot_ini(TestWindowModel& form);
    // The latest window's results on the first visible top and bottom
    // chart. Writes the analysis's display sets where the charts ask it
    // (zeroed before the first window); reports its milliseconds in box 4
    // of the debug monitor.
    void plot_data(TestWindowModel& form, AnalysisRecords& records);

    // Points of a waveform series: 256, or in the 2048-sample case (the
    // interharmonics flag set or windows of 10 or 12 cycles, and more than
    // 6000 or 2042 to 2054 samples) what the analysis writes for a window
    // of `cycles` cycles.
    static int waveformCount(int32_t samples, int16_t cycles, bool interharmonics);
    // The latest flicker window's results on the first visible top and
    // bottom chart; the bottom charts wait for the first window in the
    // rings. Reports its milliseconds in box 4 of the debug monitor.
    void plot_flicker_data(TestWindowModel& form, const AnalysisRecords& records);

    // History length: the harmonics window's two history charts show the
    // windows of the newest `points` window numbers that the trend history
    // holds, all at once and one point each, from now on and in every test
    // after; 0 goes back to the whole history.
    void showHistoryPoints(TestWindowModel& form, int points);
    int HistoryShown = 0;

    static bool twoKiloSampleCase(int32_t samples, int16_t cycles, bool interharmonics);
    static int twoKiloSampleCount(int16_t cycles);

    // Values the set-up keeps for the data: the first value of the
    // two-cycle set drawn, the harmonic orders of the bar charts, the points
    // of the single-window waveform charts, the current scale steps (A) and
    // the smoothed peak current the two-cycle chart is scaled on.
    int16_t WaveStart = 0;
    int16_t HarmCount = 0;
    int16_t WavePoints = 0;
    std::array<float, 10> ScaleSteps{};
    float SmoothedPeak = 0.0f;

private:
    using Chart = TestWindowModel::Chart;

    void chart_ini(Chart& chart, int16_t id, int16_t subsets);
    void shapeHistoryChart(Chart& chart) const;
    void flicker_chart_ini(Chart& chart, int16_t id, int16_t subsets);
    void setUpWaveform(Chart& chart, int16_t id, int count);
    void setUpBars(Chart& chart, int16_t id);
    void setUpHistory(Chart& chart, int16_t id);
    double Vmax() const;

    void plotTop(TestWindowModel& form, AnalysisRecords& records);
    void plotBottom(TestWindowModel& form, AnalysisRecords& records);
    void sendVoltageHarmonics(Chart& chart, const harlo_stats_phase& rows, bool latest) const;
    void plotHarmonicHistory(TestWindowModel& form, const AnalysisRecords& records);
    void plotParameterHistory(TestWindowModel& form, const AnalysisRecords& records);
    void plotFlickerTop(TestWindowModel& form, const harlo_stats_f& stats) const;
    void plotPstPlt(TestWindowModel& form, const harlo_stats_f& stats) const;
    void plotHalfCycles(TestWindowModel& form, const AnalysisRecords& records) const;
    void plotPerWindow(TestWindowModel& form, const harlo_stats_f& stats) const;
    void scale_current_axis(Chart& chart, int16_t& phase, int16_t topChartKind, const harlo_stats& stats);

    struct HistorySeries {
        int length = 0;  // points of one series
        int filled = 0;  // filled entries
        std::vector<float> values;
        std::vector<std::string> labels;
        float min = 1e10f;
        float max = -1e10f;
    };
    std::vector<std::size_t> historyEntriesShown(const std::vector<history_struct>& history, int wanted) const;
    HistorySeries build_history_series(const TestWindowModel& form, const AnalysisRecords& records,
                                       int series) const;

    const AppState& app_;
    RunHost& host_;
};

} // namespace harlo
