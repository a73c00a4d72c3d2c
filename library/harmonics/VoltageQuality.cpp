/*
 * Rates each voltage harmonic as a percentage of its own limit, then lets the supply's frequency
 * and RMS tolerances override the overall status. One pass over the orders fills the current rows,
 * raises the largest rows and finds the worst order. The display slots hold nh values followed by
 * nh limits. Their limits may be blanked afterwards, and slot 45 is written last so that it
 * survives.
 */
#include "VoltageQuality.h"

#include "DisplaySlots.h"
#include "EvaluationRows.h"

#include <cmath>

namespace harlo {
namespace {

int16_t stateOf(float pct, float bandFactor)
{
    // The wider bound is tested first, since a value over the band is over the limit too.
    if (pct > bandFactor * 100.0f)
        return VOLTAGE_OVER_BAND;
    return pct > 100.0f ? VOLTAGE_OVER_LIMITS : VOLTAGE_WITHIN_LIMITS;
}

} // namespace

int16_t check_voltage_quality(SessionState& session, const HarmonicsState& state, int phase,
                              const harlo_output& output)
{
    const harlo_ini& ini = session.ini;
    const int nh = state.orderCount;
    const harlo_phase_values& values = output.phase_values[phase];
    const float* vHarm = output.harmonics[phase].v_harm;
    harlo_stats_phase& stats = session.stats.phase[phase];
    harlo_stats_display& display = session.stats.display[phase];
    const float rms = values.v_rms;
    const float band = ini.misc[HARLO_MISC_VOLTAGE_DISTORTION_BAND];
    // A band of 10 gives a factor of 1.1, or 1.3 when limitTableValue is 1 or more.
    const float bandFactor = 1.0f + (session.limitTableValue < 1 ? 1.0f : 3.0f) * band * 0.01f;

    setSlot(display.voltage_display, 0, 0.0f);
    setSlot(display.voltage_display, nh, 0.0f);
    int16_t worstOrder = 0;
    float worstPct = 0.0f;
    int16_t worstState = 0;
    // Index h holds order h + 1, so the loop starts at order 2 and skips the fundamental.
    for (int h = 1; h < nh; ++h) {
        const float value = vHarm[h];
        const float limit = rms * ini.voltage_limits[h + 1] / 100.0f;
        // At 230 V a 5 % limit is 11.5 V, and 9.2 V reads 80 %. An order with a zero limit reads 0
        // and cannot fail.
        const float pct = limit > 0.0f ? value * 100.0f / limit : 0.0f;
        harlo_order_row& row = stats.order_rows[h];
        row.order = static_cast<int16_t>(h + 1);
        row.v_value = value;
        row.v_limit = limit;
        row.v_pct = pct;
        row.v_state = stateOf(pct, bandFactor);
        setSlot(display.voltage_display, h, value);
        setSlot(display.voltage_display, nh + h, limit);
        if (pct > worstPct) {
            worstOrder = row.order;
            worstPct = pct;
            worstState = row.v_state;
        }
        harlo_order_row& largest = stats.largest_rows[h];
        // Value, limit and state are kept from the same window, as the limit moves with the RMS
        // voltage.
        if (value > largest.v_value) {
            largest.order = row.order;
            largest.v_value = value;
            largest.v_limit = limit;
            largest.v_pct = pct;
            largest.v_state = row.v_state;
            setSlot(display.voltage_largest, h, value);
            setSlot(display.voltage_largest, nh + h, limit);
        }
    }

    int16_t status = stateOf(worstPct, bandFactor);
    // Frequency outranks voltage, and both outrank the harmonics; worst_v_state below still keeps
    // the harmonic result.
    if (std::fabs(1.0f - values.frequency / ini.f_nominal) > ini.misc[HARLO_MISC_FREQUENCY_TOLERANCE] / 100.0f)
        status = FREQUENCY_OUT_OF_TOLERANCE;
    else if (std::fabs(1.0f - rms / ini.u_nominal) > ini.misc[HARLO_MISC_VOLTAGE_TOLERANCE] / 100.0f)
        status = VOLTAGE_OUT_OF_TOLERANCE;

    stats.worst_v_order = worstOrder;
    stats.worst_v_pct = worstPct;
    stats.worst_v_state = worstState;
    keepWorstWindow(stats.worst_v_window, session, worstOrder, worstPct, worstState);

    if (session.voltagePage > 0) {
        for (int h = 0; h < nh; ++h) {
            setSlot(display.voltage_display, nh + h, 0.0f);
            setSlot(display.voltage_largest, nh + h, 0.0f);
        }
    }
    // The display marks the limit of the third voltage harmonic in slot 45.
    const float thirdLimit = rms * ini.voltage_limits[3] / 100.0f;
    setSlot(display.voltage_display, 45, thirdLimit);
    setSlot(display.voltage_largest, 45, thirdLimit);
    stats.v_status = status;
    return status;
}

} // namespace harlo
