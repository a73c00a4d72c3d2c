/*
 * Turns the results of a flicker test into numbered text values for one phase and hands them to a
 * PhaseBlock. kind() sorts the test into standard, inrush or 24 x dmax, and that choice steers the
 * verdict, the status, the values filled in and the layout. write_flicker_report sets keys 1 to
 * 27, fillKindValues the ones from 28 on, and write_dmax24_table adds rows for the 24 x dmax test
 * alone. Nothing is stored between calls: all results are read from the context, which is held by
 * reference and must outlive this object.
 */
#include "FlickerReport.h"

#include "RecordFields.h"
#include "ReportLayout.h"
#include "ReportRunTexts.h"
#include "ReportText.h"

#include <map>

namespace harlo {

using namespace report_fields;
using report::ReportLayout;
using report_text::fixed;

namespace {

constexpr const char* StandardNames[] = {"European", "Japanese", "American", "Custom"};
constexpr const char* NotEvaluated = "not evaluated";
// Indexed by Test_Params: 0 tests everything, 1 leaves out Plt, 2 leaves out both Pst and Plt.
// codeSum and the value filling follow the same rule.
constexpr const char* ParameterTexts[] = {"All parameters", "dt,dmax,dc and Pst", "dt,dmax and dc only"};

std::string standardName(int16_t limitType)
{
    // The range is checked before the array is read, so an unknown type gives an empty name.
    return limitType >= 0 && limitType < 4 ? StandardNames[limitType] : "";
}

// The parameter takes an array of exactly 8 words, which keeps the bound in the check below true
// for every table passed in.
std::string wordOfCode(int16_t code, const char* const (&words)[8])
{
    return code >= 0 && code < 8 ? words[code] : "";
}

} // namespace

FlickerReport::FlickerReport(const ReportContext& context) : context_(context) {}

std::string FlickerReport::passWord1(int16_t code)
{
    // Differs from the table in passWord2 at codes 3, 4 and 6, so the two cannot be swapped. Codes
    // a and b are read here; c, d and e are read there.
    static constexpr const char* Words[8] = {"Pass", "Fail", "Pass", "Fail", "Pass", "Fail", "Fail", "Fail"};
    return wordOfCode(code, Words);
}

std::string FlickerReport::passWord2(int16_t code)
{
    static constexpr const char* Words[8] = {"Pass", "Fail", "Pass", "Pass", "Fail", "Fail", "Pass", "Fail"};
    return wordOfCode(code, Words);
}

bool FlickerReport::pstEvaluated(int p) const
{
    return context_.records.outputF.phase[p].pst_rec.count >= 1;
}

FlickerReport::Kind FlickerReport::kind() const
{
    // Inrush is asked first and wins if both flags are set.
    if (context_.inrushTest)
        return Kind::Inrush;
    return context_.dmax24Test ? Kind::Dmax24 : Kind::Standard;
}

// The sum of the phase's pass codes of the parameters tested; only the
// standard test has it.
int FlickerReport::codeSum(int p) const
{
    if (kind() != Kind::Standard)
        return 0;
    const FlickerCodes codes = flickerCodes(context_.records.outputF, p);
    const int16_t params = context_.records.setup.Test_Params;
    // With a=0, b=1, e=0, c=2 and d=1 the sum is 4 for Test_Params 0, 3 for 1 and 1 for 2. A code
    // of a parameter that was not tested therefore cannot spoil the phase.
    return codes.a + codes.b + codes.e + (params == 0 || params == 1 ? codes.c : 0) + (params == 0 ? codes.d : 0);
}

std::string FlickerReport::resultWord(int p) const
{
    const harlo_output_f& output = context_.records.outputF;
    switch (kind()) {
    case Kind::Inrush: {
        const int16_t code = inrushCode(output);
        return code == 0 ? "Pass" : code == 1 ? "Fail" : "";
    }
    // The limit itself still passes. Like the inrush verdict, this one does not depend on the
    // phase.
    case Kind::Dmax24: return output.dmax24_result <= context_.flickerLimits.dmax ? "Pass" : "Fail";
    case Kind::Standard:
        // A phase whose codes add up to 0 passes even when the whole test failed. Any other sum is
        // not judged here but takes the overall result, which gives an empty word when it is
        // neither 0 nor 1.
        if (codeSum(p) == 0)
            return "Pass";
        return context_.OverallResult == 0 ? "Pass" : context_.OverallResult == 1 ? "Fail" : "";
    }
    return {};
}

// Only the standard test measures the source's flicker, so only its failure
// without a failed parameter points at the source.
std::string FlickerReport::statusText(int p) const
{
    const std::string status = context_.TestStatus == 6   ? "Test Completed"
                               : context_.TestStatus == 7 ? "Test Aborted"
                                                          : "";
    // The kind must be checked as well, because codeSum is 0 for the other two kinds too and would
    // put the remark on each of them that did not pass. For a completed standard test with sum 0
    // and OverallResult 1, the result reads "Pass" and the status "Test Completed(check source
    // quality)".
    const bool sourceSuspect = kind() == Kind::Standard && codeSum(p) == 0 && context_.OverallResult != 0;
    return sourceSuspect ? status + "(check source quality)" : status;
}

void FlickerReport::write_flicker_report(int phase, int chartCount, PhaseBlock& block) const
{
    // The single phase of a single-phase test comes as -1 and reads its results from index 0. The
    // label below still gets the original value, so that it can tell the two cases apart.
    const int p = phase < 0 ? 0 : phase;
    const ReportRecords& r = context_.records;
    const setup_struct& setup = r.setup;
    const flicker_phase& results = r.outputF.phase[p];
    const FlickerLimits& limits = context_.flickerLimits;
    const bool standard = kind() == Kind::Standard;

    // Keys that do not apply to the kind of test are left out of the map, not set to empty text.
    std::map<int, std::string> v;
    v[1] = phaseRunLabel(context_, phase);
    v[2] = report_text::trimmedField(setup.test_input.EUT);
    v[3] = report_text::trimmedField(setup.test_input.testby);
    switch (kind()) {
    case Kind::Inrush: v[4] = "InRush Current Test"; break;
    case Kind::Dmax24: v[4] = "24 x dmax Test"; break;
    case Kind::Standard:
        v[4] = std::string(setup.Test_Params >= 0 && setup.Test_Params < 3 ? ParameterTexts[setup.Test_Params] : "") +
               " (" + standardName(setup.Limit_Type) + " limits)";
        break;
    }
    v[5] = std::to_string(setup.test_input.margin);
    v[6] = report_text::dateText(context_.testDate);
    v[7] = report_text::timeText(context_.testStartTime);
    v[8] = report_text::timeText(context_.testEndTime);
    v[9] = report_text::general(setup.test_input.duration);
    v[10] = reportDataFileName(context_);
    v[11] = report_text::trimmedField(setup.test_input.comment);
    v[12] = report_text::trimmedField(setup.test_input.customer);
    v[13] = resultWord(p);
    v[14] = statusText(p);
    v[15] = standardName(setup.Limit_Type);
    v[17] = fixed(results.last_rms, "#0.00");
    // A 24 x dmax test shows its own result here, the same for each phase; the other kinds show
    // the highest dmax of this phase.
    v[22] = fixed(kind() == Kind::Dmax24 ? r.outputF.dmax24_result : results.dmax_peak.value, "#0.00");
    v[23] = fixed(limits.dmax, "#0.00");
    if (standard) {
        v[16] = std::to_string(chartCount);
        v[18] = fixed(results.step_max.value, "#0.00");
        v[19] = "N/A";
        v[20] = fixed(results.dc_max.value, "#0.00");
        v[21] = fixed(limits.dc, "#0.00");
        // A test shorter than a Pst period has neither Pst nor Plt to show.
        const auto severity = [&](float highest) {
            return pstEvaluated(p) ? fixed(highest, "#0.000") : std::string(NotEvaluated);
        };
        if (setup.Test_Params == 0 || setup.Test_Params == 1) {
            v[24] = "Highest Pst (10 min. period):" + std::string(9, ' ') + severity(results.pst_rec.maximum);
            v[25] = "Test limit:" + std::string(16, ' ') + fixed(limits.pst, "#0.000");
        }
        if (setup.Test_Params == 0) {
            v[26] = "Highest Plt (2 hr. period):" + std::string(15, ' ') + severity(results.plt_rec.maximum);
            v[27] = "Test limit:" + std::string(16, ' ') + fixed(limits.plt, "#0.000");
        }
    }
    fillKindValues(p, v);

    std::vector<std::string> rows;
    // Adds nothing unless this is a 24 x dmax test, so the rows match the layout chosen on the
    // next line.
    write_dmax24_table(rows);
    block.write(ReportLayout::flickerBlock(kind() == Kind::Dmax24), v, rows);
}

void FlickerReport::fillKindValues(int p, std::map<int, std::string>& v) const
{
    const harlo_output_f& output = context_.records.outputF;
    const int16_t params = context_.records.setup.Test_Params;
    // The same keys carry different things by kind: 28 to 30 are verdicts in a standard test but a
    // caption, the current and its limit in an inrush test, and 31 is the Pst verdict or a caption
    // for dmax.
    switch (kind()) {
    case Kind::Standard: {
        const FlickerCodes codes = flickerCodes(output, p);
        v[28] = "N/A";
        v[29] = passWord1(codes.a);
        v[30] = passWord1(codes.b);
        if (params == 0 || params == 1)
            v[31] = pstEvaluated(p) ? passWord2(codes.c) : NotEvaluated;
        // Plt hangs on the same condition as Pst: without one finished Pst period there is no
        // verdict for either.
        if (params == 0)
            v[32] = pstEvaluated(p) ? passWord2(codes.d) : NotEvaluated;
        v[33] = fixed(output.tmax_ms[p], "#0.0");
        v[34] = fixed(context_.records.setup.dt_time, "#0.0");
        v[35] = passWord2(codes.e);
        break;
    }
    case Kind::Inrush:
        v[28] = "InRush Current(Amps-rms): ";
        v[29] = fixed(output.i_max[p], "0.000");
        v[30] = "Test limit:" + std::string(8, ' ') + "< 20A";
        v[31] = "Highest dmax (%): ";
        break;
    case Kind::Dmax24: v[31] = "Average dmax (%): "; break;
    }
}

void FlickerReport::write_dmax24_table(std::vector<std::string>& rows) const
{
    if (kind() != Kind::Dmax24)
        return;
    const harlo_output_f& output = context_.records.outputF;
    for (int i = 0; i < ReportLayout::Dmax24Rows; ++i) {
        // The number shown counts from 1, the index from 0: a value of 3.21 at index 0 gives tab,
        // 1, tab, 3.210.
        std::string row = "\t" + std::to_string(i + 1) + "\t" + fixed(output.dmax_steps[i], "0.000");
        // If both indexes name the same row, it is marked as the lowest only.
        if (i == output.dmax24_min_index)
            row += "\tLowest dmax (Disregarded)";
        else if (i == output.dmax24_max_index)
            row += "\tHighest dmax (Disregarded)";
        rows.push_back(row);
    }
    // Three rows without a number close the table, and their order matters: the result, then the
    // lowest, then the highest value.
    for (const float summary : {output.dmax24_result, output.dmax24_min, output.dmax24_max})
        rows.push_back("\t" + fixed(summary, "0.000"));
}

} // namespace harlo
