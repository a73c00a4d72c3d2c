#include "FixedReferenceValues.h"

namespace harlo {
namespace {

// The measured values in the statistics' order "Freq", "V_rms", "I_peak",
// "I_rms", "I_Fund", "Crest F", "VA", "Power", "Power F".
constexpr int FundamentalCurrent = 4;
constexpr int Power = 7;
constexpr int PowerFactor = 8;

// The statistics keep the power in kW, as the window's readout does; a
// rated power is W wherever it is kept, shown or compared, as an entered one.
constexpr float WattsPerKilowatt = 1000.0f;

bool asksClassD(const setup_struct& setup, int16_t D_VSD_Fixed)
{
    return setup.test_class == 3 && (setup.D_Fixed > 0 || D_VSD_Fixed > 0);
}

// The chosen statistic of one value for the three phases; a single-phase
// test has phase A only.
std::array<float, 3> perPhase(const harlo_stats& stats, int value, bool highest, bool singlePhase)
{
    std::array<float, 3> result{};
    for (int p = 0; p < 3; ++p) {
        const harlo_stats_entry& entry = stats.phase[singlePhase ? 0 : p].value_stats[value];
        result[std::size_t(p)] = highest ? entry.max_value : entry.mean;
    }
    return result;
}

std::array<float, 3> averaged(const std::array<float, 3>& values)
{
    const float mean = (values[0] + values[1] + values[2]) / 3.0f;
    return {mean, mean, mean};
}

} // namespace

int fixedValueKind(const setup_struct& setup, int16_t D_VSD_Fixed)
{
    const bool classD = asksClassD(setup, D_VSD_Fixed);
    if (setup.load_type == 0)
        return classD ? 2 : 0;
    if (setup.test_class == 2 && setup.C_Fixed > 0)
        return setup.Fix_option != 0 ? 1 : 0;
    if (classD)
        return setup.Fix_option != 0 ? 3 : 2;
    return 0;
}

FixedReferenceValues determineFixedValues(const setup_struct& setup, int16_t D_VSD_Fixed, float fixedType,
                                          const harlo_stats& stats)
{
    const int kind = fixedValueKind(setup, D_VSD_Fixed);
    const bool highest = fixedType != 0.0f;
    const bool singlePhase = setup.load_type == 0;
    const bool eachPhase = kind == 1 || kind == 3;
    auto values = [&](int value, float scale = 1.0f) {
        std::array<float, 3> phases = perPhase(stats, value, highest, singlePhase);
        for (float& phase : phases)
            phase *= scale;
        return eachPhase || singlePhase ? phases : averaged(phases);
    };

    FixedReferenceValues result;
    if (kind <= 1) {
        result.value1 = values(FundamentalCurrent);
        result.value2 = values(PowerFactor);
    } else {
        result.value1 = values(Power, WattsPerKilowatt);
    }
    return result;
}

} // namespace harlo
