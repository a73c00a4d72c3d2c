#include "SessionParameters.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace harlo {
namespace {

float entry(const harlo_ini& ini, harlo_misc_entry e) { return ini.misc[e]; }

float orDefault(float value, float fallback) { return value > 0.0f ? value : fallback; }

// What is left of the filter's start once it counts as settled. A tenth of
// the 1 % to which its readings are trusted leaves that 1 % to the
// measurement itself.
constexpr double SettledRemainder = 0.001;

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
    p.smoothing_settling_windows = settlingWindows(p.smoothing_factor);
    p.offset_windows = ini.offset_flag == 0
        ? 0.0f
        : entry(ini, HARLO_MISC_PREFILTER_TIME) * ini.sample_rate / ini.window_samples;
    p.roll_off_factor = static_cast<float>(entry(ini, HARLO_MISC_ROLL_OFF) / (100.0 * std::pow(39.0, 1.5)));
    p.voltage_smoothing = orDefault(entry(ini, HARLO_MISC_VOLT_COMP), 0.2f);
    p.second_harmonic_leak = orDefault(entry(ini, HARLO_MISC_SECOND_HARMONIC_LEAK), 0.14f);
    return p;
}

int32_t settlingWindows(float factor)
{
    constexpr int32_t Never = std::numeric_limits<int32_t>::max();
    // After k windows (1 - factor)^k of the start is left.
    const double left = std::fabs(1.0 - static_cast<double>(factor));
    if (left == 0.0)
        return 1; // each window stands for itself
    if (!(left < 1.0))
        return Never; // the filter never leaves its start, or swings ever wider
    // A count that comes out a hair above a whole number by rounding is
    // that number.
    const double windows = std::ceil(std::log(SettledRemainder) / std::log(left) - 1e-9);
    return windows < Never ? std::max(1, static_cast<int32_t>(windows)) : Never;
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
