/*
 * Turns the harmonic records of one phase into table lines, appending one line per order to the
 * list the caller passes in. The current and voltage tables walk the same run of records, and the
 * current table's status cell depends on the edition, the class and the Class D power range. The
 * two Class C tables work differently: they take percentages of the fundamental from the output
 * record and scale them to amperes with the highest fundamental current given at construction.
 * Nothing is changed but the caller's list, so the order of the calls decides just the order of
 * the lines.
 */
#include "HarmonicsTables.h"

#include "RecordFields.h"
#include "ReportError.h"
#include "ReportLayout.h"
#include "ReportText.h"

#include <cmath>

namespace harlo {

using namespace report_fields;
using report::ReportLayout;
using report_text::fixed;
using report_text::format_or_na;

namespace {

// Record k holds harmonic order k + 1, so the tables start at the second order and have 39 rows.
constexpr int FirstRecord = 1; // order 2
constexpr int LastRecord = ReportLayout::HarmonicTableRows; // order 40

std::string cell(const std::string& text)
{
    return "\t" + text;
}

// A constant word for the flags' sum 0 to 2, else nothing.
std::string constantWord(const harlo_order_row& record, const char* word)
{
    // The word stands for passing and failing rows alike. A sum outside 0 to 2 leaves the cell
    // empty, where harmonic_status() would throw from 6 upwards.
    const int sum = record.i_max_fail + record.i_avg_fail;
    return sum >= 0 && sum <= 2 ? word : "";
}

} // namespace

HarmonicsTables::HarmonicsTables(const HarmonicsPhase& phase, float reportIfundMax)
    : phase_(phase), reportIfundMax_(reportIfundMax)
{
}

void HarmonicsTables::write_steady_current_table(std::vector<std::string>& rows) const
{
    for (int k = FirstRecord; k <= LastRecord; ++k) {
        const harlo_order_row& h = harmonicRecord(phase_.records().stats, phase_.p(), k);
        std::string line = cell(std::to_string(orderOfRecord(k))) + cell("") + cell(fixed(h.i_max, "0.000"));
        // An order without a limit has no percentage or result to show, so its row ends after the
        // current, with three cells instead of six.
        if (h.i_limit != 0) {
            const char* status = h.i_max_fail == 0 ? "Pass" : h.i_max_fail == 1 ? "Fail" : "";
            line += cell(fixed(h.i_limit, "0.000")) + cell(fixed(h.i_max_pct, "0.00")) + cell(status);
        }
        rows.push_back(line);
    }
}

void HarmonicsTables::write_current_table(std::vector<std::string>& rows) const
{
    const ReportRecords& r = phase_.records();
    for (int k = FirstRecord; k <= LastRecord; ++k) {
        const harlo_order_row& h = harmonicRecord(r.stats, phase_.p(), k);
        std::string line = cell(std::to_string(orderOfRecord(k)));
        if (phase_.presentEdition()) {
            // Eight cells with the order: the average with its limit and percentage, then the
            // maximum with the 150 % limit and its percentage, then the status.
            line += cell(fixed(harmonicAverage(r.harmonicVar, phase_.p(), k), "0.000")) +
                    cell(fixed(h.i_limit, "0.000")) + cell(format_or_na(h.i_avg_pct)) + cell(fixed(h.i_max, "0.000")) +
                    cell(fixed(h.i_limit_150, "0.000")) + cell(format_or_na(h.i_max_pct)) + cell(presentStatus(k));
        } else {
            // This layout takes the average's percentage and flag from a second record, while the
            // maximum's come from the harmonic record. One or both flags set means "Fail"; the row
            // has seven cells and no average current.
            const harlo_order_row& o = overLimitRecord(r.stats, phase_.p(), k);
            const int sum = o.i_avg_fail + h.i_max_fail;
            const char* status = sum == 0 ? "Pass" : sum == 1 || sum == 2 ? "Fail" : "";
            line += cell(fixed(h.i_max, "0.000")) + cell(fixed(h.i_limit, "0.000")) + cell(format_or_na(o.i_avg_pct)) +
                    cell(fixed(h.i_limit_150, "0.000")) + cell(format_or_na(h.i_max_pct)) + cell(status);
        }
        rows.push_back(line);
    }
}

std::string HarmonicsTables::presentStatus(int k) const
{
    const ReportRecords& r = phase_.records();
    const int p = phase_.p();
    const harlo_order_row& h = harmonicRecord(r.stats, p, k);
    // Kept as a lambda so that harmonic_status(), which can throw, runs just on the paths that
    // show its result.
    const auto status = [&] {
        return harmonic_status(k, h.i_avg_pct, h.i_avg_fail, h.i_max_pct, h.i_max_fail, rule200Flag(r.harmonicVar, p));
    };
    if (phase_.classC25W()) {
        // Blocks of other sizes than the usual ones cannot show the route
        // of their third and fifth harmonics.
        const int32_t samples = r.input.samples;
        if (samples > 6000 || (samples >= 2042 && samples <= 2054))
            return status();
        // The code is a float, so it is rounded before the comparison. Route 1 puts "N/A" in place
        // of the row's own result.
        return std::nearbyint(routeCode(r.output, p)) == 1 ? constantWord(h, "N/A") : status();
    }
    // With POHC code 1 the rows keep their ordinary status even when the power lies outside the
    // Class D range.
    if (phase_.classD() && pohcCode(r.harmonicVar, p) != 1.0f) {
        if (phase_.belowClassD())
            return constantWord(h, "N/L");
        if (phase_.aboveClassD())
            return constantWord(h, "Not-D");
    }
    return status();
}

std::string HarmonicsTables::harmonic_status(int k, float averagePercent, int16_t averageFlag, float maximumPercent,
                                             int16_t maximumFlag, float rule200Flag)
{
    // The odd orders 21 to 39 may average up to 150 % of their limit.
    const bool oddOrderFrom21 = k >= 20 && k % 2 == 0;
    // Even k means odd order: k = 20 is order 21. This test comes before the flags, so at k = 20
    // an average of 120 % with a maximum of 80 % gives "High" even if the average flag is set. A
    // maximum of 100 % goes on to the flags.
    if (std::nearbyint(rule200Flag) == 0 && oddOrderFrom21 && averagePercent >= 100.0f && averagePercent <= 150.0f &&
        maximumPercent < 100.0f)
        return "High";
    const int sum = averageFlag + maximumFlag;
    if (sum == 0)
        return "Pass";
    if (sum >= 1 && sum <= 5)
        return "Fail";
    // Stops the report instead of printing a row without a result.
    throw ReportError("The pass and fail flags of harmonic order " + std::to_string(orderOfRecord(k)) + " add up to " +
                      std::to_string(sum) + ", which no result has.");
}

void HarmonicsTables::write_voltage_table(std::vector<std::string>& rows) const
{
    const bool compensation = phase_.records().setup.volt_comp > 0;
    for (int k = FirstRecord; k <= LastRecord; ++k) {
        const harlo_order_row& h = harmonicRecord(phase_.records().stats, phase_.p(), k);
        const float limit = largest_rows::voltage_limit(phase_.records().stats.phase[phase_.p()], k);
        // State 1 reads "Comp." when voltage compensation is on and "Marg." when it is off; an
        // unknown state leaves the cell empty.
        const char* quality = h.v_state == 0   ? "OK"
                              : h.v_state == 1 ? (compensation ? "Comp." : "Marg.")
                              : h.v_state == 2 ? "Dist."
                                               : "";
        rows.push_back(cell(std::to_string(orderOfRecord(k))) + cell(fixed(h.v_value, "0.000")) +
                       cell(fixed(limit, "0.000")) + cell(fixed(h.v_pct, "0.00")) + cell(quality));
    }
}

// k gives the printed order and order selects the percentage, so k must be order - 1. The limit is
// in percent of the fundamental and must not be 0, as it is a divisor. With order 3, limit 86, a
// measured 43 % and a fundamental of 0.1 A, the row shows 0.043, 0.086, 50.0 and "Pass".
std::string HarmonicsTables::classCRow(int k, int order, float limit, const char* valuePattern) const
{
    const float percent = classCPercent(phase_.records().output, order, phase_.p());
    const float value = static_cast<float>(double(percent) * reportIfundMax_ / 100.0);
    const float limitValue = static_cast<float>(double(reportIfundMax_) * limit / 100.0);
    const float ofLimit = static_cast<float>(double(percent) / limit * 100.0);
    // Rounding comes first, so 86.0004 % still meets a limit of 86 and 86.001 % does not.
    const char* status = report_text::rounded(percent, "0.000") <= limit ? "Pass" : "Fail";
    return cell(std::to_string(orderOfRecord(k))) + cell(fixed(value, valuePattern)) + cell(fixed(limitValue, "0.000")) +
           cell(fixed(ofLimit, "0.0")) + cell(status) + cell("");
}

void HarmonicsTables::write_classc_h3h5_table(std::vector<std::string>& rows) const
{
    rows.push_back(classCRow(2, 3, 86, "0.000"));
    rows.push_back(classCRow(4, 5, 61, "0.0"));
}

void HarmonicsTables::write_classc_table(std::vector<std::string>& rows) const
{
    struct Row {
        int k, order;
        float limit;
    };
    // Each entry pairs the record number with its order and the limit in percent of the
    // fundamental. Order 3 has 35 here against 86 in the table above.
    static constexpr Row Rows[] = {{1, 2, 5}, {2, 3, 35}, {4, 5, 25}, {6, 7, 30}, {8, 9, 20}, {10, 11, 20}};
    for (const Row& r : Rows)
        rows.push_back(classCRow(r.k, r.order, r.limit, "0.000"));
}

} // namespace harlo
