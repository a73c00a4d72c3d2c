#include "ClassLimits.h"

namespace harlo {
namespace {

void useReference(harlo_output& output, bool rated)
{
    output.rated_in_use = rated ? 1 : 0;
    output.reference_code = rated ? 1 : 0;
}

// The rated reference holds until a measured value leaves plus or minus
// 10 % of its rating; once above, the measured one holds for the rest of the
// test. Below, the measured one is taken only while the rated one is not in
// use.
class_scale chooseReference(bool above, bool below, const class_scale& measured, const class_scale& rated,
                            session_evaluation& flags, harlo_output& output)
{
    if (flags.measured_latch == 1 || above) {
        useReference(output, false);
        flags.measured_latch = 1;
        return measured;
    }
    flags.measured_latch = 0;
    if (output.rated_in_use != 1 && below) {
        useReference(output, false);
        return measured;
    }
    useReference(output, true);
    return rated;
}

// Class C with rated fundamental current Ir and power factor PFr.
class_scale ruleC(const harlo_ini& ini, HarmonicsState& state, int phase, harlo_output& output)
{
    const phase_evaluation& e = state.evaluation[phase];
    const float ratedCurrent = ini.fixed_value1[phase];
    const float ratedPf = ini.fixed_value2[phase];
    const bool above = e.max_fund >= 1.1f * ratedCurrent || e.max_pf >= 1.1f * ratedPf;
    const bool below = e.max_fund <= 0.9f * ratedCurrent || e.max_pf <= 0.9f * ratedPf;
    return chooseReference(above, below, {e.max_fund_pct, e.max_pf}, {ratedCurrent / 100.0f, ratedPf}, state.flags,
                           output);
}

// Class D with rated power Pr (W); the measured power is in kW.
class_scale ruleD(const harlo_ini& ini, HarmonicsState& state, int phase, harlo_output& output)
{
    const float power = state.evaluation[phase].max_power;
    const float ratedPower = ini.fixed_value1[phase];
    return chooseReference(power >= 0.0011f * ratedPower, power <= 0.0009f * ratedPower, {power, 1.0f},
                           {ratedPower * 0.001f, 1.0f}, state.flags, output);
}

} // namespace

class_scale scale_class_limits(const SessionState& session, HarmonicsState& state, int phase, harlo_output& output)
{
    const harlo_ini& ini = session.ini;
    const phase_evaluation& e = state.evaluation[phase];
    switch (ini.class_code) {
    case HARLO_CLASS_C:
        return {e.max_fund_pct, e.max_pf};
    case HARLO_CLASS_C_RATED:
        if (ini.dimmer_test == 1) {
            useReference(output, true);
            return {ini.fixed_value1[phase] / 100.0f, ini.fixed_value2[phase]};
        }
        return ruleC(ini, state, phase, output);
    case HARLO_CLASS_D:
    case HARLO_CLASS_C_25W:
        return {e.max_power, 1.0f};
    case HARLO_CLASS_D_RATED_ALWAYS:
        useReference(output, true);
        state.flags.measured_latch = 0;
        return {ini.fixed_value1[phase] * 0.001f, 1.0f};
    case HARLO_CLASS_D_RATED:
        return ruleD(ini, state, phase, output);
    default:
        return {};
    }
}

class_scale scale_class_limits_code16(const SessionState& session, const HarmonicsState& state, int phase,
                                      const harlo_output& output)
{
    const harlo_ini& ini = session.ini;
    const harlo_phase_values& values = output.phase_values[phase];
    switch (ini.class_code) {
    case HARLO_CLASS_C: {
        // Before the filter has settled the smoothed fundamental is still
        // rising; the largest measured one stands in (none is kept in this
        // analysis, so the orders wait for the filter).
        const float fundamental = state.filterSettled ? state.smoothed[phase][0]
                                                      : state.evaluation[phase].max_fund_pct;
        return {fundamental / 100.0f, values.power_factor};
    }
    case HARLO_CLASS_C_RATED:
        return {ini.fixed_value1[phase] / 100.0f, ini.fixed_value2[phase]};
    case HARLO_CLASS_D:
        return {values.active_power, 1.0f};
    case HARLO_CLASS_D_RATED:
    case HARLO_CLASS_D_RATED_ALWAYS:
        return {ini.fixed_value1[phase] * 0.001f, 1.0f};
    default:
        return {};
    }
}

} // namespace harlo
