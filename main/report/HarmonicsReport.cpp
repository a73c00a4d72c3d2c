/*
 * Assembles the harmonics body for one phase as a map from bookmark number to text and a list of
 * table lines, then hands both to the block together with the layout that matches them. The
 * verdict texts come from one helper object and the table lines from another, both working on the
 * same phase description. The source-quality code is a member that outlives the call, so what one
 * phase raises is seen when the next phase is written. Phases therefore have to be written in
 * report order, through the same object.
 */
#include "HarmonicsReport.h"

#include "HarmonicsPhase.h"
#include "HarmonicsTables.h"
#include "HarmonicsVerdicts.h"
#include "RecordFields.h"
#include "ReportLayout.h"
#include "ReportRunTexts.h"
#include "ReportText.h"

#include <map>
#include <vector>

namespace harlo {

using namespace report_fields;
using report::ReportLayout;
using report_text::fixed;

namespace {

constexpr const char* ClassLetters[] = {"A", "B", "C", "D"};
constexpr const char* LimitSetWords[] = {"European", "Japanese", "American", "Custom"};

// N is deduced from the array, so the bounds test follows when a word is added. An index outside
// the array gives an empty text: with ClassLetters, 3 gives "D" while 4 and -1 give nothing.
template <std::size_t N>
std::string wordOf(const char* const (&words)[N], int index)
{
    return index >= 0 && index < int(N) ? words[index] : "";
}

} // namespace

// The code is copied from the statistics once, here; later raises change this copy and leave the
// record as it was.
HarmonicsReport::HarmonicsReport(const ReportContext& context)
    : context_(context), sourceQualityCode_(sourceQualityCode(context.records.stats))
{
}

// A window of 10 or 12 cycles selects the "Class-" wording with the standard and options. Other
// windows take the short form: test class 0 with 16 cycles, not steady, gives "Class A Transitory
// " and the label.
std::string HarmonicsReport::title(const std::string& label) const
{
    const setup_struct& setup = context_.records.setup;
    const std::string letter = wordOf(ClassLetters, setup.test_class);
    const bool steady = setup.test_cat == HARLO_TEST_STEADY_HARMONICS;
    if (setup.window_cycles != 10 && setup.window_cycles != 12)
        return "Class " + letter + (steady ? " Steady State " : " Transitory ") + label;
    const harlo_ini& ini = context_.records.ini;
    // The 25 W class code is tested first, so a dimmer test under that code shows the power range
    // and not the dimmer text.
    const std::string option = ini.class_code == HARLO_CLASS_C_25W ? " ( >=5W and <= 25W )"
                               : ini.dimmer_test == 1             ? " Dimmer Test"
                                                                   : "";
    const std::string kind = steady                  ? " Steady State "
                             : setup.Limit_Type == 0 ? " per IEC 61000-3-2:2018/AMD1:2020"
                                                     : " per JIS C 61000-3-2:2019";
    return "Class-" + letter + option + kind + label + (setup.interharm_on == 1 ? " incl. inter-harmonics" : "");
}

std::string HarmonicsReport::classText() const
{
    const setup_struct& setup = context_.records.setup;
    const std::string letter = wordOf(ClassLetters, setup.test_class);
    const bool steady = setup.test_cat == HARLO_TEST_STEADY_HARMONICS;
    const std::string limits = " (" + wordOf(LimitSetWords, setup.Limit_Type) + " limits)";
    if (setup.window_cycles != 10 && setup.window_cycles != 12)
        return "Class " + letter + (steady ? " Steady State" : " Transitory") + limits;
    return "Class-" + letter + (steady ? " Steady State" : " ") + limits;
}

void HarmonicsReport::write_harmonics_report(int phase, PhaseBlock& block)
{
    // A single-phase test passes -1 but its data lie at index 0. The label below still gets the
    // original value, so it can tell the two cases apart.
    const int p = phase < 0 ? 0 : phase;
    const ReportRecords& r = context_.records;
    const setup_struct& setup = r.setup;
    const HarmonicsPhase harmonics(context_, p);
    // Takes the member by reference, which is how a raise made while v[14] is filled reaches the
    // next phase.
    HarmonicsVerdicts verdicts(harmonics, sourceQualityCode_);
    const std::string label = phaseRunLabel(context_, phase);

    std::map<int, std::string> v;
    v[1] = title(label);
    v[2] = report_text::trimmedField(setup.test_input.EUT);
    v[3] = report_text::trimmedField(setup.test_input.testby);
    v[4] = classText();
    v[5] = std::to_string(setup.test_input.margin);
    v[6] = report_text::dateText(context_.testDate);
    v[7] = report_text::timeText(context_.testStartTime);
    v[8] = report_text::timeText(context_.testEndTime);
    v[9] = report_text::general(setup.test_input.duration);
    v[10] = reportDataFileName(context_);
    v[11] = report_text::trimmedField(setup.test_input.comment);
    v[12] = report_text::trimmedField(setup.test_input.customer);
    v[13] = verdicts.verdict();
    v[14] = verdicts.sourceQuality();
    // Has to run before distortionNotes() further down, which reads the code that this call may
    // raise.
    v[15] = "Class " + wordOf(ClassLetters, setup.test_class) + " limit line" +
            (harmonics.classC25W() ? " (Table 3, column 2 limits)" : "");
    v[16] = wordOf(LimitSetWords, setup.Limit_Type);
    v[17] = verdicts.envelope();
    v[18] = verdicts.shortVerdict();
    std::tie(v[19], v[20]) = verdicts.worstHarmonics();

    v[101] = label;
    // Repeats bookmarks 2 to 14 as 102 to 114, so those have to be filled by now; v[13] becomes
    // v[113].
    for (int bookmark = 2; bookmark <= 14; ++bookmark)
        v[100 + bookmark] = v[bookmark];
    const float ifundMax = high(r.stats, p, Parameter::IFund);
    v[115] = fixed(high(r.stats, p, Parameter::VRms), "0.000");
    v[116] = fixed(high(r.stats, p, Parameter::IPeak), "0.000");
    v[117] = fixed(high(r.stats, p, Parameter::IRms), "0.000");
    v[118] = fixed(ifundMax, "0.000");
    v[119] = fixed(high(r.stats, p, Parameter::CrestFactor), "0.000");
    // The stored power is scaled by 1000 to print watts: 0.075 becomes 75.0.
    v[120] = fixed(high(r.stats, p, Parameter::Power) * 1000.0f, "#0.0");
    v[121] = fixed(high(r.stats, p, Parameter::PowerFactor), "0.000");
    v[122] = "Harm#";

    v[123] = verdicts.note();
    if (harmonics.presentEdition()) {
        v[124] = "THC(A): " + fixed(thcSlot(r.output, p), "0.000");
        v[125] = "I-THD(%): " + fixed(currentThd(r.output, p), "0.0");
        const float route = routeCode(r.output, p);
        // On routes 1 and 2 of the 25 W class, keys 126 and 127 stay out of the map altogether.
        if (!(harmonics.classC25W() && (route == 1 || route == 2))) {
            v[126] = "POHC(A): " + fixed(pohcSlot(r.output, p), "0.000");
            v[127] = "POHC Limit(A): " + fixed(pohcLimit(r.output, p), "0.000");
        }
    }
    // Bookmarks 201 to 222 repeat 101 to 122. The notes from 123 on are not copied, as 223 and 224
    // get texts of their own.
    for (int bookmark = 101; bookmark <= 122; ++bookmark)
        v[100 + bookmark] = v[bookmark];

    const HarmonicsTables tables(harmonics, ifundMax);
    // The writers only append, so the order of these calls is the order of the lines in the block:
    // 39 current rows, 39 voltage rows, then for the 25 W class 2 and 6 more.
    std::vector<std::string> rows;
    if (setup.test_cat == HARLO_TEST_STEADY_HARMONICS)
        tables.write_steady_current_table(rows);
    else
        tables.write_current_table(rows);
    tables.write_voltage_table(rows);
    std::tie(v[223], v[224]) = verdicts.distortionNotes();
    if (harmonics.classC25W()) {
        verdicts.classCWaveform(v);
        tables.write_classc_h3h5_table(rows);
        tables.write_classc_table(rows);
    }

    // The frequency of phase A, or the average of the three phases.
    const bool frequencyAt229 = harmonics.presentEdition() || harmonics.classC25W();
    const int16_t loadType = r.ini.load_type;
    // The present edition averages for any load type but 0, the other codes for load type 2 alone.
    const bool average = harmonics.presentEdition() ? loadType != 0 : loadType == 2;
    const float frequency =
        average ? (presentFrequency(r.stats, 0) + presentFrequency(r.stats, 1) + presentFrequency(r.stats, 2)) / 3.0f
                : presentFrequency(r.stats, 0);
    // The waveform texts of the 25 W class fill 225 to 228 and 231 to 238, so the frequency goes
    // into the gap at 229 and 230. Without them it starts at 225. The same flag selects the layout
    // below, and the two must stay in step.
    const int first = frequencyAt229 ? 229 : 225;
    v[first] = v[first + 1] = fixed(frequency, "0.00");

    block.write(ReportLayout::harmonicsBlock(harmonics.classC25W(), frequencyAt229), v, rows);
}

} // namespace harlo
