/*
 * Turns the analysis records of one pass into the sentences and colours of items 3 to 8 of
 * Display0. showLines is the entry: it writes the window time, then picks one of two families of
 * lines by the window length. Each line method after that works out the phase shown, takes its
 * data from the records, and uses the chart selectors to choose what its item says or whether it
 * is hidden. Nothing is kept between passes except in the form itself, so a caption, colour or
 * visibility that a method leaves alone still shows the last pass.
 */
#include "HarmonicsMessageLines.h"

#include "AppState.h"
#include "HarmonicsReadoutRules.h"
#include "NumberText.h"
#include "RunHost.h"

namespace harlo {
namespace {

using readout::Green;
using readout::Red;
using readout::Yellow;
using Reading = TestWindowModel::Reading;
using Colours = std::array<int32_t, 3>;

using readout::ClassA;
using readout::ClassC;
using readout::ClassD;
constexpr int16_t PlainClassA = 1;       // analysis class code
constexpr int16_t ClassCWithDLimits = 51; // analysis class code
constexpr int32_t LiveTest = 2;
constexpr float ClassCMinPower = 5.0f;

enum Line : std::size_t {
    WindowTime = 3,
    HarmonicLine = 4,
    WaveformLine = 5,
    TimeOverLine = 6,
    RatedLine = 7,
    TenPercentLine = 8,
};

// The state of the worst current harmonic, as the window's message lines
// colour it: 0 green, 1 red, 2 yellow; a voltage harmonic's state reads the
// other way round.
constexpr Colours CurrentStateColours{Green, Red, Yellow};
constexpr Colours VoltageStateColours{Green, Yellow, Red};
constexpr std::array<int32_t, 2> PassFailColours{Green, Red};

// An over-limit value is yellow while the test runs and red once it has run
// its whole duration; yellow also marks the notes on undefined limits.
Colours levelColours(const TestWindowModel& form)
{
    // Index 0 is within the limit, 1 over it and 2 the colour of the notes. At a progress of 99 an
    // over-limit line is yellow; from 100 on it is red.
    return {Green, form.ProgressBar.value >= 100 ? Red : Yellow, Yellow};
}

template <std::size_t N>
std::optional<int32_t> colourAt(const std::array<int32_t, N>& colours, int code)
{
    // The range is tested before the cast, since a negative state turned into size_t would index
    // far outside the array.
    if (code < 0 || code >= int(N))
        return std::nullopt;
    return colours[std::size_t(code)];
}

// A line shown with its text; a state outside its colours keeps the colour.
void show(Reading& line, const std::string& text, std::optional<int32_t> colour)
{
    line.Visible = true;
    line.Caption[1] = text;
    if (colour)
        line.Color[0] = *colour;
}

std::string whole(int value) { return std::to_string(value); }

std::string lowPowerText(const std::string& prefix, float minPower)
{
    // The prefix ends in a colon and no space is added: a bound of 5 on phase B gives "Phase B:The
    // EUT power level is below 5.0 Watts" and the rest.
    return prefix + "The EUT power level is below " + formatNumber(minPower, "#0.0") +
           " Watts and therefore has no defined limits";
}

const char* classLetter(int16_t waveformClass)
{
    switch (waveformClass) {
    case -1: return "D";
    case 0: return "A";
    case 1: return "D";
    default: return "";
    }
}

std::string phaseLetter(int16_t phase) { return phase >= 0 && phase <= 2 ? std::string(1, char('A' + phase)) : ""; }

float condition(const harlo_harmonic_var& var, int phase)
{
    return phase == 0 ? var.condition_a : phase == 1 ? var.condition_b : var.condition_c;
}

} // namespace

// All four arguments are kept as references, not copied. They must outlive this object, and a
// later change to the rated values or the state shows at the next pass.
HarmonicsMessageLines::HarmonicsMessageLines(const AppState& app, RunHost& host,
                                             const std::array<float, 3>& ratedValue,
                                             const std::array<float, 3>& ratedPF)
    : app_(app), host_(host), ratedValue_(ratedValue), ratedPF_(ratedPF)
{
}

// A live test in progress, or ended with no window kept to browse, keeps
// its start time in the readout.
void HarmonicsMessageLines::showLines(TestWindowModel& form, const AnalysisRecords& records,
                                      int32_t recallCount) const
{
    const bool running = app_.TestStatus == AppState::TestInProgress;
    const bool nothingToBrowse = app_.TestStatus > AppState::TestInProgress && recallCount < 1;
    // Only mode 2 can keep the start time from being overwritten. With the test ended and
    // recallCount 0 the start time stays; with recallCount 1 the window time replaces it.
    const bool startTimeShown = app_.TestMode == LiveTest && (running || nothingToBrowse);
    if (!startTimeShown)
        display0_3(form, records.input);
    // Both families write items 4 and 6, so just one of them may run in a pass. The failure and
    // waveform line is common to both. Items 7 and 8 are touched only in the first branch and keep
    // their state in the second.
    if (readout::iecWindow(app_.setup)) {
        display_rated_or_measured_values(form, records);
        dispaly_failed_voltage_and_current(form, records);
        display_peak_harm(form, records);
        display_average_harm(form, records);
    } else {
        display0_4(form, records);
        dispaly_failed_voltage_and_current(form, records);
        display0_6(form, records);
    }
}

void HarmonicsMessageLines::display0_3(TestWindowModel& form, const harlo_input& input)
{
    Reading& line = form.Display0[WindowTime];
    line.Caption[0] = " Window time";
    line.Caption[1] = readout::clockTime(input.hour, input.minute, input.second);
}

std::optional<std::string> HarmonicsMessageLines::lowPowerNote(const std::string& prefix,
                                                               const harlo_stats_phase& phase, float minPower,
                                                               bool rangeCheck) const
{
    // The largest power is held in kW: 0.0049 becomes 4.9 W, which is below the 5 W of Class C and
    // gives the note, while 5.000 W does not. Class D takes its bound from minPower; when that is
    // 0 because the limits could not be read, no power of 0 W or more gives a note.
    const double largest = readout::roundedWatts(phase.value_stats[7].max_value);
    if (app_.setup.test_class == ClassD && largest < minPower && rangeCheck)
        return lowPowerText(prefix, minPower);
    if (app_.setup.test_class == ClassC && largest < ClassCMinPower && rangeCheck)
        return lowPowerText(prefix, ClassCMinPower);
    return std::nullopt;
}

std::string HarmonicsMessageLines::noHarmonicText(const std::string& prefix, const harlo_stats_phase& phase,
                                                  float minPower, bool rangeCheck) const
{
    return lowPowerNote(prefix, phase, minPower, rangeCheck)
        .value_or(prefix + "All harmonics are below the minimum limits and are ignored.");
}

bool HarmonicsMessageLines::lowWindowPower(const harlo_stats_phase& phase, float minPower, bool rangeCheck) const
{
    // This judges the power of the window shown, where lowPowerNote judges the largest of the
    // phase, so a line can turn yellow in a weak window although the phase has been above the
    // bound before.
    return app_.setup.test_class == ClassD && readout::roundedWatts(phase.values.active_power) < minPower &&
           rangeCheck;
}

// A Class C test on Class D limits may ignore windows of phase A at 5 W or
// less.
bool HarmonicsMessageLines::lowPhaseAPower(const harlo_stats& stats) const
{
    // The bound is included and the power is rounded first, so 5.0004 W counts as 5.000 W and is
    // low. Phase A decides even when another phase is shown.
    return app_.defaults.IgnoreBelow5W != 0 && readout::roundedWatts(stats.phase[0].values.active_power) <= 5.0;
}

// The analysis numbers windows from the end of the prefilter time, dropping
// its whole windows; the records of the test's highest values keep the
// block count.
int32_t HarmonicsMessageLines::windowAfterPrefilter(int32_t block) const
{
    const harlo_ini& ini = app_.ini;
    // A zero window_samples would make the division below meaningless, so the block number is
    // returned unchanged, as it is with the offset switched off.
    if (ini.offset_flag == 0 || ini.window_samples == 0.0f)
        return block;
    const float offset = ini.misc[HARLO_MISC_PREFILTER_TIME] * ini.sample_rate / ini.window_samples;
    // The cast cuts off the fraction. A prefilter time of 1.5 at a sample rate of 10000 with 2000
    // samples a window gives 7.5, so 7 windows are dropped and block 20 is shown as 13.
    return block - static_cast<int32_t>(offset);
}

void HarmonicsMessageLines::display0_4(TestWindowModel& form, const AnalysisRecords& records) const
{
    const readout::ShownPhase phase = readout::shownPhase(form);
    const harlo_stats_phase& stats = records.stats.phase[phase.index];
    const std::string limitWord = app_.setup.test_cat == 0 ? "% of steady state limit" : "% of transitory limit";
    const float minPower = readout::classDMinPower(app_.TestDb, host_);
    // Only a reference code of 0 lets the low-power rules apply; with any other code neither the
    // low-power note nor the yellow of a weak window appears in this line.
    const bool rangeCheck = records.output.reference_code == 0;
    Reading& line = form.Display0[HarmonicLine];
    // Made visible before the switch, so a chart kind that matches no case leaves the last
    // sentence in view; kinds 4 to 6 hide the item again.
    line.Visible = true;

    const auto harmonic = [&](int16_t order, float pct, const std::string& words, const Colours& states,
                              int16_t state) {
        const std::string text =
            phase.prefix + "Harmonics #" + whole(order) + " is " + formatNumber(pct, "0.00") + words;
        show(line, text, lowWindowPower(stats, minPower, rangeCheck) ? Yellow : colourAt(states, state));
    };
    const auto noHarmonic = [&] { show(line, noHarmonicText(phase.prefix, stats, minPower, rangeCheck), Yellow); };
    const auto occurred = [](const harlo_worst_window& worst) {
        return readout::clockTime(worst.time) + " (window #" + whole(worst.block) + ")";
    };

    // Kinds 0 and 1 report the current and voltage harmonic of the window shown, kinds 2 and 3 the
    // records kept with their time and block number. An order of 0 means there is no harmonic to
    // name, and noHarmonic gives the reason instead.
    switch (form.BottomChartKind) {
    case 0:
        if (stats.worst_max_order > 0)
            harmonic(stats.worst_max_order, stats.worst_max_pct, limitWord, CurrentStateColours, stats.worst_max_flag);
        else
            noHarmonic();
        break;
    case 1:
        if (stats.worst_v_order > 0)
            harmonic(stats.worst_v_order, stats.worst_v_pct, "% of specified limit", VoltageStateColours,
                     stats.worst_v_state);
        else
            noHarmonic();
        break;
    case 2: {
        const harlo_worst_window& worst = stats.worst_max_window;
        if (worst.order > 0)
            harmonic(worst.order, worst.pct, limitWord + ", occurred at " + occurred(worst), CurrentStateColours,
                     worst.state);
        else
            noHarmonic();
        break;
    }
    case 3: {
        const harlo_worst_window& worst = stats.worst_v_window;
        if (worst.order > 0)
            harmonic(worst.order, worst.pct, "% of specified limit, occurred at " + occurred(worst),
                     VoltageStateColours, worst.state);
        else
            noHarmonic();
        break;
    }
    case 4:
    case 5:
    case 6: line.Visible = false; break;
    default: break;
    }
}

void HarmonicsMessageLines::display_peak_harm(TestWindowModel& form, const AnalysisRecords& records) const
{
    const Colours colours = levelColours(form);
    const readout::ShownPhase phase = readout::shownPhase(form);
    const harlo_stats_phase& stats = records.stats.phase[phase.index];
    // Judged on the same one-decimal text that the sentence prints, so number and colour agree at
    // the limit: 100.04 reads 100.0 and stays green, 100.06 reads 100.1 and counts as over.
    const bool over = readout::levelOver(stats.worst_max_pct);
    const bool classDLimits = app_.ini.class_code == ClassCWithDLimits;
    const bool mode200 = app_.ini.class_code == PlainClassA && app_.harmonicVar.mode_200_flag_a == 1.0f;
    const float minPower = readout::classDMinPower(app_.TestDb, host_);
    Reading& line = form.Display0[HarmonicLine];
    line.Visible = true;

    // The words name the limit that the percentage refers to: 200% of the steady state limit when
    // class code 1 meets a mode flag of exactly 1, else 150%.
    const std::string peak = phase.prefix + "The peak level of Harmonics #" + whole(stats.worst_max_order) + " is " +
                             formatNumber(stats.worst_max_pct, "0.0") +
                             (mode200 ? "% of 200% steady state limit" : "% of 150% steady state limit") +
                             (classDLimits ? "(Class D Limits used)" : "");
    // The range check is passed as true here, so unlike in display0_4 the reference code cannot
    // suppress the low-power note.
    const auto noHarmonic = [&] { show(line, noHarmonicText(phase.prefix, stats, minPower, true), Yellow); };

    switch (form.BottomChartKind) {
    case 0:
        if (stats.worst_max_order > 0) {
            // The order of the tests matters: a low-power note displaces the level even when that
            // is over the limit. The second test is left out when D_Fixed is set, and its bound is
            // exclusive, while the 5 W of the first is included.
            if (classDLimits && lowPhaseAPower(records.stats))
                show(line, lowPowerText(phase.prefix, ClassCMinPower), Yellow);
            else if (!classDLimits && app_.setup.test_class == ClassD && app_.setup.D_Fixed == 0 &&
                     readout::roundedWatts(stats.value_stats[7].max_value) < minPower)
                show(line, lowPowerText(phase.prefix, minPower), Yellow);
            else
                show(line, peak, colours[over ? 1 : 0]);
        } else {
            // A failed test keeps its last sentence rather than calling
            // every harmonic ignored.
            const std::optional<std::string> note = lowPowerNote(phase.prefix, stats, minPower, true);
            if (note)
                line.Caption[1] = *note;
            else if (records.stats.test_verdict == 0)
                line.Caption[1] = phase.prefix + "All harmonics are below minimum limit and are ignored.";
            line.Color[0] = Green;
        }
        break;
    case 1:
        if (stats.worst_v_order > 0)
            show(line,
                 phase.prefix + "Harmonics #" + whole(stats.worst_v_order) + " is " +
                     formatNumber(stats.worst_v_pct, "0.00") + "% of specified limit",
                 colourAt(colours, stats.worst_v_state));
        else
            noHarmonic();
        break;
    case 2: {
        // With class code 51 this kind writes nothing: the item stays visible with the text and
        // colour it already had.
        if (classDLimits)
            break;
        const harlo_worst_window& worst = stats.worst_max_window;
        if (worst.order <= 0) {
            noHarmonic();
            break;
        }
        // The bound comes from the analysis settings here, not from the limits table that minPower
        // was read from.
        const bool lowWindow = lowWindowPower(stats, app_.ini.misc[HARLO_MISC_CLASS_D_MIN_POWER],
                                              records.output.reference_code == 0);
        show(line,
             phase.prefix + "The worst harmonics #" + whole(worst.order) + " is " + formatNumber(worst.pct, "0.0") +
                 "% of limit, occurred at " + readout::clockTime(worst.time) + " (window #" +
                 whole(windowAfterPrefilter(worst.block)) + ")",
             lowWindow ? Yellow : colourAt(colours, worst.state));
        break;
    }
    case 3: {
        const harlo_worst_window& worst = stats.worst_v_window;
        if (worst.order > 0)
            show(line,
                 phase.prefix + "Harmonics #" + whole(worst.order) + " is " + formatNumber(worst.pct, "0.00") +
                     "% of specified limit, occurred at " + readout::clockTime(worst.time) + " (window #" +
                     whole(worst.block) + ")",
                 colourAt(colours, worst.state));
        else
            noHarmonic();
        break;
    }
    case 4:
    case 5:
    case 6: line.Visible = false; break;
    default: break;
    }
}

void HarmonicsMessageLines::dispaly_failed_voltage_and_current(TestWindowModel& form,
                                                               const AnalysisRecords& records) const
{
    const readout::ShownPhase phase = readout::shownPhase(form);
    const harlo_stats_phase& stats = records.stats.phase[phase.index];
    Reading& line = form.Display0[WaveformLine];
    line.Visible = false;

    const int16_t testClass = app_.setup.test_class;
    const auto classColour = [&](int16_t waveformClass) {
        // Green needs a Class A test with waveform code 0 or a Class D test with code 1. All other
        // pairs are red, which includes every waveform in a Class C test.
        const bool agrees = (testClass == ClassA && waveformClass == 0) || (testClass == ClassD && waveformClass == 1);
        return PassFailColours[agrees ? 0 : 1];
    };
    const auto waveform = [&](int16_t waveformClass, float pct) {
        return phase.prefix + "Waveform is Class " + classLetter(waveformClass) + " with " + formatNumber(pct, "#0.0") +
               "% outside Class D envelope";
    };
    // The failure's own phase is named only where phases are told apart.
    const auto failure = [&](const char* what, const harlo_fail_record& fail) {
        // Block 0 or less means no failure is recorded; the item then stays hidden.
        if (fail.block <= 0)
            return;
        std::string text = std::string(what) + readout::clockTime(fail.hour, fail.minute, fail.second) +
                           " (window # " + whole(fail.block) + ")";
        if (!phase.prefix.empty())
            text += " with phase " + phaseLetter(fail.phase);
        show(line, text, Red);
    };

    switch (form.TopChartKind) {
    case 0:
        if (app_.NoWaveshapeLimit)
            show(line, waveform(stats.class_d_flag, stats.class_d_pct), classColour(stats.class_d_flag));
        break;
    case 1: {
        const harlo_peak_window& peak = stats.peak_window;
        if (app_.NoWaveshapeLimit)
            show(line, waveform(peak.class_d_flag, peak.class_d_pct) + " @" + readout::clockTime(peak.time),
                 classColour(peak.class_d_flag));
        break;
    }
    // The failure records are not kept per phase, so the phase selector has no say in which
    // failure is shown, only in whether its phase is named.
    case 2: failure("Last source failed at ", records.output.last_v_fail); break;
    case 3: failure("Last current failed at ", records.output.last_i_fail); break;
    default: break;
    }
}

void HarmonicsMessageLines::display0_6(TestWindowModel& form, const AnalysisRecords& records) const
{
    const Colours colours = levelColours(form);
    const readout::ShownPhase phase = readout::shownPhase(form);
    const harlo_stats_phase& stats = records.stats.phase[phase.index];
    const float minPower = readout::classDMinPower(app_.TestDb, host_);
    Reading& line = form.Display0[TimeOverLine];
    line.Visible = false;

    const bool lowWindow = lowWindowPower(stats, minPower, records.output.reference_code == 0);
    const auto timeOver = [&](int16_t order, float pct, int16_t state, const std::string& tail) {
        show(line,
             phase.prefix + "Harm. #" + whole(order) + " is over steady state limit " + formatNumber(pct, "0.0") +
                 "% of time over the last " + formatGeneral(2.5) + " minutes" + tail,
             lowWindow ? Yellow : colourAt(colours, state));
    };

    if (form.BottomChartKind == 0 && stats.worst_avg_order > 0)
        timeOver(stats.worst_avg_order, stats.worst_avg_pct, stats.worst_avg_flag, "");
    else if (form.BottomChartKind == 2 && stats.worst_avg_window.order > 0)
        timeOver(stats.worst_avg_window.order, stats.worst_avg_window.pct, stats.worst_avg_window.state,
                 " @" + readout::clockTime(stats.worst_avg_window.time));
}

void HarmonicsMessageLines::display_average_harm(TestWindowModel& form, const AnalysisRecords& records) const
{
    const Colours colours = levelColours(form);
    const readout::ShownPhase phase = readout::shownPhase(form);
    const harlo_stats_phase& stats = records.stats.phase[phase.index];
    // A condition of exactly 1 for the shown phase excuses an average above 100%: 104.0 is then
    // green, where it would otherwise be yellow during the test and red at its end.
    const bool over = readout::levelOver(stats.worst_avg_pct) && condition(app_.harmonicVar, phase.index) != 1.0f;
    const bool classDLimits = app_.ini.class_code == ClassCWithDLimits;
    const bool mode200 = app_.ini.class_code == PlainClassA && app_.harmonicVar.mode_200_flag_a == 1.0f;
    Reading& line = form.Display0[TimeOverLine];

    if (form.BottomChartKind != 0 || stats.worst_avg_order <= 0 ||
        (classDLimits && records.output.c25_option_result[phase.index] > 0.0f)) {
        line.Visible = false;
        return;
    }
    if (classDLimits && lowPhaseAPower(records.stats)) {
        // Green here, while display_peak_harm shows the same sentence in yellow.
        show(line, lowPowerText(phase.prefix, ClassCMinPower), Green);
        return;
    }
    show(line,
         phase.prefix + "The average level of Harmonics #" + whole(stats.worst_avg_order) + " is " +
             formatNumber(stats.worst_avg_pct, "0.0") +
             (mode200 ? "% of 90% steady state limit" : "% of 100% steady state limit"),
         colours[over ? 1 : 0]);
}

// The rated values shown are phase A's, whatever phase is selected: its
// within-10 % flag stands for the whole load.
void HarmonicsMessageLines::display_rated_or_measured_values(TestWindowModel& form,
                                                             const AnalysisRecords& records) const
{
    const readout::ShownPhase phase = readout::shownPhase(form);
    Reading& rated = form.Display0[RatedLine];
    Reading& tenPercent = form.Display0[TenPercentLine];
    // Both items are hidden before the checks, so an early return cannot leave the sentences of an
    // earlier view standing.
    rated.Visible = false;
    tenPercent.Visible = false;

    const setup_struct& setup = app_.setup;
    if (form.TopChartKind != 0 || !readout::iecWindow(setup) ||
        (setup.test_class != ClassC && setup.test_class != ClassD))
        return;

    // An unchanged sentence is not written again, so the line is not redrawn.
    const std::string text =
        phase.prefix + (records.output.rated_in_use == 1 ? "Rated values are used" : "Measured values are used");
    if (rated.Caption[1] != text)
        rated.Caption[1] = text;
    rated.Color[0] = Green;
    rated.Visible = true;

    // Only code 1 counts as within 10%; any other code, 0 included, reads as outside and is red.
    const bool within = records.output.reference_code == 1;
    const int32_t colour = PassFailColours[within ? 0 : 1];
    // The first reference value is read as amperes here and as watts below. If C_Fixed and D_Fixed
    // are both 1, the sentence in watts, written second, replaces this one. A value of 1.2 with a
    // factor of 0.95 gives "1.20(A), 0.95(pf)".
    if (setup.C_Fixed == 1 && app_.ini.dimmer_test == 0)
        show(tenPercent,
             phase.prefix + (within ? "Measurement is within 10% of " : "Measurement is outside 10% of ") +
                 formatNumber(ratedValue_[0], "0.00") + "(A), " + formatNumber(ratedPF_[0], "0.00") + "(pf)",
             colour);
    if (setup.D_Fixed == 1)
        show(tenPercent,
             phase.prefix + (within ? "Measured power is within 10% of " : "Measured power is outside 10% of ") +
                 formatNumber(ratedValue_[0], "00.00") + " Watts",
             colour);
}

} // namespace harlo
