#include "ClassLimits.h"

namespace harlo {
namespace {

void useReference(harlo_output& output, bool rated)
{
    output.rated_in_use = rated ? 1 : 0;
    output.reference_code = rated ? 1 : 0;
}

// Class C with rated fundamental current Ir and power factor PFr.
class_scale ruleC(const harlo_ini& ini, HarmonicsState& state, int phase, harlo_output& output)
{
    const phase_evaluation& e = state.evaluation[phase];
    session_evaluation& flags = state.flags;
    const float ratedCurrent = ini.fixed_value1[phase];
    const float ratedPf = ini.fixed_value2[phase];
    const class_scale measured{e.max_fund_pct, e.max_pf};
    if (flags.measured_latch == 1 || e.max_fund >= 1.1f * ratedCurrent || e.max_pf >= 1.1f * ratedPf) {
        useReference(output, false);
        flags.c_measured_once = 0;
        flags.measured_latch = 1;
        return measured;
    }
    if (output.rated_in_use != 1 && (e.max_fund <= 0.9f * ratedCurrent || e.max_pf <= 0.9f * ratedPf)) {
        useReference(output, false);
        flags.measured_latch = 0;
        flags.c_measured_once = 1;
        return measured;
    }
    useReference(output, true);
    flags.measured_latch = 0;
    flags.c_measured_once = 0;
    return {ratedCurrent / 100.0f, ratedPf};
}

// Class D with rated power Pr (W); the measured power is in kW.
class_scale ruleD(const harlo_ini& ini, HarmonicsState& state, int phase, harlo_output& output)
{
    const float power = state.evaluation[phase].max_power;
    const float ratedPower = ini.fixed_value1[phase];
    session_evaluation& flags = state.flags;
    if (flags.measured_latch == 1 || power >= 0.0011f * ratedPower) {
        useReference(output, false);
        flags.d_measured_once = 0;
        flags.measured_latch = 1;
        return {power, 1.0f};
    }
    if (output.rated_in_use != 1 && power <= 0.0009f * ratedPower) {
        useReference(output, false);
        flags.measured_latch = 0;
        flags.d_measured_once = 1;
        return {power, 1.0f};
    }
    useReference(output, true);
    flags.measured_latch = 0;
    flags.d_measured_once = 0;
    return {ratedPower * 0.001f, 1.0f};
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
        state.flags.d_measured_once = 0;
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
