#include "HarmonicsPhase.h"

#include "RecordFields.h"
#include "ReportText.h"

#include <algorithm>
#include <vector>

namespace harlo {

using namespace report_fields;

namespace {

// Phase p's place against the Class D range, its highest power `powerW`.
ClassDRange phaseRange(const harlo_ini& ini, const harlo_output& output, int p, double powerW, float minPowerW)
{
    return classDRange(powerW, ini.fixed_value1[p], minPowerW, ini.misc[HARLO_MISC_CLASS_D_MAX_POWER],
                       withinTenPercent(output));
}

} // namespace

ClassDRange classDRange(double powerW, float ratedPowerW, float minPowerW, float maxPowerW,
                        int16_t withinTenPercent)
{
    // An entered rated power lies within the range, which the setup form
    // checked; a measured one was checked by nothing, and a test on one above
    // the range has been judged against limits the standard caps.
    const double judgedW = withinTenPercent != 0 ? double(ratedPowerW) : powerW;
    if (judgedW < minPowerW)
        return ClassDRange::Below;
    return judgedW > maxPowerW ? ClassDRange::Above : ClassDRange::Within;
}

std::string classDRangeVerdict(ClassDRange range)
{
    switch (range) {
    case ClassDRange::Below: return "N/L";
    case ClassDRange::Above: return "Not Class D";
    case ClassDRange::Within: break;
    }
    return {};
}

double highestPowerW(const harlo_stats& stats, int p)
{
    return report_text::rounded(high(stats, p, Parameter::Power) * 1000.0f, "0.000");
}

std::string classDReportVerdict(const harlo_ini& ini, const harlo_stats& stats, const harlo_output& output,
                                float minPowerW)
{
    const int phases = ini.load_type == 0 ? 1 : 3;
    std::vector<std::string> words;
    for (int p = 0; p < phases; ++p)
        words.push_back(classDRangeVerdict(phaseRange(ini, output, p, highestPowerW(stats, p), minPowerW)));
    if (std::all_of(words.begin(), words.end(), [&](const std::string& word) { return word == words.front(); }))
        return words.front();
    // A phase within the range gives the stored verdict, and goes unnamed.
    std::string named;
    for (int p = 0; p < phases; ++p) {
        const std::string& word = words[std::size_t(p)];
        if (!word.empty())
            named += (named.empty() ? "phase " : ", phase ") + std::string(1, char('A' + p)) + " " + word;
    }
    return named;
}

HarmonicsPhase::HarmonicsPhase(const ReportContext& context, int p)
    : context_(context), p_(p), powerW_(highestPowerW(context.records.stats, p))
{
}

bool HarmonicsPhase::presentEdition() const
{
    const int16_t code = records().setup.window_cycles;
    return code == 10 || code == 12;
}

ClassDRange HarmonicsPhase::classDRange() const
{
    return phaseRange(records().ini, records().output, p_, powerW_, context_.classDMinPower);
}

std::string HarmonicsPhase::passFail() const
{
    switch (context_.OverallResult) {
    case 0: return "Pass";
    case 1: return "Fail";
    default: return {};
    }
}

} // namespace harlo
