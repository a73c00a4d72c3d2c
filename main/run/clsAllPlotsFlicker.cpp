#include "clsAllPlots.h"

#include "AppState.h"
#include "RunHost.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <vector>

// The latest flicker window's results on the flicker window's charts.

namespace harlo {
namespace {

using Chart = TestWindowModel::Chart;

constexpr std::size_t LabelLength = 8;
// The analysis writes window w of a test into ring slot (w - 1) mod 594 and
// clears 594 slots when a Pst period starts: the charts follow its slots.
constexpr int32_t RingPeriod = 594;
constexpr int PstPltPointsShown = 24;
// A limit drawn within this of its bar is lifted clear of it.
constexpr float LimitClearance = 0.02f;
constexpr float LimitLift = 0.05f;

int16_t clampedPhase(int16_t phase) { return std::clamp<int16_t>(phase, 0, 2); }

// The first chart among `indexes` of a group that is shown, if any.
template <std::size_t N>
Chart* firstVisible(std::array<Chart, N>& charts, std::initializer_list<std::size_t> indexes)
{
    for (std::size_t i : indexes)
        if (i < N && charts[i].Visible)
            return &charts[i];
    return nullptr;
}

// The labels of `count` stored times of day: the hour without leading
// zeros, minutes and seconds with two digits, left-aligned in eight
// characters.
std::vector<std::string> flicker_time_labels(const int16_t (*times)[3], int count)
{
    std::vector<std::string> labels;
    labels.reserve(std::size_t(std::max(count, 0)));
    for (int k = 0; k < count; ++k) {
        char text[32];
        std::snprintf(text, sizeof text, "%d:%02d:%02d", times[k][0], times[k][1], times[k][2]);
        std::string label = text;
        label.resize(LabelLength, ' ');
        labels.push_back(std::move(label));
    }
    return labels;
}

// How many values a list holds: those before its first 0.
template <std::size_t N>
int leadingValues(const float (&list)[N])
{
    return int(std::find(std::begin(list), std::end(list), 0.0f) - std::begin(list));
}

// A limit line's value beside its bar, lifted where the two would merge.
float limitBeside(float limit, float bar)
{
    return std::abs(limit - bar) < LimitClearance ? limit + LimitLift : limit;
}

// The values of every subset 0 and every label empty over the chart's
// points, ready for one drawing.
std::vector<float> clearedValues(Chart& chart)
{
    for (int k = 0; k < chart.points(); ++k)
        chart.setPointLabel(k, "");
    return std::vector<float>(std::size_t(std::max(chart.subsets(), 1)) * std::size_t(chart.points()), 0.0f);
}

void draw(Chart& chart, std::vector<float>& values, int points)
{
    values.resize(std::size_t(std::max(chart.subsets(), 1)) * std::size_t(points), 0.0f);
    chart.loadYData(values.data(), points);
    chart.redraw();
}

} // namespace

void clsAllPlots::plot_flicker_data(TestWindowModel& form, const AnalysisRecords& records)
{
    const auto start = std::chrono::steady_clock::now();
    plotFlickerTop(form, records.stats_f);
    if (records.stats_f.window_no > 0) {
        if (form.PegoB[0].Visible)
            plotPstPlt(form, records.stats_f);
        else if (form.PegoB[1].Visible)
            plotHalfCycles(form, records);
        else if (form.PegoB[2].Visible || form.PegoB[3].Visible)
            plotPerWindow(form, records.stats_f);
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    host_.setMonitorText(4, std::to_string(elapsed.count()));
}

void clsAllPlots::plotFlickerTop(TestWindowModel& form, const harlo_stats_f& stats) const
{
    Chart* chart = firstVisible(form.PegoT, {0, 1, 4});
    const int pts = std::clamp<int>(WavePoints, 0, int(std::size(stats.event_wave)));
    if (chart == nullptr || pts == 0)
        return;
    std::span<const float> set = stats.v_wave;
    if (chart == &form.PegoT[0])
        set = set.subspan(std::size_t(clampedPhase(form.PlotPhase)) * std::size_t(pts));
    else if (chart == &form.PegoT[1])
        set = stats.event_wave;
    // Nothing is read past the record's set: the rest of the chart shows 0.
    std::vector<float> values(std::size_t(std::max(chart->subsets(), 1)) * std::size_t(pts), 0.0f);
    std::copy_n(set.begin(), std::min(set.size(), values.size()), values.begin());
    // The chart widget draws anew only when asked, whatever the set-up's
    // fixed scale.
    draw(*chart, values, pts);
}

void clsAllPlots::plotPstPlt(TestWindowModel& form, const harlo_stats_f& stats) const
{
    Chart& chart = form.PegoB[0];
    const flicker_history& shown = stats.history[clampedPhase(form.PlotPhase)];
    std::vector<float> values = clearedValues(chart);
    if (form.BottomChartKind == 7) {
        // The count is phase A's whichever phase is shown.
        const int count = leadingValues(stats.history[0].pst_hist);
        if (count > 0) {
            chart.setPoints(std::max(count, PstPltPointsShown));
            const int P = chart.points();
            values.assign(2 * std::size_t(P), 0.0f);
            const std::vector<std::string> labels = flicker_time_labels(stats.pst_time, count);
            for (int j = 0; j < count; ++j) {
                values[std::size_t(j)] = shown.pst_hist[j];
                values[std::size_t(P + j)] = limitBeside(stats.lim_pst, shown.pst_hist[j]);
                chart.setPointLabel(j, labels[std::size_t(j)]);
            }
        }
        chart.left.label = "Pst";
    } else if (form.BottomChartKind == 8) {
        const int count = leadingValues(stats.history[0].plt_hist);
        chart.setPoints(PstPltPointsShown);
        const int P = chart.points();
        values.assign(2 * std::size_t(P), 0.0f);
        if (count > 0) {
            const std::vector<std::string> labels = flicker_time_labels(stats.plt_time, count);
            values[std::size_t(P)] = stats.lim_plt;
            for (int j = 0; j < count; ++j) {
                if (shown.plt_hist[j] <= 0.0f)
                    continue;
                values[std::size_t(j)] = shown.plt_hist[j];
                values[std::size_t(P + j)] = limitBeside(stats.lim_plt, shown.plt_hist[j]);
                chart.setPointLabel(j, labels[std::size_t(j)]);
            }
        } else {
            // No Plt period has ended: the running value of the first one
            // shows alone, without a limit.
            values[0] = shown.plt_hist[0];
            chart.setPointLabel(0, flicker_time_labels(stats.plt_time, 1).front());
        }
        chart.left.label = "Plt";
    }
    draw(chart, values, chart.points());
}

void clsAllPlots::plotHalfCycles(TestWindowModel& form, const AnalysisRecords& records) const
{
    Chart& chart = form.PegoB[1];
    const int16_t p = clampedPhase(form.PlotPhase);
    const flicker_phase& phase = records.output_f.phase[p];
    const int h = std::clamp<int>(HarmCount, 0, int(std::size(phase.step_pct)));
    std::vector<float> values(3 * std::size_t(h), 0.0f);
    auto fill = [&](float upper, float lower, const float* curve) {
        for (int k = 0; k < h; ++k) {
            values[std::size_t(k)] = upper;
            values[std::size_t(h + k)] = lower;
            values[std::size_t(2 * h + k)] = curve[k];
        }
    };
    switch (form.BottomChartKind) {
    case 0:
        fill(phase.rms_high, phase.rms_low, records.output_f.v_bank[p].rms);
        chart.left.label = "Voltage RMS (volt)";
        break;
    case 1:
        fill(phase.dev_high, phase.dev_low, phase.dev_pct);
        chart.left.label = "Voltage deviation (%)";
        break;
    case 2:
        fill(records.stats_f.lim_dt, -records.stats_f.lim_dt, phase.step_pct);
        chart.left.label = "dt (%)";
        break;
    default: break;
    }
    draw(chart, values, h);
}

void clsAllPlots::plotPerWindow(TestWindowModel& form, const harlo_stats_f& stats) const
{
    const bool lines = form.PegoB[2].Visible;
    Chart& chart = lines ? form.PegoB[2] : form.PegoB[3];
    const flicker_history& shown = stats.history[clampedPhase(form.PlotPhase)];
    const int entries = int((stats.window_no - 1) % RingPeriod) + 1;
    const int P = chart.points();
    std::vector<float> values = clearedValues(chart);
    const std::vector<std::string> labels = flicker_time_labels(stats.window_time, entries);
    const int16_t kind = form.BottomChartKind;
    for (int k = std::max(P - entries, 0); k < P; ++k) {
        const std::size_t j = std::size_t(k - (P - entries));
        const std::size_t at = std::size_t(k);
        const std::size_t second = std::size_t(P) + at;
        if (lines && (kind == 3 || kind == 4)) {
            const float limit = kind == 3 ? stats.lim_dmax : stats.lim_dc;
            values[at] = limit;
            values[second] = -limit;
            values[2 * std::size_t(P) + at] = kind == 3 ? shown.dmax_hist[j] : shown.dc_hist[j];
        } else if (!lines && kind == 5) {
            values[at] = shown.pst_run_hist[j];
            values[second] = limitBeside(stats.lim_pst, values[at]);
        } else if (!lines && kind == 6) {
            values[at] = shown.rms_hist[j];
            values[second] = stats.u_nominal;
        }
        chart.setPointLabel(k, labels[j]);
    }
    switch (kind) {
    case 3: chart.left.label = "dmax (%)"; break;
    case 4: chart.left.label = "dc (%)"; break;
    case 5: chart.left.label = "Instant Pst"; break;
    case 6: chart.left.label = "Voltage RMS"; break;
    default: break;
    }
    draw(chart, values, P);
}

} // namespace harlo
