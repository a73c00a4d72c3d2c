/*
 * Turns the codes and measured values of one analysis window into the text and colour cells of the
 * test window. display_data builds a Verdicts from the progress bar, fills the panel that matches
 * the load type, and goes on to the test result and line quality only for an IEC window. The
 * helpers share one route: a code is looked up by at or wordAt, and write stores the text and
 * colour together. Apart from the form passed in, the methods change nothing; settings and window
 * verdicts are read from app_.
 */
#include "HarmonicsResultTables.h"

#include "AppState.h"
#include "HarmonicsReadoutRules.h"
#include "NumberText.h"

#include <array>
#include <cmath>
#include <optional>

namespace harlo {
namespace {

using readout::Green;
using readout::Red;
using readout::Yellow;

using readout::ClassD;
// In display_data a load type other than these two fills no panel, while testResult and
// lineQuality go by order: anything above SinglePhase has its further phases examined too.
constexpr int16_t SinglePhase = 0;
constexpr int16_t ThreePhase = 2;

const std::array<const char*, 6> WindowWords{"Good", "High", "High", "High", "High", "High"};
const std::array<const char*, 5> QualityWords{"OK", "Comp", "Comp", "V ???", "F ???"};
const std::array<const char*, 6> RunningWords{"Good", "High", "High", "High", "High", "High"};
const std::array<const char*, 6> CompleteWords{"Pass", "Fail", "Fail", "Fail", "Fail", "Fail"};
const std::array<int32_t, 6> RunningColours{Green, Yellow, Yellow, Yellow, Yellow, Yellow};
// Code 5 stays yellow after the test is complete, although its word changes from "High" to "Fail";
// codes 1 to 4 turn from yellow to red.
const std::array<int32_t, 6> CompleteColours{Green, Red, Red, Red, Red, Yellow};

// The entry of a table at a code, when the code lies inside it.
template <class T, std::size_t N>
std::optional<T> at(const std::array<T, N>& table, double code)
{
    // The negated comparison also turns away NaN, which fails every ordered comparison. The range
    // is settled before the cast below, because casting an out-of-range double to an integer is
    // undefined. For a table of six, 5.0 gives the last entry, while 6.0, 2.5 and -1.0 give none.
    if (!(code >= 0.0) || code >= double(N) || code != std::floor(code))
        return std::nullopt;
    return table[std::size_t(code)];
}

// A power cell: the kW (kVA) text read back and shown in W, so the single-
// phase panel shows watts to 0.1 and the three-phase panel whole watts.
std::string powerText(float kilowatts, const char* pattern)
{
    // Rounding happens in kW, before the scaling: 1.23456 with four decimals becomes 1.2346 and
    // then 1234.6, with three decimals 1.235 and then 1235. Text that can't be parsed back counts
    // as zero power.
    const double shown = parseNumber(formatNumber(kilowatts, pattern)).value_or(0.0);
    return formatGeneral(shown * 1000.0);
}

template <std::size_t N>
std::optional<std::string> wordAt(const std::array<const char*, N>& table, double code)
{
    const auto entry = at(table, code);
    return entry ? std::optional<std::string>(*entry) : std::nullopt;
}

// Writes the text and colour of one value of a reading, or nothing when
// either falls outside its table.
void write(TestWindowModel::Reading& reading, std::size_t value, std::optional<std::string> text,
           std::optional<int32_t> colour)
{
    // Text and colour change together or not at all, so a cell can't pair a new word with the
    // colour of an older code.
    if (!text || !colour)
        return;
    // Captions are offset by one against colours: value 0 goes to Caption[1] and Color[0], and
    // Caption[0] is left alone.
    reading.Caption[value + 1] = *text;
    reading.Color[value] = *colour;
}

} // namespace

// The word and colour sets by whether the test has run its whole duration.
struct HarmonicsResultTables::Verdicts {
    // The sets switch at exactly 100: at 99 a code of 1 reads "High" in yellow, at 100 it reads
    // "Fail" in red.
    explicit Verdicts(int progress)
        : words(progress >= 100 ? CompleteWords : RunningWords),
          colours(progress >= 100 ? CompleteColours : RunningColours)
    {
    }
    std::optional<std::string> word(double code) const { return wordAt(words, code); }
    std::optional<int32_t> colour(double code) const { return at(colours, code); }

