/*
 * Turns the latest flicker window's analysis record into the texts and colours of the window
 * model's cells. An entry call first picks the result words for the test's procedure, then fills
 * the table of the load type, the overall result and the inrush or Tmax cells, passing the same
 * words to each. Most cells are simply overwritten, but a dmax cell's new text depends on the text
 * already in it, so the form itself carries state from one window to the next. Cells must
 * therefore be emptied before a new test, or its first windows could still show the previous
 * test's dmax.
 */
#include "FlickerTables.h"

#include "NumberText.h"

#include <array>
#include <cstdio>
#include <string>

namespace harlo {
namespace {

using chart::Colour;
using Reading = TestWindowModel::Reading;

constexpr int16_t OnePhase = 0;
constexpr int16_t ThreePhases = 2;
constexpr std::size_t DmaxSteps = 24;

// The texts and colours a result code picks: two texts and six colours, so
// a code from 2 to 5 sets only the colour and any other code nothing.
struct ResultWords {
    std::array<const char*, 2> text;
    std::array<Colour, 6> colour;

    // `value` is a Caption index and must be at least 1: Caption[0] is the row's label, which has
    // no colour, so the colour of Caption[1] is Color[0].
    void apply(Reading& reading, std::size_t value, int code) const
    {
        if (code >= 0 && std::size_t(code) < text.size())
            reading.Caption[value] = text[std::size_t(code)];
        if (code >= 0 && std::size_t(code) < colour.size())
            reading.Color[value - 1] = colour[std::size_t(code)];
    }
};

// With dmax24 set, a code of 1 at step 23 gives "High" in yellow; from step 24 on the same code
// gives "Fail" in red.
ResultWords resultWords(FlickerTables::Procedure procedure, int16_t dmaxStep)
{
    using namespace chart;
    if (procedure.dmax24 && dmaxStep < int16_t(DmaxSteps))
        return {{"Good", "High"}, {Green, Yellow, Yellow, Yellow, Yellow, Yellow}};
    return {{"Pass", "Fail"}, {Green, Red, Red, Red, Red, Red}};
}

// The window status rule: frequency or voltage out of range before a
// flicker limit exceeded.
void windowStatus(Reading& reading, std::size_t value, int16_t status, const ResultWords& words)
{
    if (status >= 128)
        reading.Caption[value] = "F ???";
    else if (status >= 64)
        reading.Caption[value] = "V ???";
    else if (status >= 1)
        reading.Caption[value] = "High";
    else
        reading.Caption[value] = "Good";
    // The caption ignores the words' texts, but the colour follows them: a non-zero status is
    // yellow during an unfinished 24 x dmax test and red otherwise.
    reading.Color[value - 1] = words.colour[status >= 1 ? 1 : 0];
}

std::string count(int16_t value) { return formatNumber(double(value), "0"); }

// Before its first Pst period ends a phase has no Pst, no Plt and no highest
// of either, which its report gives as "not evaluated": the cells say so in
// the report's short form, where 0.000 would read as a measured value. The
// long form does not fit the cells of the three-phase table.
constexpr const char* NotEvaluated = "N/A";


void onePhaseTable(TestWindowModel& form, const harlo_output_f& output, const ResultWords& words)
{
    const flicker_phase& a = output.phase[0];
    auto& table = form.Display1;
    table[0].Caption[1] = formatNumber(output.frequency[0], "0.00");
    table[1].Caption[1] = formatNumber(a.mean_rms, "0.00");
    FlickerTables::dmaxCell(table[2].Caption[1], a.dmax_event.value);
    table[3].Caption[1] = formatNumber(a.dc_event.value, "0.00");
    // The running Pst is shown as a number from the first window, unlike the Pst and Plt rows
    // below, which wait for a finished period.
    table[4].Caption[1] = formatNumber(a.pst_running, "0.000");
    table[5].Caption[1] = FlickerTables::severity(a.pst_rec.value, a);
    table[5].Caption[0] = "Pst " + count(a.pst_rec.count);
    table[6].Caption[1] = FlickerTables::severity(a.plt_rec.value, a);
    table[6].Caption[0] = "Plt " + count(a.plt_rec.count);
    table[7].Caption[1] = formatNumber(a.step_max.value, "0.00");
    table[8].Caption[1] = formatNumber(a.dmax_peak.value, "0.00");
    table[9].Caption[1] = formatNumber(a.dc_max.value, "0.00");
    table[10].Caption[1] = FlickerTables::severity(a.pst_rec.maximum, a);
    table[11].Caption[1] = FlickerTables::severity(a.plt_rec.maximum, a);
    windowStatus(table[12], 1, a.fail_bits, words);
}

void threePhaseTable(TestWindowModel& form, const harlo_output_f& output, const ResultWords& words)
{
    // Plain average of the three phases' frequencies: 49.90, 50.00 and 50.10 show as 50.00.
    const float mean = (output.frequency[0] + output.frequency[1] + output.frequency[2]) / 3.0f;
    form.Display3A[0].Caption[1] = formatNumber(mean, "0.00");
    auto& table = form.Display3B;
    for (std::size_t p = 0; p < 3; ++p) {
        const flicker_phase& f = output.phase[p];
        const std::size_t value = p + 1;
        table[0].Caption[value] = formatNumber(f.mean_rms, "0.00");
        FlickerTables::dmaxCell(table[1].Caption[value], f.dmax_event.value);
        table[2].Caption[value] = formatNumber(f.dc_event.value, "0.00");
        table[3].Caption[value] = formatNumber(f.pst_running, "0.000");
        table[4].Caption[value] = FlickerTables::severity(f.pst_rec.value, f);
        table[5].Caption[value] = FlickerTables::severity(f.plt_rec.value, f);
        if (p == 0) {
            // Only phase A's counts are shown.
            table[4].Caption[0] = "  Pst #" + count(f.pst_rec.count);
            table[5].Caption[0] = "  Plt #" + count(f.plt_rec.count);
        }
        table[6].Caption[value] = formatNumber(f.step_max.value, "0.00");
        table[7].Caption[value] = formatNumber(f.dmax_peak.value, "0.00");
        table[8].Caption[value] = formatNumber(f.dc_max.value, "0.00");
        table[9].Caption[value] = FlickerTables::severity(f.pst_rec.maximum, f);
        table[10].Caption[value] = FlickerTables::severity(f.plt_rec.maximum, f);
        windowStatus(table[11], value, f.fail_bits, words);
    }
}

// Cells 7 and 8 serve both procedures. An inrush test writes these two and leaves cells 9 to 12 as
// they were.
void inrushOrTmaxCells(TestWindowModel& form, const harlo_output_f& output, bool inrush, const ResultWords& words)
{
    auto& cells = form.Display0;
    if (inrush) {
        cells[7].Caption[1] = formatNumber(output.i_max[0], "0.000");
        words.apply(cells[8], 1, output.i_over20[0]);
        return;
    }
    cells[7].Caption[1] = formatNumber(double(output.tmax_ms_int[0]), "0.0");
    words.apply(cells[8], 1, output.tmax_fail[0]);
    cells[11].Caption[1] = formatNumber(double(output.tmax_ms_int[1]), "0.0");
    cells[12].Caption[1] = formatNumber(double(output.tmax_ms_int[2]), "0.0");
    words.apply(cells[9], 1, output.tmax_fail[1]);
    words.apply(cells[10], 1, output.tmax_fail[2]);
}

} // namespace

void FlickerTables::dmaxCell(std::string& cell, float dmax)
{
    // The comparison is made on the formatted text, so a dmax of 0.001 counts as zero: a cell
    // showing 1.25 keeps it, while an empty cell becomes 0.00.
    const std::string text = formatNumber(dmax, "0.00");
    // An emptied cell takes the window's own value; later a zero dmax (no
    // voltage change measured) keeps the one shown.
    if (cell.empty() || (cell != text && text != formatNumber(0.0, "0.00")))
        cell = text;
}

void FlickerTables::display_flicker_data(TestWindowModel& form, const harlo_output_f& output, int16_t loadType,
                                         Procedure procedure, bool aborted)
{
    if (output.window_no < 1)
        return;
    const ResultWords words = resultWords(procedure, output.dmax_step_no);
    if (loadType == OnePhase)
        onePhaseTable(form, output, words);
    else if (loadType == ThreePhases)
        threePhaseTable(form, output, words);
    // Aborting replaces a pass, not a failure: a non-zero fail_any still shows its own result.
    if (aborted && output.fail_any == 0)
        TestWindowModel::showAbortedResult(form.Display0[TestWindowModel::ResultReading]);
    else
        words.apply(form.Display0[TestWindowModel::ResultReading], 1, output.fail_any);
    inrushOrTmaxCells(form, output, procedure.inrush, words);
}

bool FlickerTables::showsWindowTime(int32_t testMode, int32_t testStatus, int32_t recallCount)
{
    // In mode 2, status 5 hides the window's time whatever the recall count; status 6 hides it
    // with a count of 0 and shows it with 1. Any other mode, or a status below 5, shows it.
    const bool liveWithoutRecall = testMode == 2 && (testStatus == 5 || (testStatus > 5 && recallCount < 1));
    return !liveWithoutRecall;
}

std::string FlickerTables::severity(float value, const flicker_phase& phase)
{
    // The phase's Pst count decides for Plt values too, so once one Pst period has ended a Plt is
    // printed as a number even if its own count is still 0.
    return phase.pst_rec.count >= 1 ? formatNumber(value, "0.000") : std::string(NotEvaluated);
}

} // namespace harlo
