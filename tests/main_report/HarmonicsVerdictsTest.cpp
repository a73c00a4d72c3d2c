/*
 * Checks the sentences that HarmonicsVerdicts and classDReportVerdict give for a harmonics test,
 * from the verdicts and the note under the table to the Class C waveform lines. Each test starts
 * from the passing context of baseContext, and small setters turn it into the class or option
 * wanted before a HarmonicsPhase and the verdicts are built on it. Three groups run from tables of
 * cases; the fixture tests change one context step by step. There the code variable is shared
 * between verdict objects: sourceQuality raises it and distortionNotes chooses its words by it, so
 * the order of these calls matters.
 */
#include "HarmonicsVerdicts.h"
#include "CaseName.h"
#include "ReportFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace harlo {
namespace {

using testing::harmonicRecord;
using testing::reportContext;
using Texts = std::pair<std::string, std::string>;

// A single-phase harmonics test, completed and passed, at 200 W.
std::unique_ptr<ReportContext> baseContext()
{
    auto context = reportContext(1, 0);
    context->records.setup.window_cycles = 10;
    context->records.stats.phase[0].value_stats[7].max_value = 0.2f;
    context->records.ini.misc[HARLO_MISC_CLASS_D_MAX_POWER] = 600.0f;
    context->classDMinPower = 75.0f;
    return context;
}

void classA(ReportContext& c)
{
    c.records.setup.test_class = 0;
    c.records.ini.class_code = HARLO_CLASS_A;
}
void classD(ReportContext& c, float kW)
{
    c.records.setup.test_class = 3;
    c.records.ini.class_code = HARLO_CLASS_D;
    c.records.stats.phase[0].value_stats[7].max_value = kW;
}
// Within 10 % of the rated power in force, which stands.
void classDRated(ReportContext& c, float kW, float ratedW)
{
    // classD also writes class_code, so it has to run before the line that sets the rated variant.
    classD(c, kW);
    c.records.ini.class_code = HARLO_CLASS_D_RATED;
    c.records.ini.fixed_value1[0] = ratedW;
    // Set by hand: nothing here works out whether kW lies within 10 % of ratedW, so a case must
    // pass powers that agree with it.
    c.records.output.reference_code = 1;
}
// Class D with "Rated power", whose limits rest on the rated power.
void classDRatedInUse(ReportContext& c, float kW, float ratedW)
{
    classDRated(c, kW, ratedW);
    c.records.setup.D_Fixed = 1;
    c.records.output.rated_in_use = 1;
}
void classC25W(ReportContext& c, float presentKW, float route)
{
    c.records.setup.test_class = 2;
    c.records.ini.class_code = HARLO_CLASS_C_25W;
    c.records.stats.phase[0].values.active_power = presentKW;
    c.records.output.c25_option_result[0] = route;
}

struct VerdictCase {
    const char* name;
    std::function<void(ReportContext&)> set;
    const char* verdict;      // bk13
    const char* shortVerdict; // bk18
};

// The two verdicts can differ: an aborted test or a Class C load outside 5 to 25 W changes the
// long one, while the short one stays at the stored result. The Class D range words appear in
// both. At the 5 W limit, 4.94 W counts as below and 4.96 W does not, as if compared on one
// decimal, 4.9 and 5.0.
const VerdictCase VerdictCases[] = {
    {"aborted", [](ReportContext& c) { classA(c); c.TestStatus = 7; }, "N/A (test aborted)", "Pass"},
    {"rule 200 with its time condition",
     [](ReportContext& c) {
         // The 50 here brings the time into the text; with 100 in the next case the same rule is
         // worded without it.
         classA(c);
         c.records.harmonicVar.verdict_200_a = 1;
         c.records.stats.phase[0].worst_avg_pct = 50;
         c.records.stats.phase[0].worst_avg_flag = 2;
     },
     "Pass (time, 200% max - 90% avg used)", "Pass"},
    {"rule 200 over the whole time",
     [](ReportContext& c) {
         classA(c);
         c.records.harmonicVar.verdict_200_a = 1;
         c.records.stats.phase[0].worst_avg_pct = 100;
         c.records.stats.phase[0].worst_avg_flag = 2;
     },
     "Pass (200% max - 90% avg used)", "Pass"},
    {"rule 200 without a count",
     [](ReportContext& c) {
         classA(c);
         c.OverallResult = 1;
         c.records.harmonicVar.verdict_200_a = 1;
         c.records.stats.phase[0].worst_avg_pct = 50;
     },
     "Fail (200% max - 90% avg used)", "Fail"},
    {"POHC used", [](ReportContext& c) { classA(c); c.records.harmonicVar.condition_a = 1; }, "Pass (POHC used)", "Pass"},
    {"POHC failed",
     [](ReportContext& c) {
         c.records.setup.test_class = 1;
         c.records.ini.class_code = HARLO_CLASS_B;
         c.OverallResult = 1;
         c.records.harmonicVar.condition_a = 2;
     },
     "Fail (POHC fail)", "Fail"},
    {"Class D below its range", [](ReportContext& c) { classD(c, 0.05f); }, "N/L", "N/L"},
    {"Class D below its range but within 10 % of a rated power in it",
     [](ReportContext& c) {
         classDRated(c, 0.07f, 75.0f);
     },
     "Pass", "Pass"},
    {"Class D above its range but within 10 % of a rated power in it",
     [](ReportContext& c) { classDRated(c, 0.65f, 600.0f); },
     "Pass", "Pass"},
    {"Class D above its range", [](ReportContext& c) { classD(c, 0.7f); }, "Not Class D", "Not Class D"},
    // A measuring run's rated power is checked by nothing before the test.
    {"Class D on a measured rated power above its range", [](ReportContext& c) { classDRated(c, 1.1326f, 1132.6f); },
     "Not Class D", "Not Class D"},
    {"Class D on a measured rated power below its range", [](ReportContext& c) { classDRated(c, 0.0602f, 60.2f); },
     "N/L", "N/L"},
    {"Class C above 25 W", [](ReportContext& c) { classC25W(c, 0.03f, 2); }, "N/L (Power greater than 25W)", "Pass"},
    {"Class C below 5 W", [](ReportContext& c) { classC25W(c, 0.00494f, 0); }, "N/L (Power lesser than 5W)", "Pass"},
    {"Class C at 5 W", [](ReportContext& c) { classC25W(c, 0.00496f, 1); }, "Pass", "Pass"},
    {"Class C route 0 by the verdict",
     [](ReportContext& c) {
         // 12 W lies between 5 and 25 W, so the route decides. Route 0 defers to OverallResult,
         // hence Fail in both columns, while route 2 says Fail in the long verdict alone.
         classC25W(c, 0.012f, 0);
         c.OverallResult = 1;
     },
     "Fail", "Fail"},
    {"Class C route 2", [](ReportContext& c) { classC25W(c, 0.012f, 2); }, "Fail", "Pass"},
    {"Class C route 3", [](ReportContext& c) { classC25W(c, 0.012f, 3); }, "Pass", "Pass"},
    {"Class C route 4", [](ReportContext& c) { classC25W(c, 0.012f, 4); }, "", "Pass"},
};

void PrintTo(const VerdictCase& c, std::ostream* os)
{
    *os << c.name;
}

class VerdictTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictTest, VerdictAndShortVerdict)
{
    auto context = baseContext();
    GetParam().set(*context);
    const HarmonicsPhase phase(*context, 0);
    int16_t code = 0;
    const HarmonicsVerdicts verdicts(phase, code);
    EXPECT_EQ(verdicts.verdict(), GetParam().verdict);
    EXPECT_EQ(verdicts.shortVerdict(), GetParam().shortVerdict);
}

