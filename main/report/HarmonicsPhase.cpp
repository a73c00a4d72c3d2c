#include "HarmonicsPhase.h"

#include "RecordFields.h"
#include "ReportText.h"

namespace harlo {

using namespace report_fields;

HarmonicsPhase::HarmonicsPhase(const ReportContext& context, int p)
    : context_(context), p_(p),
      powerW_(report_text::rounded(high(context.records.stats, p, Parameter::Power) * 1000.0f, "0.000"))
{
}

bool HarmonicsPhase::presentEdition() const
{
    const int16_t code = records().setup.window_cycles;
    return code == 10 || code == 12;
}

bool HarmonicsPhase::belowClassD() const
{
    return powerW_ < context_.classDMinPower && withinTenPercent(records().output) == 0;
}

bool HarmonicsPhase::aboveClassD() const
{
    return powerW_ > records().ini.misc[HARLO_MISC_CLASS_D_MAX_POWER] && withinTenPercent(records().output) == 0;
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