    // Both operands of the conditional are lvalues of one type, so these references bind to the
    // namespace tables themselves and not to temporaries.
    const std::array<const char*, 6>& words;
    const std::array<int32_t, 6>& colours;
};

HarmonicsResultTables::HarmonicsResultTables(const AppState& app) : app_(app) {}

void HarmonicsResultTables::display_data(TestWindowModel& form, const AnalysisRecords& records) const
{
    const Verdicts verdicts(form.ProgressBar.value);
    if (app_.ini.load_type == SinglePhase)
        singlePhasePanel(form, records.stats, verdicts);
    else if (app_.ini.load_type == ThreePhase)
        threePhasePanel(form, records.stats, verdicts);
    if (!readout::iecWindow(app_.setup))
        return;
    testResult(form.Display0[TestWindowModel::ResultReading], records, verdicts);
    lineQuality(form.Display0[2], records.stats);
}

float HarmonicsResultTables::windowVerdict(int phase) const
{
    // Phase 1 selects verdict_b and any phase other than 0 and 1 selects verdict_c, so callers
    // must keep to 0 to 2.
    const harlo_harmonic_var& var = app_.harmonicVar;
    return phase == 0 ? var.verdict_a : phase == 1 ? var.verdict_b : var.verdict_c;
}

void HarmonicsResultTables::singlePhasePanel(TestWindowModel& form, const harlo_stats& stats,
                                             const Verdicts& verdicts) const
{
    const harlo_stats_phase& a = stats.phase[0];
    const harlo_phase_values& v = a.values;
    // The order here is the row order of Display1. The verdict and quality cells are fixed at rows
    // 9 and 10, so a value added to this list would run into them.
    const std::array<std::string, 9> values{
        formatNumber(v.frequency, "0.00"),    formatNumber(v.v_rms, "0.00"),
        formatNumber(v.i_rms, "0.000"),       formatNumber(v.i_peak, "0.000"),
        formatNumber(v.i_fund, "0.000"),      formatNumber(v.crest_factor, "0.000"),
        powerText(v.apparent_power, "###0.0000"), powerText(v.active_power, "###0.0000"),
        formatNumber(v.power_factor, "0.000")};
    for (std::size_t row = 0; row < values.size(); ++row)
        form.Display1[row].Caption[1] = values[row];

    const float verdict = windowVerdict(0);
    // The word comes from the window set, whatever the progress, but the colour follows it: code 1
    // reads "High" in yellow during the test and in red at the end.
    write(form.Display1[9], 0, wordAt(WindowWords, verdict), verdicts.colour(verdict));
    // Compensated sources are only a note; a voltage or frequency fault is
    // judged like a failing window.
    const int16_t quality = a.v_status;
    const std::optional<int32_t> colour = quality == 1 || quality == 2 ? Yellow : verdicts.colour(quality);
    write(form.Display1[10], 0, wordAt(QualityWords, quality), colour);
}

void HarmonicsResultTables::threePhasePanel(TestWindowModel& form, const harlo_stats& stats,
                                            const Verdicts& verdicts) const
{
    const auto& p = stats.phase;
    const float frequency = (p[0].values.frequency + p[1].values.frequency + p[2].values.frequency) / 3.0f;
    form.Display3A[0].Caption[1] = formatNumber(frequency, "0.00");
    // The phases are added before rounding: three of 0.0004 kW give 0.0012 and show 1 W, where
    // rounding each first would show 0.
    const float total = p[0].values.active_power + p[1].values.active_power + p[2].values.active_power;
    form.Display3A[1].Caption[1] = powerText(total, "###0.000");

    for (std::size_t phase = 0; phase < 3; ++phase) {
        const harlo_phase_values& v = p[phase].values;
        const std::array<std::string, 8> values{
            formatNumber(v.v_rms, "0.00"),          formatNumber(v.i_rms, "0.000"),
            formatNumber(v.i_peak, "0.000"),        formatNumber(v.i_fund, "0.000"),
            formatNumber(v.crest_factor, "0.000"),  powerText(v.apparent_power, "###0.000"),
            powerText(v.active_power, "###0.000"), formatNumber(v.power_factor, "0.000")};
        for (std::size_t row = 0; row < values.size(); ++row)
            form.Display3B[row].Caption[phase + 1] = values[row];

        const float verdict = windowVerdict(int(phase));
        write(form.Display3B[8], phase, wordAt(WindowWords, verdict), verdicts.colour(verdict));
        const int16_t quality = p[phase].v_status;
        // Any positive status is yellow here, at every stage of the test; only status 0 takes its
        // colour from the verdict set, green in both.
        write(form.Display3B[9], phase, wordAt(QualityWords, quality), quality > 0 ? Yellow : verdicts.colour(quality));
    }
}

void HarmonicsResultTables::testResult(TestWindowModel::Reading& reading, const AnalysisRecords& records,
                                       const Verdicts& verdicts) const
{
    const harlo_stats& stats = records.stats;
    const bool classD = app_.setup.test_class == ClassD;
    // A reference code of 0 selects the measured power for the Class D range check; any other code
    // selects the rated power from the settings.
    const bool rangeCheck = records.output.reference_code == 0;
    const float lower = app_.ini.misc[HARLO_MISC_CLASS_D_MIN_POWER];
    const float upper = app_.ini.misc[HARLO_MISC_CLASS_D_MAX_POWER];
    const bool aborted = app_.TestStatus == AppState::TestAborted;
    const auto verdict = [&](int phase) {
        // Adding the two codes makes the result good only when the sum is 0: a test verdict of 0
        // with a window verdict of 1 gives 1, which fails. A sum above 5 lies outside the tables
        // and leaves the cell as it was.
        const double code = double(stats.test_verdict) + windowVerdict(phase);
        if (aborted && code == 0.0)
            TestWindowModel::showAbortedResult(reading);
        else
            write(reading, 0, verdicts.word(code), verdicts.colour(code));
    };
    // The power judged against the Class D range: the highest measured one,
    // or the rated one in force while it stands (a measured rated power may
    // lie outside the range).
    const auto judgedWatts = [&](int phase) {
        return rangeCheck ? readout::roundedWatts(stats.phase[phase].value_stats[7].max_value)
                          : double(app_.ini.fixed_value1[phase]);
    };

    // Both bounds belong to the range: with bounds of 75 and 600, a power of 74 shows "No Limits",
    // 601 shows "Not Class D", and 75 or 600 goes on to the verdict.
    if (classD && judgedWatts(0) < lower)
        write(reading, 0, "No Limits", Green);
    else if (classD && judgedWatts(0) > upper)
        write(reading, 0, "Not Class D", Yellow);
    else
        verdict(0);

    if (app_.ini.load_type <= SinglePhase)
        return;
    // The first of phases 1 and 2 with a positive i_status overwrites what phase 0 wrote, and the
    // return ends the search. Phase 2 therefore counts only when phase 1 has no positive status.
    for (int phase = 1; phase < 3; ++phase) {
        if (stats.phase[phase].i_status <= 0)
            continue;
        // A measured power is judged in a window of low power only.
        const bool judged =
            classD && (!rangeCheck || readout::roundedWatts(stats.phase[phase].values.active_power) < lower);
        if (judged && judgedWatts(phase) < lower)
            write(reading, 0, "No Limits", Green);
        else if (judged && judgedWatts(phase) > upper)
            write(reading, 0, "Not-D", Yellow);
        else
            verdict(phase);
        return;
    }
}

void HarmonicsResultTables::lineQuality(TestWindowModel::Reading& reading, const harlo_stats& stats) const
{
    const int16_t first = stats.phase[0].v_status;
    write(reading, 0, wordAt(QualityWords, first), first > 0 ? Yellow : RunningColours[0]);
    if (app_.ini.load_type <= SinglePhase)
        return;
    for (int phase = 1; phase < 3; ++phase) {
        const int16_t quality = stats.phase[phase].v_status;
        if (quality > 0) {
            write(reading, 0, wordAt(QualityWords, quality), Yellow);
            return;
        }
    }
}

} // namespace harlo