// Three phases, each measured and judged on its own rated power: each phase's
// range is judged on its own, phase C's 1132.6 W above the range while
// phases A and B (500 and 60 W) are within and below it.
TEST(ClassDRangeByPhase, EachPhaseIsJudgedOnItsOwnRatedPower)
{
    auto context = baseContext();
    classDRated(*context, 0.5f, 500.0f);
    context->records.setup.load_type = 2;
    // classDRated filled phase A alone. B and C get just a rated power, which is enough because
    // reference_code holds for the whole test and puts the rated power in place of the measured
    // one.
    context->records.ini.fixed_value1[1] = 60.0f;
    context->records.ini.fixed_value1[2] = 1132.6f;
    const char* expected[] = {"Pass", "N/L", "Not Class D"};
    for (int p = 0; p < 3; ++p) {
        const HarmonicsPhase phase(*context, p);
        int16_t code = 0;
        EXPECT_EQ(HarmonicsVerdicts(phase, code).shortVerdict(), expected[p]) << "phase " << p;
    }
}

// GoogleTest allows letters, digits and underscores in these names, so caseName has to convert the
// spaces and other signs of the descriptions, and two descriptions must not convert to the same
// name.
INSTANTIATE_TEST_SUITE_P(ByClassAndOption, VerdictTest, ::testing::ValuesIn(VerdictCases),
                         [](const auto& info) { return testing::caseName(info.param.name); });

