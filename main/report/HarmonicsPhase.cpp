#include "HarmonicsPhase.h"

#include "RecordFields.h"
#include "ReportText.h"

namespace harlo {

using namespace report_fields;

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
    return harlo::classDRange(powerW_, records().ini.fixed_value1[p_], context_.classDMinPower,
                              records().ini.misc[HARLO_MISC_CLASS_D_MAX_POWER], withinTenPercent(records().output));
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
