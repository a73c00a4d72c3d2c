/*
 * Answers trend queries from two sources: a new index group reads the whole stored ring, while a
 * repeat of the last group reads just the newest window from the session. The group last asked for
 * is remembered in state.history, and stopCode is both read and written, so an answer depends on
 * the calls before it. Groups are checked before they are remembered or used as indices.
 */
#include "TrendQuery.h"

#include "harlo_zarnl_api.h"

#include <algorithm>

namespace harlo {
namespace {

enum series_kind : int16_t { PHASE_HARMONIC = 4, MEASURED_VALUE = 5, HARMONIC_OF_PHASES = 6 };

bool validGroup(const index_group& g)
{
    if (g.phase < 0 || g.phase >= kPhases)
        return false;
    switch (g.kind) {
    case MEASURED_VALUE: return g.index >= 0 && g.index < 9;
    case PHASE_HARMONIC:
    // Harmonics are read at index + 1, so that slot must still lie within the orders.
    case HARMONIC_OF_PHASES: return g.index >= 0 && g.index + 1 < kHarmonicOrders;
    default: return false;
    }
}

bool sameGroup(const index_group& a, const index_group& b)
{
    // The phase counts even for kinds that read all three phases, so changing it alone starts a
    // full query.
    return a.phase == b.phase && a.kind == b.kind && a.index == b.index;
}

// Series 0 to 2 of an entry: the second limit, the limit and the value of
// one phase's harmonic, or one value of phases A, B and C.
float seriesValue(const history_struct& entry, const index_group& g, int series)
{
    const int slot = g.index + 1;
    switch (g.kind) {
    case PHASE_HARMONIC: {
        const harlo_history_phase& part = entry.phase[g.phase];
        return series == 0 ? part.second_limits[slot] : series == 1 ? part.limits[slot] : part.current[slot];
    }
    case MEASURED_VALUE: return entry.phase[series].values[g.index];
    // Only HARMONIC_OF_PHASES gets here, as validGroup() has refused other kinds.
    default: return entry.phase[series].current[slot];
    }
}

// A point's label: its clock time, or its window number as hhmmss digits.
time_hms pointTime(const history_struct& entry, int16_t labelCode)
{
    if (labelCode != 0)
        return entry.time;
    // Window 12345 becomes 1, 23, 45; digits above the sixth are dropped.
    const int32_t w = entry.window;
    return {static_cast<int16_t>(w / 10000 % 100), static_cast<int16_t>(w / 100 % 100), static_cast<int16_t>(w % 100)};
}

} // namespace

int32_t query_history(const SessionState& session, HarmonicsState& state, const index_group& group, float* series,
                      time_hms* times, int16_t labelCode, int32_t& points, int16_t& stopCode)
{
    if (!series || !times || !validGroup(group))
        return HARLO_E_BAD_ARGUMENT;
    const bool repeated = state.history.lastQuery && sameGroup(*state.history.lastQuery, group);
    state.history.lastQuery = group;
    if (repeated) {
        points = stopCode > 0 ? 0 : 1;
        if (points == 1) {
            const history_struct& newest = session.waves.history;
            for (int s = 0; s < 3; ++s)
                series[s] = seriesValue(newest, group, s);
            times[0] = pointTime(newest, labelCode);
        }
        return HARLO_OK;
    }
    // The count goes on growing after the ring is full, so it is capped by both sizes.
    const int32_t held = std::min(session.histCount, std::min(session.histSize, state.history.capacity()));
    points = std::max<int32_t>(held, 0);
    for (int32_t i = 0; i < points; ++i) {
        const history_struct& entry = state.history.chronological(session.histCount, i);
        // The series lie one after another, packed by the points returned: with 3 points, series 1
        // starts at index 3.
        for (int s = 0; s < 3; ++s)
            series[s * points + i] = seriesValue(entry, group, s);
        times[i] = pointTime(entry, labelCode);
    }
    // A repeat that passes this value back unchanged gets no points; the caller must set it to 0
    // or below to receive the newest window.
    stopCode = 99;
    return HARLO_OK;
}

} // namespace harlo