// The verdict kept with a Class D test's record and printed beside its
// stored Pass, over the test's phases: each phase with its highest power,
// in W, judged on it or on the same rated power while that stands.
struct PhasesCase {
    const char* name;
    int16_t loadType;
    std::array<float, 3> watts;
    // When set, the watts are judged as rated power, otherwise as measured power; both fields get
    // the same figure.
    bool rated;
    const char* verdict;
};

// Judged against 75 to 600 W. The text is empty when all phases lie within, a bare word when all
// lie outside in the same way, and otherwise a list. For 500, 60 and 1132.6 W, phase A is left
// out, B is N/L and C is Not Class D. With load type 0 the last two figures must have no effect.
const PhasesCase PhasesCases[] = {
    {"one phase above the range", 0, {1132.6f, 500.0f, 500.0f}, true, "Not Class D"},
    {"one phase within, the other phases' values unused", 0, {500.0f, 60.0f, 1132.6f}, true, ""},
    {"three phases within", 2, {500.0f, 450.0f, 400.0f}, true, ""},
    {"three phases above", 2, {1132.6f, 1132.6f, 1132.6f}, true, "Not Class D"},
    {"three phases below", 2, {60.0f, 60.0f, 60.0f}, true, "N/L"},
    {"phases B and C outside", 2, {500.0f, 60.0f, 1132.6f}, true, "phase B N/L, phase C Not Class D"},
    {"phases B and C outside on measured powers", 2, {500.0f, 60.0f, 1132.6f}, false,
     "phase B N/L, phase C Not Class D"},
    {"phase A alone outside", 2, {1132.6f, 500.0f, 500.0f}, true, "phase A Not Class D"},
    {"every phase outside, not alike", 2, {60.0f, 1132.6f, 60.0f}, true,
     "phase A N/L, phase B Not Class D, phase C N/L"},
};

