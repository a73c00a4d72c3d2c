/*
 * Judges one phase and words the result: it picks sentences from the stored flags, the power
 * range, the route code and the test's settings. The long verdict looks first at whether the test
 * was completed, then at the class, and falls back on the stored Pass or Fail with a POHC remark.
 * The source-quality code is shared with the caller by reference. sourceQuality() may raise it and
 * distortionNotes() reads it, so the former has to be called first for a phase; the other methods
 * do not touch it.
 */
#include "HarmonicsVerdicts.h"

#include "RecordFields.h"
#include "ReportLayout.h"
#include "ReportText.h"

#include <algorithm>
#include <cmath>

namespace harlo {

using namespace report_fields;
using report_text::fixed;
using report_text::general;
using report_text::rounded;

namespace {

const std::string DynamicNote = "Note: Dynamic limits were applied for this test.  The highest harmonics values "
                                "in the above table may not occur at the same window as the maximum "
                                "harmonics/limit ratio.";

// Status 6 is the one value taken as completed; with any other, verdict() gives "N/A (test
// aborted)" without looking at the results.
bool completed(const ReportContext& context)
{
    return context.TestStatus == 6;
}

// Any value but 0 counts as a failure, whereas angleText() leaves the word out for values other
// than 0 and 1.
std::string passFailOfFlag(float flag)
{
    return flag == 0 ? "Pass" : "Fail";
}

} // namespace

// Both arguments are held by reference and must outlive this object.
HarmonicsVerdicts::HarmonicsVerdicts(const HarmonicsPhase& phase, int16_t& sourceQualityCode)
    : phase_(phase), sourceQualityCode_(sourceQualityCode)
{
}

// Adds a remark to the stored verdict for codes 1 and 2 and leaves it bare for other codes. The
// remark does not alter the Pass or Fail itself.
std::string HarmonicsVerdicts::pohcRule() const
{
    const float code = pohcCode(phase_.records().harmonicVar, phase_.p());
    if (code == 1.0f)
        return phase_.passFail() + " (POHC used)";
    if (code == 2.0f)
        return phase_.passFail() + " (POHC fail)";
    return phase_.passFail();
}

std::string HarmonicsVerdicts::verdict() const
{
    const ReportRecords& r = phase_.records();
    const int p = phase_.p();
    if (!completed(phase_.context()))
        return "N/A (test aborted)";
    // Class A is recognised by the class code, Class D below by the test class in the setup. When
    // the 200 % rule was applied, its remark takes the place of the POHC one.
    if (phase_.classCode() == HARLO_CLASS_A) {
        if (rule200Flag(r.harmonicVar, p) <= 0)
            return pohcRule();
        // The time condition is named when the rule's time share stayed under 100 % and the rule
        // was counted at least once.
        const bool timeCondition = ruleTimePercent(r.stats, p) < 100.0f && ruleCount(r.stats, p) > 0;
        return phase_.passFail() + (timeCondition ? " (time, 200% max - 90% avg used)" : " (200% max - 90% avg used)");
    }
    if (phase_.classD()) {
        // Outside the range the range word replaces Pass or Fail completely; an empty word means
        // the power is within it.
        const std::string range = classDRangeVerdict(phase_.classDRange());
        return range.empty() ? pohcRule() : range;
    }
    if (phase_.classC25W())
        return classC25WVerdict();
    return pohcRule();
}

std::string HarmonicsVerdicts::classC25WVerdict() const
{
    // A route other than 0 to 3 gives an empty verdict, before the power is looked at.
    const float route = routeCode(phase_.records().output, phase_.p());
    if (route != 0 && route != 1 && route != 2 && route != 3)
        return {};
    // Brings the power to watts with one decimal before comparing: 25.04 W becomes 25.0 and is
    // still judged, 25.06 W becomes 25.1 and gives "N/L".
    const double watts = std::round(rounded(presentPower(phase_.records().stats, 0), "0.00000") * 1000.0 * 10.0) / 10.0;
    if (watts > 25)
        return "N/L (Power greater than 25W)";
    if (watts < 5)
        return "N/L (Power lesser than 5W)";
    // Route 0 leaves the decision to the stored verdict. The others decide by themselves: 2 fails,
    // 1 and 3 pass.
    if (route == 0)
        return phase_.passFail();
    return route == 2 ? "Fail" : "Pass";
}

// Gives the bare word without the remarks of verdict(), and does not check whether the test was
// completed.
std::string HarmonicsVerdicts::shortVerdict() const
{
    if (phase_.classD() && !phase_.classC25W()) {
        if (std::string range = classDRangeVerdict(phase_.classDRange()); !range.empty())
            return range;
    }
    return phase_.passFail();
}

std::string HarmonicsVerdicts::sourceQuality()
{
    const ReportRecords& r = phase_.records();
    // Without voltage compensation the word comes from the context alone, and the shared code
    // stays as it is.
    if (r.setup.volt_comp <= 0)
        return phase_.context().SourceQual == 0 ? "Normal" : "Distorted";
    // A distorted order in one phase counts for the later phases too.
    for (int k = 1; k <= report::ReportLayout::HarmonicTableRows; ++k)
        sourceQualityCode_ = std::max(sourceQualityCode_, harmonicRecord(r.stats, phase_.p(), k).v_state);
    // The code can rise but not fall: if phase A has an order with state 2, phases B and C also
    // read "Distorted", even with all their own states at 0.
    return sourceQualityCode_ == 0 ? "Normal" : sourceQualityCode_ == 1 ? "Compensated" : "Distorted";
}

std::string HarmonicsVerdicts::envelope() const
{
    const ReportRecords& r = phase_.records();
    const float outside = envelopePercent(r.stats, phase_.p());
    const int16_t testClass = r.setup.test_class;
    // A share of exactly 0 is worth stating for test classes 0 and 3; other classes need a
    // positive one. The sentence also requires a window of 16 cycles, and otherwise a single space
    // is returned, not an empty text.
    const bool shown = outside > 0 || (outside == 0 && (testClass == 0 || testClass == 3));
    if (shown && r.setup.window_cycles == 16)
        return "It is " + fixed(outside, "#0.0") + "% outside Class-D envelope";
    return " ";
}

std::pair<std::string, std::string> HarmonicsVerdicts::worstHarmonics() const
{
    const ReportRecords& r = phase_.records();
    const float route = routeCode(r.output, phase_.p());
    // With a route set, the first text says why the phase passed or failed and the second stays
    // empty. Route 0 goes on to the search for the worst orders.
    if (phase_.classC25W() && route != 0) {
        if (route == 1)
            return {"H3 & H5 < limit & waveform meets phase angle requirements", ""};
        if (route == 3)
            return {"THD & Harmonics < limit", ""};
        return {"THD > limit or Harmonics > limit or waveform fails phase angle requirements", ""};
    }
    int order100 = 0;
    double percent100 = 0;
    int order150 = 0;
    double percent150 = 0;
    for (int k = 1; k <= report::ReportLayout::HarmonicTableRows; ++k) {
        const harlo_order_row& h = harmonicRecord(r.stats, phase_.p(), k);
        // The strict comparison keeps the lower order on a tie. If no percentage rounds above 0,
        // the order stays 0 and the text says H0.
        if (rounded(h.i_avg_pct, "0.0") > percent100) {
            order100 = k + 1;
            percent100 = rounded(h.i_avg_pct, "0.0");
        }
        // The kept value has one decimal and the test two, as the report
        // has always compared them.
        if (rounded(h.i_max_pct, "0.00") > percent150) {
            // Since 45.34 is kept as 45.3, a later order at 45.32 still counts as higher and takes
            // the place.
            order150 = k + 1;
            percent150 = rounded(h.i_max_pct, "0.0");
        }
    }
    return {"Worst harmonics", "H" + std::to_string(order150) + "-" + fixed(float(percent150), "0.0") +
                                   "% of 150% limit, H" + std::to_string(order100) + "-" +
                                   general(float(percent100)) + "% of 100% limit."};
}

std::string HarmonicsVerdicts::lowPowerNote(const std::string& watts) const
{
    return "Note: The EUT power level is below " + watts + " Watts and therefore has no defined limits";
}

std::string HarmonicsVerdicts::note() const
{
    const setup_struct& setup = phase_.records().setup;
    switch (setup.test_class) {
    case 2: return classCNote();
    case 3: return classDNote();
    case 0:
        // Needs both the air conditioner setting and limit type 1; other Class A tests get a
        // single space.
        if (phase_.context().Air_Conditioner == 1 && setup.Limit_Type == 1)
            return "Note: Rated power limits were applied for this test. The power value used is " +
                   fixed(phase_.records().ini.fixed_value1[phase_.p()], "0.0") + " Watts.";
        return " ";
    default: return " ";
    }
}

std::string HarmonicsVerdicts::classCNote() const
{
    const ReportRecords& r = phase_.records();
    const int p = phase_.p();
    // Fixed ratings take precedence over the cases below. The rated current and power factor are
    // printed in both variants; the lead sentence tells whether they or the measured values set
    // the limits.
    if (r.setup.C_Fixed > 0) {
        const std::string rated = "The rated I(f)(RMS) is " + fixed(r.ini.fixed_value1[p], "0.000") +
                                  " Amps & the rated PF is " + fixed(r.ini.fixed_value2[p], "0.000") + ".";
        return (ratedUsed(r.output) == 1 ? "Note: Rated I(f) & PF limits were applied for this test.  "
                                         : "Note: Measured I(f) & PF limits were applied for this test.  ") +
               rated;
    }
    if (!phase_.classC25W())
        return DynamicNote;
    // Checked before the power, so a phase with no harmonic above the minimum gets this note even
    // when it is also below 5 W.
    if (harmonicsAboveMinimum(r.stats, p) <= 0)
        return "Note: All harmonics are below the minimum limits and are ignored.";
    // Applies just when the context asks for it. The power is rounded first, so 4.9996 W counts as
    // 5.000 and is not below.
    if (phase_.context().IgnoreBelow5W != 0 && rounded(presentPower(r.stats, p) * 1000.0f, "0.000") < 5)
        return lowPowerNote("5.0");
    return "Note: Dynamic limits were applied for this test (Class C < 25 Watts).";
}

// The fixed rated power is considered first, then the VSD power, then the measured one. The first
// case asks belowClassD(), which may judge the rated power, while the last compares the phase's
// highest measured power with the minimum directly.
std::string HarmonicsVerdicts::classDNote() const
{
    const ReportRecords& r = phase_.records();
    const std::string minimum = fixed(phase_.context().classDMinPower, "#0.0");
    const std::string ratedValue = fixed(r.ini.fixed_value1[phase_.p()], "0.0");
    const bool ratedInUse = ratedUsed(r.output) == 1;
    if (r.setup.D_Fixed > 0) {
        if (phase_.belowClassD())
            return lowPowerNote(minimum);
        return (ratedInUse ? "Note: Rated power limits were applied for this test.  The rated power is "
                           : "Note: Measured power limits were applied for this test.  The rated power is ") +
               ratedValue + " Watts.";
    }
    if (phase_.context().D_VSD_Fixed > 0)
        return ratedInUse ? "Note: VSD power limits were applied for this test.  The power value used is " +
                                ratedValue + " Watts."
                          : "";
    if (phase_.powerW() < phase_.context().classDMinPower)
        return lowPowerNote(minimum);
    return DynamicNote;
}

std::pair<std::string, std::string> HarmonicsVerdicts::distortionNotes() const
{
    // Relies on sourceQuality() having run for this phase. Without compensation, or with a code
    // such as 2, both notes stay empty, so no statement of compliance is made.
    if (phase_.records().setup.volt_comp <= 0 || (sourceQualityCode_ != 0 && sourceQualityCode_ != 1))
        return {"", ""};
    return {sourceQualityCode_ == 0 ? "Measured source distortion is within the requirements of the standards"
                                    : "Current harmonics are corrected for source distortion, and are within +/-5%",
            "Measurements are compliant with IEC/EN61000-3-2 Ed. 5 & IEC/EN61000-4-7 Ed. 2.1"};
}

// The polarity of the peak current is the code in the POHC slot: 0
// positive, 1 negative.
std::string HarmonicsVerdicts::angleText() const
{
    const harlo_harmonic_var& var = phase_.records().harmonicVar;
    const float angleFail = angleFailFlag(var);
    const std::string pass = angleFail == 0 ? "Pass" : angleFail == 1 ? "Fail" : "";
    // The slot is a float, so it is rounded to a whole number before it is compared. For code 1
    // the angle's sign is turned: 65 is printed as "-65 degree (Neg)".
    const double polarity = rounded(pohcSlot(phase_.records().output, phase_.p()), "00");
    if (polarity == 1)
        return general(float(-rounded(peakAngle(var), "00"))) + " degree (Neg)  " + pass;
    return fixed(peakAngle(var), "00") + " degree (Pos)  " + pass;
}

std::string HarmonicsVerdicts::polarityCurrent(float current) const
{
    // Unlike angleText(), which treats any code but 1 as positive, this gives an empty text for
    // codes other than 0 and 1.
    const double polarity = rounded(pohcSlot(phase_.records().output, phase_.p()), "00");
    if (polarity == 0)
        return fixed(current, "0.0") + " mA (Pos)";
    if (polarity == 1)
        return fixed(current, "0.0") + " mA (Neg)";
    return {};
}

void HarmonicsVerdicts::classCWaveform(std::map<int, std::string>& values) const
{
    const ReportRecords& r = phase_.records();
    const int p = phase_.p();
    // Worked in mA from here on. The limit is 5 % of the peak's absolute value, so a negative peak
    // gives a positive limit: -0.2 A gives -200.00 mA and a limit of 10.00 mA.
    const float peak = high(r.stats, p, Parameter::IPeak) * 1000.0f;
    const std::string peakText = fixed(peak, "0.00");
    const std::string limit = fixed(std::fabs(peak) * 0.05f, "0.00") + " mA";
    const float thd = thcSlot(r.output, p);
    values[225] = "";
    values[226] = "Waveform fails phase angle requirement :";
    values[227] = "Peak current (Ipeak) = " + peakText + " mA ( " + general(float(std::fabs(rounded(peak, "0.00")))) +
                  " mA absolute )";
    values[228] = "Peak current max. phase angle = " + angleText();
    // Numbering resumes at 231 because the caller puts the frequency in 229 and 230.
    values[231] = "Min. Current at 60 deg (I_60) = " + polarityCurrent(current60(r.harmonicVar));
    values[232] = "Limit = " + limit;
    values[233] = passFailOfFlag(current60FailFlag(r.harmonicVar));
    values[234] = "Min. Current at 90 deg (I_90) = " + polarityCurrent(current90(r.harmonicVar));
    values[235] = "Limit = " + limit;
    values[236] = passFailOfFlag(current90FailFlag(r.harmonicVar));
    values[237] = "";
    // The slot is judged as a percentage, unrounded; exactly 70 passes.
    values[238] = "THD : " + fixed(thd, "0.00") + " %" + std::string(10, ' ') + "Limit : 70 %" + "  " +
                  (thd > 70.0f ? "Fail" : "Pass");
}

} // namespace harlo
