#include "clsAllPlots.h"
#include "clsAllPlotsShared.h"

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
#include <utility>
#include <vector>

// The latest flicker window's results on the flicker window's charts.

namespace harlo {
namespace {

using namespace all_plots;

using Chart = TestWindowModel::Chart;

// The analysis writes window w of a test into ring slot (w - 1) mod 594 and
// clears the rings only when the test starts: once it has wrapped, a ring
// holds the 594 newest windows, the oldest in the slot after the newest.
constexpr int32_t RingPeriod = 594;

// The first chart among `indexes` of a group that is shown, if any.
template <std::size_t N>
Chart* firstVisible(std::array<Chart, N>& charts, std::initializer_list<std::size_t> indexes)
{
    for (std::size_t i : indexes)
        if (i < N && charts[i].Visible)
            return &charts[i];
    return nullptr;
}

// A stored time of day as a label: the hour without leading zeros, minutes
// and seconds with two digits, left-aligned in eight characters.
std::string timeLabel(const int16_t (&time)[3])
{
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", time[0], time[1], time[2]);
    std::string label = text;
    label.resize(LabelLength, ' ');
    return label;
}

// The labels of the first `count` stored times.
std::vector<std::string> flicker_time_labels(const int16_t (*times)[3], int count)
{
    std::vector<std::string> labels;
    labels.reserve(std::size_t(std::max(count, 0)));
    for (int k = 0; k < count; ++k)
        labels.push_back(timeLabel(times[k]));
    return labels;
}

// The ring slots of the windows the rings hold, oldest first. A replay
// marks the slots of the windows its data file does not hold: they are
// left out, so that the chart shows the stored windows only.
std::vector<std::size_t> ringSlotsInTimeOrder(const harlo_stats_f& stats)
{
    const int32_t windows = stats.window_no;
    const int32_t held = std::min(windows, RingPeriod);
    const int32_t newest = (windows - 1) % RingPeriod;
    std::vector<std::size_t> slots;
    slots.reserve(std::size_t(std::max(held, 0)));
    for (int32_t age = held - 1; age >= 0; --age) {
        const auto slot = std::size_t((newest - age + RingPeriod) % RingPeriod);
        if (stats.window_time[slot][0] != HARLO_NO_WINDOW_TIME)
            slots.push_back(slot);
    }
    return slots;
}

// How many values a list holds: those before its first 0.
template <std::size_t N>
int leadingValues(const float (&list)[N])
{
    return int(std::find(std::begin(list), std::end(list), 0.0f) - std::begin(list));
}

// How many entries a Pst list spans: up to its last value. A Pst is never
// 0; a replay leaves 0 in the entry of a period that no window of its data
// file holds, and the periods after it are still shown.
template <std::size_t N>
int entriesUpToTheLastValue(const float (&list)[N])
{
    const auto last = std::find_if(std::rbegin(list), std::rend(list), [](float value) { return value != 0.0f; });
    return int(std::rend(list) - last);
}

// Every label empty over the chart's points, ready for one drawing.
void clearLabels(Chart& chart)
{
    for (int k = 0; k < chart.points(); ++k)
        chart.setPointLabel(k, "");
}

// The values of `subsets` subsets of `points` points: 0, but for the
// levels given, each a line across the whole chart in its subset.
std::vector<float> withLevels(int subsets, int points, std::initializer_list<std::pair<int, float>> levels)
{
    std::vector<float> values(std::size_t(std::max(subsets, 1)) * std::size_t(std::max(points, 0)), 0.0f);
    for (const auto& [subset, level] : levels)
        std::fill_n(values.begin() + std::ptrdiff_t(subset) * points, points, level);
    return values;
}

// Room above the largest value of a chart standing on 0, so that a limit
// level with the bars' tops is not drawn on the frame.
constexpr float Headroom = 1.2f;

void draw(Chart& chart, std::vector<float>& values, int points)
{
    values.resize(std::size_t(std::max(chart.subsets(), 1)) * std::size_t(points), 0.0f);
    chart.loadYData(values.data(), points);
    if (chart.left.ScaleMode == chart::FixedMinimum) {
        float largest = 0.0f;
        for (float value : values)
            if (std::isfinite(value))
                largest = std::max(largest, value);
        chart.left.ManualMaxY = Headroom * largest;
    }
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

// Pst and Plt bars from the chart's first point, under their limit drawn
// across the whole chart.
void clsAllPlots::plotPstPlt(TestWindowModel& form, const harlo_stats_f& stats) const
{
    Chart& chart = form.PegoB[0];
    const flicker_history& shown = stats.history[clampedPhase(form.PlotPhase)];
    clearLabels(chart);
    std::vector<float> values;
    if (form.BottomChartKind == 7) {
        // The count is phase A's whichever phase is shown.
        const auto& held = stats.history[0].pst_hist;
        const int count = entriesUpToTheLastValue(held);
        if (count > 0)
            chart.setPoints(std::max(count, PstPltPointsShown));
        values = withLevels(2, chart.points(), {{1, stats.lim_pst}});
        const std::vector<std::string> labels = flicker_time_labels(stats.pst_time, count);
        for (int j = 0; j < count; ++j) {
            values[std::size_t(j)] = shown.pst_hist[j];
            if (held[j] != 0.0f)
                chart.setPointLabel(j, labels[std::size_t(j)]);
        }
        chart.left.label = "Pst";
    } else if (form.BottomChartKind == 8) {
        const int count = leadingValues(stats.history[0].plt_hist);
        chart.setPoints(PstPltPointsShown);
        values = withLevels(2, chart.points(), {{1, stats.lim_plt}});
        if (count > 0) {
            const std::vector<std::string> labels = flicker_time_labels(stats.plt_time, count);
            for (int j = 0; j < count; ++j) {
                if (shown.plt_hist[j] <= 0.0f)
                    continue;
                values[std::size_t(j)] = shown.plt_hist[j];
                chart.setPointLabel(j, labels[std::size_t(j)]);
            }
        } else {
            // No Plt period has ended: the running value of the first one
            // shows alone.
            values[0] = shown.plt_hist[0];
            chart.setPointLabel(0, flicker_time_labels(stats.plt_time, 1).front());
        }
        chart.left.label = "Plt";
    } else {
        values = withLevels(2, chart.points(), {});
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

// One value per window, every window the rings hold in time order, the
// newest on the last point, with the limits or the target drawn across the
// whole chart.
void clsAllPlots::plotPerWindow(TestWindowModel& form, const harlo_stats_f& stats) const
{
    const bool lines = form.PegoB[2].Visible;
    Chart& chart = lines ? form.PegoB[2] : form.PegoB[3];
    const flicker_history& shown = stats.history[clampedPhase(form.PlotPhase)];
    const int P = chart.points();
    std::vector<std::size_t> slots = ringSlotsInTimeOrder(stats);
    if (slots.size() > std::size_t(std::max(P, 0)))
        slots.erase(slots.begin(), slots.end() - P);
    const int entries = int(slots.size());
    clearLabels(chart);
    const int16_t kind = form.BottomChartKind;
    const float* ring = nullptr;
    std::vector<float> values;
    std::size_t ringSubset = 0;
    if (lines && (kind == 3 || kind == 4)) {
        const float limit = kind == 3 ? stats.lim_dmax : stats.lim_dc;
        values = withLevels(3, P, {{0, limit}, {1, -limit}});
        ring = kind == 3 ? shown.dmax_hist : shown.dc_hist;
        ringSubset = 2;
    } else if (!lines && kind == 5) {
        values = withLevels(2, P, {{1, stats.lim_pst}});
        ring = shown.pst_run_hist;
    } else if (!lines && kind == 6) {
        values = withLevels(2, P, {{1, stats.u_nominal}});
        ring = shown.rms_hist;
    } else {
        values = withLevels(chart.subsets(), P, {});
    }
    for (int k = P - entries; k < P; ++k) {
        const std::size_t slot = slots[std::size_t(k - (P - entries))];
        if (ring)
            values[ringSubset * std::size_t(P) + std::size_t(k)] = ring[slot];
        chart.setPointLabel(k, timeLabel(stats.window_time[slot]));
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
