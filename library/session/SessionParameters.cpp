#include "SessionParameters.h"

#include <cmath>

namespace harlo {
namespace {

float entry(const harlo_ini& ini, harlo_misc_entry e) { return ini.misc[e]; }

float orDefault(float value, float fallback) { return value > 0.0f ? value : fallback; }

} // namespace

SessionParameters deriveSessionParameters(const harlo_ini& ini, bool flickerSession, float windowsInFilter)
{
    SessionParameters p;
    if (flickerSession) {
        p.saves_first = static_cast<int32_t>(entry(ini, HARLO_MISC_FLICKER_SAVES_FIRST));
        p.saves_periodic = static_cast<int32_t>(entry(ini, HARLO_MISC_FLICKER_SAVES_PERIODIC));
        p.saves_per_failure = static_cast<int16_t>(entry(ini, HARLO_MISC_FLICKER_SAVES_PER_FAILURE));
        p.min_peak = static_cast<int16_t>(entry(ini, HARLO_MISC_FLICKER_MIN_PEAK));
        p.settle_blocks = static_cast<int32_t>(entry(ini, HARLO_MISC_SETTLE_BLOCKS));
    } else {
        p.saves_first = static_cast<int32_t>(entry(ini, HARLO_MISC_SAVES_FIRST));
        p.saves_periodic = static_cast<int32_t>(entry(ini, HARLO_MISC_SAVES_PERIODIC));
        p.saves_per_failure = static_cast<int16_t>(entry(ini, HARLO_MISC_SAVES_PER_FAILURE));
        p.min_peak = static_cast<int16_t>(entry(ini, HARLO_MISC_MIN_PEAK));
    }
    const float weight = entry(ini, HARLO_MISC_SMOOTHING_WEIGHT);
    // No filter time means no smoothing: every window counts in full.
    const double formula = windowsInFilter > 0.0f ? 1.0 - std::exp(-1.0 / windowsInFilter) : 1.0;
    p.smoothing_factor = weight > 0.0f ? weight : static_cast<float>(formula);
    p.offset_windows = ini.offset_flag == 0
        ? 0.0f
        : entry(ini, HARLO_MISC_PREFILTER_TIME) * ini.sample_rate / ini.window_samples;
    p.roll_off_factor = static_cast<float>(entry(ini, HARLO_MISC_ROLL_OFF) / (100.0 * std::pow(39.0, 1.5)));
    p.voltage_smoothing = orDefault(entry(ini, HARLO_MISC_VOLT_COMP), 0.2f);
    p.second_harmonic_leak = orDefault(entry(ini, HARLO_MISC_SECOND_HARMONIC_LEAK), 0.14f);
    return p;
}

float windowsInFilterTime(const setup_struct& setup, const harlo_ini& ini)
{
    return setup.filter_time / (ini.window_samples / ini.sample_rate);
}

int32_t totalWindows(const setup_struct& setup, const harlo_ini& ini)
{
    return static_cast<int32_t>(60.0 * std::trunc(ini.sample_rate) * setup.test_input.duration / ini.window_samples);
}

int16_t timebaseCode(int32_t baseClockHz)
{
    const double megahertz = baseClockHz / 1000000.0;
    if (std::abs(megahertz - 16.0) < 0.1)
        return 1;
    if (std::abs(megahertz - 20.0) < 0.1)
        return 2;
    if (std::abs(megahertz - 1.0) < 0.1)
        return 3;
    return -99;
}

} // namespace harlo
