/*
 * Sets up the charts of a test window before a test: subsets, point counts, axes, colours and
 * labels. Plot_ini picks the harmonics or the flicker set-up by test category and runs it once per
 * chart; each run first resets the chart's general settings and then applies those of its kind.
 * The sizes and scales come from the application's setup and ini values, so these must be final
 * before Plot_ini is called. WavePoints and HarmCount are rewritten by each chart set-up, while
 * the chosen history length is kept from one test to the next.
 */
#include "clsAllPlots.h"
#include "clsAllPlotsShared.h"

#include "AppState.h"
#include "RunHost.h"

#include <algorithm>
#include <cmath>
#include <string>

// The set-up of the harmonics window's charts for a test.

namespace harlo {
namespace {

using namespace all_plots;

using namespace chart;
using Chart = TestWindowModel::Chart;

// Chart ids of the set-up.
enum ChartId : int16_t {
    // CurrentHarmonics to SkippedHarmonics are tested as a range wherever bar charts are meant, so
    // their ids must stay next to each other with no other kind between them.
    TwoCycle = 1,
    AbnormalVoltage = 2,
    FailedCurrent = 3,
    CurrentHarmonics = 4,
    VoltageHarmonics = 5,
    SkippedHarmonics = 6,
    HarmonicHistory = 7,
    ParameterHistory = 8,
    ThreePhaseCurrents = 9,
    ThreePhaseVoltages = 10,
};

// Chart ids of the flicker set-up, where they have their own meaning.
enum FlickerChartId : int16_t {
    // These ids overlap those above with other meanings: 4 is the Pst and Plt bars here and the
    // current harmonics there. An id is valid only for the set-up function of its own list.
    FlickerVoltage = 1,
    FlickerAbnormalVoltage = 2,
    PstPltBars = 4,
    HalfCycles = 5,
    PerWindowLines = 7,
    PerWindowBars = 8,
    FlickerThreePhaseVoltages = 10,
};

constexpr int FlickerWaveform50Hz = 400;
constexpr int FlickerWaveform60Hz = 332;
constexpr int FlickerRingPoints = 600;
constexpr int FlickerRingPointsShown = 60;
constexpr int PstPltPoints = 100;

constexpr std::array<float, 10> CurrentScaleSteps = {0.175f, 0.35f, 0.7f, 1.05f, 1.75f,
                                                      3.5f,   7.0f,  17.5f, 35.0f, 80.5f};
constexpr int HistoryPoints = 5000;
constexpr int HistoryPointsShown = 20;
// The largest harmonic current drawn, per class A, B, C, D.
constexpr std::array<double, 4> ClassFactor = {3.0, 3.5, 7.5, 2.5};
constexpr int LargestWaveform = 256;
constexpr double WaveformVoltageStep = 175.0;

// nearbyint follows the current rounding mode, by default halves to the even neighbour: 2.5 gives
// 2 and 3.5 gives 4.
int roundHalfEven(double value) { return int(std::nearbyint(value)); }

// Categories 0 and 1 are harmonics tests; from 2 on the test is a flicker test, the same border
// the step sequencer uses.
bool harmonicsTest(const setup_struct& setup) { return setup.test_cat < 2; }

// The colours of three phases A, B, C.
void phaseColours(Chart& chart)
{
    const Colour colours[] = {Red, Yellow, Green};
    for (int s = 0; s < 3; ++s) {
        chart.setSubsetColour(s, colours[s]);
        chart.setLineStyle(s, SolidLine);
    }
}

// Ticks every 50 V (25 V between) on a 175 V axis, every 100 V (50 V)
// otherwise.
void divisionsByVmax(Axis& axis)
{
    axis.FixedDivisions = true;
    // Reads the maximum already on the axis, so fixedRange must come first. The exact comparison
    // holds because 175.0 has an exact binary value and Vmax builds its result from that same
    // constant.
    const bool small = axis.ManualMaxY == WaveformVoltageStep;
    axis.coarseStep = small ? 50.0 : 100.0;
    axis.fineStep = small ? 25.0 : 50.0;
}

void fixedRange(Axis& axis, double maximum)
{
    axis.ScaleMode = FixedRange;
    axis.ManualMaxY = maximum;
    // The range is symmetric about zero, as the waveforms swing both ways.
    axis.ManualMinY = -axis.ManualMaxY;
}

// Points 1 to 39 carry the harmonic orders "2" to "40"; point 0 and the
// orders past 40 of a 400 Hz test stay empty.
void harmonicOrderLabels(Chart& chart)
{
    for (int i = 1; i <= 39; ++i)
        chart.setPointLabel(i, std::to_string(i + 1));
    chart.setPointLabel(0, "");
}

} // namespace

clsAllPlots::clsAllPlots(const AppState& app, RunHost& host) : app_(app), host_(host) {}

bool clsAllPlots::twoKiloSampleCase(int32_t samples, int16_t cycles, bool interharmonics)
{
    // The accepted band is 2048 samples give or take 6, or anything above 6000. The sample count
    // alone is not enough: the window must also have 10 or 12 cycles or use interharmonics.
    return (interharmonics || cycles == 10 || cycles == 12) && (samples > 6000 || (samples >= 2042 && samples <= 2054));
}

// What the analysis writes per series of a 2048-sample window: 205 for 10
// cycles, 171 for 12.
int clsAllPlots::twoKiloSampleCount(int16_t cycles)
{
    // A cycle count of zero or less would break the division below, so the largest size is used.
    if (cycles <= 0)
        return LargestWaveform;
    // The division drops the fraction before 1 is added. Few cycles run into the cap: 4 cycles
    // would give 513 and are held at 256.
    return std::min(2048 / cycles + 1, LargestWaveform);
}

int clsAllPlots::waveformCount(int32_t samples, int16_t cycles, bool interharmonics)
{
    return twoKiloSampleCase(samples, cycles, interharmonics) ? twoKiloSampleCount(cycles) : LargestWaveform;
}

// The waveform charts' voltage axis: 175 V for 120 V, 350 V for 230 V; for
// another voltage 175 V per 100 V, raised in 175 V steps until it holds the
// sine's peak.
double clsAllPlots::Vmax() const
{
    const setup_struct& setup = app_.setup;
    if (setup.voltage == 0)
        return WaveformVoltageStep;
    if (setup.voltage == 1)
        return 2 * WaveformVoltageStep;
    // 277 V rounds to 3 steps, 525 V, which already holds its peak of about 392 V. 140 V rounds to
    // 1 step, 175 V, which is below its peak of about 198 V, so the loop raises it to 350 V.
    double vmax = roundHalfEven(setup.other_voltage / 100.0) * WaveformVoltageStep;
    const double peak = std::abs(double(setup.other_voltage)) * std::sqrt(2.0);
    // The second condition covers a setting of 0 V: its peak is 0 too, so the first test alone
    // would leave an axis of no height.
    while (vmax < peak || vmax <= 0)
        vmax += WaveformVoltageStep;
    return vmax;
}

void clsAllPlots::Plot_ini(TestWindowModel& form)
{
    // A new test's current scale starts from its own peaks.
    SmoothedPeak = 0.0f;
    const setup_struct& setup = app_.setup;
    if (harmonicsTest(setup)) {
        // Category 0 draws one limit line and category 1 two. The bars add one more subset, hence
        // limitLines + 1 for the current harmonics chart.
        const int16_t limitLines = setup.test_cat == 0 ? 1 : 2;
        const int16_t phases = setup.load_type == 0 ? 1 : 3;
        const bool envelope = app_.NoWaveshapeLimit;
        chart_ini(form.PegoT[0], TwoCycle, envelope ? 3 : 2);
        // Must follow the set-up of chart 0, which gives it the point count read here. With the
        // envelope the value is 0, without it that count, such as 205 for a 2048-sample window of
        // 10 cycles.
        WaveStart = envelope ? 0 : int16_t(form.PegoT[0].points());
        chart_ini(form.PegoT[1], AbnormalVoltage, 1);
        chart_ini(form.PegoT[2], FailedCurrent, 1);
        chart_ini(form.PegoT[3], ThreePhaseCurrents, 3);
        chart_ini(form.PegoT[4], ThreePhaseVoltages, 3);
        chart_ini(form.PegoB[0], CurrentHarmonics, int16_t(limitLines + 1));
        chart_ini(form.PegoB[1], VoltageHarmonics, 2);
        chart_ini(form.PegoB[2], HarmonicHistory, 3);
        chart_ini(form.PegoB[3], ParameterHistory, phases);
    } else {
        flicker_chart_ini(form.PegoT[0], FlickerVoltage, 1);
        flicker_chart_ini(form.PegoT[1], FlickerAbnormalVoltage, 1);
        // PegoT[2] and PegoT[3] are not set up for flicker. The three-phase voltages keep index 4,
        // as in the harmonics window.
        flicker_chart_ini(form.PegoT[4], FlickerThreePhaseVoltages, 3);
        flicker_chart_ini(form.PegoB[0], PstPltBars, 2);
        flicker_chart_ini(form.PegoB[1], HalfCycles, 3);
        flicker_chart_ini(form.PegoB[2], PerWindowLines, 3);
        flicker_chart_ini(form.PegoB[3], PerWindowBars, 2);
    }
    form.PegoT[1].setYData(0, -1, 0.0f);
    form.PegoB[3].setYData(0, -1, 0.0f);
}

// The whole trend history scrolled a few points at a time, or the newest
// entries the operator chose to see, all at once.
void clsAllPlots::shapeHistoryChart(Chart& chart) const
{
    // HistoryShown of 0 stands for the whole history: 5000 points, 20 in view, scrolling. A choice
    // of 100 gives 100 points, all in view, without scrolling.
    const bool chosen = HistoryShown > 0;
    chart.setPoints(chosen ? HistoryShown : HistoryPoints);
    chart.PointsToShow = chosen ? HistoryShown : HistoryPointsShown;
    chart.Scrolling = !chosen;
}

void clsAllPlots::showHistoryPoints(TestWindowModel& form, int points)
{
    // A negative number counts as 0 and brings back the scrolling history. The value is stored
    // before the two charts are reshaped because shapeHistoryChart reads it, and a later chart_ini
    // uses it again.
    HistoryShown = std::max(points, 0);
    shapeHistoryChart(form.PegoB[2]);
    shapeHistoryChart(form.PegoB[3]);
}

// Works from the general to the particular: sizes and defaults for any id first, then the
// waveform, bar or history function, which relies on the fresh axes and changes what its kind
// needs.
void clsAllPlots::chart_ini(Chart& chart, int16_t id, int16_t subsets)
{
    const setup_struct& setup = app_.setup;
    const int32_t samples = roundHalfEven(app_.ini.window_samples);
    const bool interharmonics = setup.interharm_on == 1;
    const int count = waveformCount(samples, setup.window_cycles, interharmonics);
    // Outside the 2048-sample case a single-window waveform gets one point per eight samples: 1024
    // samples give 128 points, and 4096 would give 512 but are held at 256.
    WavePoints = int16_t(std::min(twoKiloSampleCase(samples, setup.window_cycles, interharmonics)
                                      ? count
                                      : roundHalfEven(samples / 8.0),
                                  LargestWaveform));
    // A freq of 2 is the 400 Hz setting, which gets 50 bars instead of 40.
    HarmCount = setup.freq == 2 ? 50 : 40;

    chart.setSubsets(subsets);
    const bool history = id == HarmonicHistory || id == ParameterHistory;
    int points = count;
    if (id == AbnormalVoltage || id == FailedCurrent)
        points = WavePoints;
    else if (id >= CurrentHarmonics && id <= SkippedHarmonics)
        points = HarmCount;
    chart.setPoints(points);
    chart.PointsToShow = points;
    chart.Scrolling = false;
    // Comes after the general sizes because it replaces all three of them for the two history
    // charts.
    if (history)
        shapeHistoryChart(chart);
    chart.PointLabelWidthSample = id >= CurrentHarmonics && id <= SkippedHarmonics ? "12"
                                  : history                                           ? "12345678"
                                                                                      : "";
    chart.PlottingMethod = id >= CurrentHarmonics && id <= SkippedHarmonics ? BarsMethod : LinesMethod;
    // A chart set up again would otherwise keep the limit lines, right axis and ranges of the test
    // before, as the functions called below do not set all of these.
    chart.LimitLineSubsets = 0;
    chart.RightAxisSubsets = 0;
    chart.left = Axis{};
    chart.right = Axis{};

    const std::string historyAxis = app_.HistXLabel == 1 ? "Window time" : "Window #";
    switch (id) {
    case TwoCycle: chart.left.label = "Current (Amps)"; break;
    case AbnormalVoltage:
    case ThreePhaseVoltages: chart.left.label = "Voltage (Volts)"; break;
    case FailedCurrent:
    case ThreePhaseCurrents: chart.left.label = "Current (Amps)"; break;
    case CurrentHarmonics: chart.left.label = "Current RMS(Amps)"; break;
    case VoltageHarmonics: chart.left.label = "Voltage RMS(Volts)"; break;
    case SkippedHarmonics: chart.left.label = "Current RMS(Amps)"; break;
    case HarmonicHistory: chart.left.label = "RMS(Amps)"; break;
    case ParameterHistory: chart.left.label = "Vary"; break;
    default: break;
    }
    chart.XAxisLabel = id >= CurrentHarmonics && id <= SkippedHarmonics ? "Harmonic #"
                       : history                                         ? historyAxis
                                                                         : "";
    if (id == SkippedHarmonics)
        chart.XAxisLabel = "Skipped";

    if (id == TwoCycle || id == AbnormalVoltage || id == FailedCurrent || id == ThreePhaseCurrents ||
        id == ThreePhaseVoltages)
        setUpWaveform(chart, id, points);
    else if (id >= CurrentHarmonics && id <= SkippedHarmonics)
        setUpBars(chart, id);
    else if (id == HarmonicHistory || id == ParameterHistory)
        setUpHistory(chart, id);

    for (int k = 0; k < 4; ++k)
        chart.setYData(0, k, 0.0f);
    chart.redraw();
}

void clsAllPlots::setUpWaveform(Chart& chart, int16_t id, int count)
{
    chart.setPointLabel(count - 1, "");
    if (id == TwoCycle) {
        // The voltage is the last subset and uses the right axis, so that volts and amperes each
        // have their own scale.
        chart.RightAxisSubsets = 1;
        chart.right.label = "Voltage (Volts)";
        fixedRange(chart.right, Vmax());
        divisionsByVmax(chart.right);
        ScaleSteps = CurrentScaleSteps;
        // The current axis starts at step 5, 3.5 A either way, with fine ticks each 3.5 / 7 = 0.5
        // A and coarse ones each 1 A.
        fixedRange(chart.left, ScaleSteps[5]);
        chart.left.FixedDivisions = true;
        chart.left.fineStep = ScaleSteps[5] / 7.0;
        chart.left.coarseStep = 2 * chart.left.fineStep;
        // Three subsets always begin with the Class D envelope, drawn
        // dashed; current and voltage follow.
        const int first = chart.subsets() == 3 ? 1 : 0;
        if (first == 1) {
            chart.setSubsetColour(0, Red);
            chart.setLineStyle(0, DashedLine);
        }
        // With two subsets current is 0 and voltage 1; the envelope moves them to 1 and 2.
        chart.setSubsetColour(first, Yellow);
        chart.setLineStyle(first, SolidLine);
        chart.setSubsetColour(first + 1, Green);
        chart.setLineStyle(first + 1, SolidLine);
        return;
    }
    phaseColours(chart);
    if (id == AbnormalVoltage || id == ThreePhaseVoltages) {
        fixedRange(chart.left, Vmax());
        divisionsByVmax(chart.left);
    } else {
        // The failed-current and three-phase current charts start at a fixed 50 A either way,
        // whatever the test's voltage.
        fixedRange(chart.left, 50.0);
    }
}

void clsAllPlots::setUpBars(Chart& chart, int16_t id)
{
    const int16_t category = app_.setup.test_cat;
    chart.left.ScaleMode = FixedMinimum;
    chart.left.ManualMinY = 0.0;
    if (id == VoltageHarmonics) {
        chart.setSubsetColour(0, Green);
        chart.setSubsetColour(1, Red);
        chart.setLineStyle(1, SolidLine);
        chart.LimitLineSubsets = 1;
        // Gives about one percent of the nominal voltage on a half-volt grid: 230 V gives 5.1,
        // rounded to 5 and halved to 2.5 V; 120 V gives 2.9, then 3, then 1.5 V.
        chart.left.ManualMaxY = roundHalfEven(0.02 * app_.ini.u_nominal + 0.5) / 2.0;
    } else {
        chart.setSubsetColour(0, Yellow);
        // In category 0 subset 1 is the single limit line, in red. Otherwise there are two, yellow
        // then red, which is why LimitLineSubsets changes with the category below.
        chart.setSubsetColour(1, category == 0 ? Red : Yellow);
        chart.setSubsetColour(2, Red);
        chart.setLineStyle(1, SolidLine);
        chart.setLineStyle(2, SolidLine);
        chart.LimitLineSubsets = category == 0 ? 1 : 2;
        // Clamped because the class is used as an index into the four factors. Class C, index 2,
        // gives a top of 7.5 A in category 0 and 7.5 x 1.5 = 11.25 A otherwise.
        const int16_t testClass = std::clamp<int16_t>(app_.setup.test_class, 0, 3);
        chart.left.ManualMaxY = ClassFactor[std::size_t(testClass)] * (category == 0 ? 1.0 : 1.5);
    }
    harmonicOrderLabels(chart);
}

void clsAllPlots::setUpHistory(Chart& chart, int16_t id)
{
    // The harmonic history runs green, yellow, red, the reverse of the phase colours that the
    // parameter history uses for its one or three phases.
    const Colour colours[] = {Green, Yellow, Red};
    if (id == HarmonicHistory) {
        for (int s = 0; s < 3; ++s) {
            chart.setSubsetColour(s, colours[s]);
            chart.setLineStyle(s, SolidLine);
        }
    } else {
        phaseColours(chart);
    }
    chart.setPointLabel(999, "");
    chart.left.ScaleMode = FixedRange;
    // Sets just the foot of the axis; the maximum keeps the default of the fresh Axis.
    chart.left.ManualMinY = 0.0;
}

void clsAllPlots::flicker_chart_ini(Chart& chart, int16_t id, int16_t subsets)
{
    const int16_t frequency = app_.setup.freq;
    const int pts = frequency == 1 ? FlickerWaveform60Hz : FlickerWaveform50Hz;
    // Both members are shared with the harmonics set-up, but HarmCount here counts half-cycles
    // instead of harmonic orders: 50 Hz gives 2 x 50 = 100.
    WavePoints = int16_t(pts);
    // A window holds one second of half-cycles; 400 Hz never comes here,
    // the analysis refuses flicker at that frequency.
    HarmCount = frequency == 0 ? 100 : 120;

    chart.setSubsets(subsets);
    int points = pts;
    int shown = pts;
    if (id == PstPltBars) {
        points = PstPltPoints;
        shown = PstPltPointsShown;
    } else if (id == HalfCycles) {
        // All half-cycles of the window are in view at once, so this chart does not scroll, unlike
        // the per-window charts, which hold 600 points and show 60.
        points = shown = HarmCount;
    } else if (id == PerWindowLines || id == PerWindowBars) {
        points = FlickerRingPoints;
        shown = FlickerRingPointsShown;
    }
    chart.setPoints(points);
    chart.PointsToShow = shown;
    // Set before the label width below, which tests Scrolling to pick the eight-character sample.
    chart.Scrolling = id == PstPltBars || id == PerWindowLines || id == PerWindowBars;
    chart.PointLabelWidthSample = id == FlickerVoltage ? "1"
                                  : id == HalfCycles   ? "123"
                                  : chart.Scrolling    ? "12345678"
                                                       : "";
    chart.PlottingMethod = id == PstPltBars || id == PerWindowBars ? BarsMethod : LinesMethod;
    // Depends on the plotting method chosen just above: the bar charts have two subsets, the
    // second being their red limit line.
    chart.LimitLineSubsets = chart.PlottingMethod == BarsMethod ? 1 : 0;
    chart.RightAxisSubsets = 0;
    chart.left = Axis{};
    chart.right = Axis{};
    // The bar and per-window charts have no X title; their Y titles come
    // with every drawing.
    chart.XAxisLabel = id == HalfCycles ? "Half cycle #" : "";

    switch (id) {
    case FlickerVoltage:
        chart.setSubsetColour(0, Green);
        chart.setLineStyle(0, SolidLine);
        break;
    case FlickerAbnormalVoltage:
    case FlickerThreePhaseVoltages: phaseColours(chart); break;
    case PstPltBars:
    case PerWindowBars:
        chart.setSubsetColour(0, Green);
        chart.setSubsetColour(1, Red);
        chart.setLineStyle(0, SolidLine);
        chart.setLineStyle(1, SolidLine);
        break;
    default: // the half-cycle and per-window lines
        // Reached by HalfCycles and PerWindowLines, the two ids that Plot_ini sets up with three
        // subsets.
        chart.setSubsetColour(0, Red);
        chart.setSubsetColour(1, Red);
        chart.setSubsetColour(2, Green);
        for (int s = 0; s < 3; ++s)
            chart.setLineStyle(s, SolidLine);
        break;
    }
    if (id == FlickerVoltage || id == FlickerAbnormalVoltage || id == FlickerThreePhaseVoltages) {
        // The range goes first, since divisionsByVmax chooses the tick spacing from the maximum it
        // finds.
        fixedRange(chart.left, Vmax());
        divisionsByVmax(chart.left);
        chart.left.label = "Voltage (Volts)";
    }
    // Pst, Plt, the instantaneous flicker and the window's voltage are never
    // below 0: their bars stand on the axis's foot.
    if (id == PstPltBars || id == PerWindowBars)
        chart.left.ScaleMode = FixedMinimum;
    if (id == HalfCycles) {
        // Labels count from 1 while points count from 0, so at 60 Hz point 119 carries "120".
        for (int k = 0; k < chart.points(); ++k)
            chart.setPointLabel(k, std::to_string(k + 1));
    } else {
        chart.setPointLabel(chart.points() - 1, "");
    }

    for (int k = 0; k < 4; ++k)
        chart.setYData(0, k, 0.0f);
    // Drawn last, once sizes, axes, colours and labels are all in place.
    chart.redraw();
}

} // namespace harlo