void PrintTo(const PhasesCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClassDReportVerdictTest : public ::testing::TestWithParam<PhasesCase> {};

TEST_P(ClassDReportVerdictTest, NamesEachPhaseWhoseWordIsNotTheStoredOne)
{
    const PhasesCase& c = GetParam();
    auto context = baseContext();
    classD(*context, 0.0f);
    ReportRecords& r = context->records;
    // classDReportVerdict is given ini but not setup, while the phases below are built on the
    // whole context, so both load types must agree.
    r.setup.load_type = r.ini.load_type = c.loadType;
    if (c.rated) {
        r.ini.class_code = HARLO_CLASS_D_RATED;
        r.output.reference_code = 1;
    }
    for (std::size_t p = 0; p < 3; ++p) {
        // All three phases are filled even for a single-phase test, so that a phase included by
        // mistake would show up in the text.
        r.stats.phase[p].value_stats[7].max_value = c.watts[p] / 1000.0f;
        r.ini.fixed_value1[p] = c.watts[p];
    }
    const std::string verdict = classDReportVerdict(r.ini, r.stats, r.output, context->classDMinPower);
    EXPECT_EQ(verdict, c.verdict);

    // Each phase of the test against the report's own word for it.
    const int phases = c.loadType == 0 ? 1 : 3;
    for (int p = 0; p < phases; ++p) {
        const HarmonicsPhase phase(*context, p);
        int16_t code = 0;
        const std::string word = HarmonicsVerdicts(phase, code).shortVerdict();
        const std::string named = "phase " + std::string(1, char('A' + p)) + " ";
        // A second check, independent of the literal text: a phase that passes on its own must not
        // be named.
        if (word == "Pass") {
            EXPECT_EQ(verdict.find(named), std::string::npos) << "phase " << p;
        } else if (verdict != word) {
            // Reached when the verdict is not the bare word shared by all phases. The phase must
            // then stand in the list with its own word, as in "phase B N/L".
            EXPECT_NE(verdict.find(named + word), std::string::npos) << "phase " << p << ": " << word;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ByPhases, ClassDReportVerdictTest, ::testing::ValuesIn(PhasesCases),
                         [](const auto& info) { return testing::caseName(info.param.name); });

// This and Below75 are copied into NoteCases while that array is initialised. Objects at namespace
// scope in one source file are initialised in order of definition, so both must stay above it.
const std::string Dynamic = "Note: Dynamic limits were applied for this test.  The highest harmonics values in the "
                            "above table may not occur at the same window as the maximum harmonics/limit ratio.";
const std::string Below75 = "Note: The EUT power level is below 75.0 Watts and therefore has no defined limits";

struct NoteCase {
    const char* name;
    std::function<void(ReportContext&)> set;
    std::string note;
};

// Here fixed_value1 holds amperes and fixed_value2 the power factor, whereas the Class D setters
// put watts in fixed_value1. ratedUsed changes just the opening of the note, Rated or Measured;
// the sentence after it says rated in both cases.
void classCFixed(ReportContext& c, int16_t ratedUsed)
{
    c.records.setup.test_class = 2;
    c.records.ini.class_code = HARLO_CLASS_C_RATED;
    c.records.setup.C_Fixed = 1;
    c.records.output.rated_in_use = ratedUsed;
    c.records.ini.fixed_value1[0] = 0.085f;
    c.records.ini.fixed_value2[0] = 0.9f;
}

const NoteCase NoteCases[] = {
    {"Class C rated", [](ReportContext& c) { classCFixed(c, 1); },
     "Note: Rated I(f) & PF limits were applied for this test.  The rated I(f)(RMS) is 0.085 Amps & the rated PF "
     "is 0.900."},
    {"Class C measured", [](ReportContext& c) { classCFixed(c, 0); },
     "Note: Measured I(f) & PF limits were applied for this test.  The rated I(f)(RMS) is 0.085 Amps & the rated "
     "PF is 0.900."},
    {"Class C 25 W below 5 W ignored",
     [](ReportContext& c) {
         // 4 W with a worst order set gives the dynamic note in the next case; here IgnoreBelow5W
         // makes the power decide first.
         classC25W(c, 0.004f, 1);
         c.IgnoreBelow5W = 1;
         c.records.stats.phase[0].worst_max_order = 3;
     },
     "Note: The EUT power level is below 5.0 Watts and therefore has no defined limits"},
    {"Class C 25 W dynamic",
     [](ReportContext& c) {
         classC25W(c, 0.004f, 1);
         c.records.stats.phase[0].worst_max_order = 3;
     },
     "Note: Dynamic limits were applied for this test (Class C < 25 Watts)."},
    {"Class C 25 W all below the minimum", [](ReportContext& c) { classC25W(c, 0.012f, 1); },
     "Note: All harmonics are below the minimum limits and are ignored."},
    {"Class C dynamic",
     [](ReportContext& c) {
         c.records.setup.test_class = 2;
         c.records.ini.class_code = HARLO_CLASS_C;
     },
     Dynamic},
    {"Class D rated below its range",
     [](ReportContext& c) {
         // 50 W is below the range, and the note about that takes precedence over the one on rated
         // or measured limits that D_Fixed brings in.
         classD(c, 0.05f);
         c.records.setup.D_Fixed = 1;
     },
     Below75},
    {"Class D rated", [](ReportContext& c) { classDRatedInUse(c, 0.07f, 75.0f); },
     "Note: Rated power limits were applied for this test.  The rated power is 75.0 Watts."},
    {"Class D on a measured rated power below its range", [](ReportContext& c) { classDRatedInUse(c, 0.05f, 50.0f); },
     Below75},
    {"Class D measured",
     [](ReportContext& c) {
         classD(c, 0.1f);
         c.records.setup.D_Fixed = 1;
         c.records.ini.fixed_value1[0] = 98.76f;
     },
     "Note: Measured power limits were applied for this test.  The rated power is 98.8 Watts."},
    {"Class D VSD",
     [](ReportContext& c) {
         classD(c, 0.1f);
         c.D_VSD_Fixed = 1;
         c.records.output.rated_in_use = 1;
         c.records.ini.fixed_value1[0] = 120;
     },
     "Note: VSD power limits were applied for this test.  The power value used is 120.0 Watts."},
    {"Class D VSD not applied",
     [](ReportContext& c) {
         // Without rated_in_use the VSD option gives an empty note, and not the dynamic one that
         // the same 100 W gets when the option is off.
         classD(c, 0.1f);
         c.D_VSD_Fixed = 1;
     },
     ""},
    {"Class D below its range", [](ReportContext& c) { classD(c, 0.05f); }, Below75},
    {"Class D dynamic", [](ReportContext& c) { classD(c, 0.1f); }, Dynamic},
    {"Class A air conditioner",
     [](ReportContext& c) {
         // Without the air conditioner settings Class A gives a note of one space, not an empty
         // string, as the next case expects.
         classA(c);
         c.Air_Conditioner = 1;
         c.records.setup.Limit_Type = 1;
         c.records.ini.fixed_value1[0] = 1500;
     },
     "Note: Rated power limits were applied for this test. The power value used is 1500.0 Watts."},
    {"Class A", [](ReportContext& c) { classA(c); }, " "},
};

void PrintTo(const NoteCase& c, std::ostream* os)
{
    *os << c.name;
}

class NoteTest : public ::testing::TestWithParam<NoteCase> {};

TEST_P(NoteTest, NoteUnderTheTable)
{
    auto context = baseContext();
    GetParam().set(*context);
    const HarmonicsPhase phase(*context, 0);
    int16_t code = 0;
    EXPECT_EQ(HarmonicsVerdicts(phase, code).note(), GetParam().note);
}

INSTANTIATE_TEST_SUITE_P(ByClassAndOption, NoteTest, ::testing::ValuesIn(NoteCases),
                         [](const auto& info) { return testing::caseName(info.param.name); });

class VerdictsFixture : public ::testing::Test {
protected:
    std::unique_ptr<ReportContext> context = baseContext();
    int16_t code = 0;
    // Verdicts of the context as it stands, raising `code`.
    HarmonicsVerdicts verdicts()
    {
        // The phase is held by the fixture so that it outlives this function and is there while
        // the returned object is used. The next call replaces it, so a result should be used at
        // once and not kept across calls.
        phase_ = std::make_unique<HarmonicsPhase>(*context, 0);
        return HarmonicsVerdicts(*phase_, code);
    }

private:
    std::unique_ptr<HarmonicsPhase> phase_;
};

TEST_F(VerdictsFixture, WorstHarmonics)
{
    EXPECT_EQ(verdicts().worstHarmonics(),
              Texts("Worst harmonics", "H0-0.0% of 150% limit, H0-0% of 100% limit."));
    // Index 4 is order 5, index 6 is order 7 and index 8 is order 9. Going up the orders, the
    // 80.04 of order 7 is kept as 80.0, and the 80.0 of order 9 is not greater, so H7 stays.
    harmonicRecord(*context, 0, 4).i_avg_pct = 45.04f;
    harmonicRecord(*context, 0, 8).i_avg_pct = 45.3f;
    harmonicRecord(*context, 0, 6).i_max_pct = 80.04f;
    harmonicRecord(*context, 0, 8).i_max_pct = 80.0f;
    EXPECT_EQ(verdicts().worstHarmonics().second, "H7-80.0% of 150% limit, H9-45.3% of 100% limit.");
    // The search compares two decimals with the one kept: a later value
    // that rounds alike takes the place.
    harmonicRecord(*context, 0, 10).i_max_pct = 80.02f;
    // With 45.3 gone, the 45.04 of order 5 is kept as 45.0, and the 45.0 of order 9 does not beat
    // it. For the maximum, 80.02 beats the 80.0 kept from order 7, so H11 wins. The average's 45.0
    // is printed without its decimal.
    harmonicRecord(*context, 0, 8).i_avg_pct = 45.0f;
    EXPECT_EQ(verdicts().worstHarmonics().second, "H11-80.0% of 150% limit, H5-45% of 100% limit.");
}

TEST_F(VerdictsFixture, ClassCRouteTexts)
{
    classC25W(*context, 0.012f, 1);
    EXPECT_EQ(verdicts().worstHarmonics(),
              Texts("H3 & H5 < limit & waveform meets phase angle requirements", ""));
    context->records.output.c25_option_result[0] = 3;
    EXPECT_EQ(verdicts().worstHarmonics().first, "THD & Harmonics < limit");
    context->records.output.c25_option_result[0] = 2;
    EXPECT_EQ(verdicts().worstHarmonics().first,
              "THD > limit or Harmonics > limit or waveform fails phase angle requirements");
}

TEST_F(VerdictsFixture, EnvelopeSentenceOnlyForThe1998Edition)
{
    classD(*context, 0.1f);
    context->records.stats.phase[0].peak_window.class_d_pct = 12.34f;
    EXPECT_EQ(verdicts().envelope(), " ");
    context->records.setup.window_cycles = 16;
    EXPECT_EQ(verdicts().envelope(), "It is 12.3% outside Class-D envelope");
    context->records.stats.phase[0].peak_window.class_d_pct = 0;
    EXPECT_EQ(verdicts().envelope(), "It is 0.0% outside Class-D envelope");
    // class_code stays at Class D, so the sentence follows test_class.
    context->records.setup.test_class = 1;
    EXPECT_EQ(verdicts().envelope(), " ");
}

TEST_F(VerdictsFixture, SourceQualityWithoutCompensationFollowsTheTest)
{
    // With volt_comp off, the state of an order is ignored: the word comes from SourceQual, and
    // code stays 0.
    harmonicRecord(*context, 0, 3).v_state = 2;
    EXPECT_EQ(verdicts().sourceQuality(), "Normal");
    EXPECT_EQ(code, 0);
    context->SourceQual = 1;
    EXPECT_EQ(verdicts().sourceQuality(), "Distorted");
}

TEST_F(VerdictsFixture, DistortionNotesByTheRaisedCode)
{
    EXPECT_EQ(verdicts().distortionNotes(), Texts("", ""));
    context->records.setup.volt_comp = 1;
    const std::string compliant = "Measurements are compliant with IEC/EN61000-3-2 Ed. 5 & IEC/EN61000-4-7 Ed. 2.1";
    EXPECT_EQ(verdicts().distortionNotes(),
              Texts(
                  "Measured source distortion is within the requirements of the standards", compliant));
    harmonicRecord(*context, 0, 39).v_state = 1; // order 40, the last in the tables
    // The next check needs this call: it picks up the state of order 40 and raises code, from
    // which distortionNotes takes the wording about corrected harmonics.
    EXPECT_EQ(verdicts().sourceQuality(), "Compensated");
    EXPECT_EQ(verdicts().distortionNotes().first,
              "Current harmonics are corrected for source distortion, and are within +/-5%");
}

TEST_F(VerdictsFixture, ClassCWaveformBlock)
{
    classC25W(*context, 0.012f, 2);
    harlo_harmonic_var& var = context->records.harmonicVar;
    // The limit is 5 % of the peak: 123.45 mA x 0.05 is 6.1725, shown as 6.17. The 7.25 mA at 60
    // degrees is above it and passes; the 6.04 mA at 90 degrees is below it, in line with the
    // failure flag set for it.
    context->records.stats.phase[0].value_stats[2].max_value = 0.12345f; // I peak, A
    var.c25_results[1] = -35;                                           // angle
    var.c25_results[2] = 7.25f;                                         // I_60, mA
    var.c25_results[3] = 6.04f;                                         // I_90, mA
    var.c25_results[7] = 1;                                             // I_90 failed
    context->records.output.thc[0] = 71.5f;                             // the THD in percent
    // With 1 the sign of the angle is turned, so -35 is printed as 35 with (Neg); with 0, further
    // down, it stays -35 with (Pos).
    context->records.output.pohc[0] = 1;                                // negative
    std::map<int, std::string> values;
    verdicts().classCWaveform(values);
    const std::map<int, std::string> expected = {
        {225, ""},
        {226, "Waveform fails phase angle requirement :"},
        {227, "Peak current (Ipeak) = 123.45 mA ( 123.45 mA absolute )"},
        {228, "Peak current max. phase angle = 35 degree (Neg)  Pass"},
        {231, "Min. Current at 60 deg (I_60) = 7.3 mA (Neg)"},
        {232, "Limit = 6.17 mA"},
        {233, "Pass"},
        {234, "Min. Current at 90 deg (I_90) = 6.0 mA (Neg)"},
        {235, "Limit = 6.17 mA"},
        {236, "Fail"},
        {237, ""},
        {238, "THD : 71.50 %          Limit : 70 %  Fail"},
    };
    // Compares the whole map, so a line written under another number fails as well; 229 and 230
    // must be absent.
    EXPECT_EQ(values, expected);
    context->records.output.pohc[0] = 0;
    var.c25_results[5] = 1; // the angle failed
    // Cleared so that a line from the call before cannot satisfy the checks; operator[] then gives
    // an empty string for a line that was not written.
    values.clear();
    verdicts().classCWaveform(values);
    EXPECT_EQ(values[228], "Peak current max. phase angle = -35 degree (Pos)  Fail");
    EXPECT_EQ(values[231], "Min. Current at 60 deg (I_60) = 7.3 mA (Pos)");
    context->records.output.pohc[0] = 2;
    values.clear();
    verdicts().classCWaveform(values);
    EXPECT_EQ(values[234], "Min. Current at 90 deg (I_90) = ");
}

} // namespace
} // namespace harlo
