#include "Measurements.h"

#include <algorithm>
#include <cmath>

namespace harlo {

void add_to_magnitude_mean(magnitude_mean& record, double x)
{
    record.sum += std::fabs(x);
    record.count += 1;
    record.mean = static_cast<float>(record.sum / record.count);
}

float estimate_frequency(std::span<const int16_t> s, float sampleRate, crossings_record* crossings)
{
    const auto n = static_cast<int32_t>(s.size());
    int32_t count = 0;
    int32_t firstIndex = 0;
    int32_t lastIndex = 0;
    double firstPosition = 0.0;
    double lastPosition = 0.0;
    for (int32_t j = 3; j <= n - 4; ++j) {
        const int32_t a = s[j - 3] + s[j - 2] + s[j - 1] + s[j] + s[j + 1];
        const int32_t b = a - s[j - 3] + s[j + 2];
        if (!(b > 0 && a <= 0))
            continue;
        const double position = j + static_cast<double>(b) / (a - b);
        if (count == 0) {
            firstIndex = j;
            firstPosition = position;
        }
        lastIndex = j;
        lastPosition = position;
        ++count;
    }
    const double spanSamples = lastPosition - firstPosition;
    const bool periodic = count >= 2 && spanSamples > 0.0;
    if (crossings) {
        crossings->first_index = firstIndex;
        crossings->count = count;
        crossings->span = lastIndex - firstIndex;
        crossings->per_sample = periodic ? static_cast<float>((count - 1) / spanSamples) : 0.0f;
    }
    const double period = periodic ? spanSamples / (count - 1) : static_cast<double>(std::max<int32_t>(n, 1));
    return static_cast<float>(sampleRate / period);
}

window_level window_rms(std::span<const int16_t> s)
{
    if (s.empty())
        return {};
    double squares = 0.0;
    int64_t sum = 0;
    for (const int16_t x : s) {
        squares += static_cast<double>(x) * x;
        sum += x;
    }
    const auto n = static_cast<double>(s.size());
    return {static_cast<float>(std::sqrt(squares / n)), static_cast<float>(static_cast<double>(sum) / n)};
}

float window_active_power(std::span<const int16_t> v, std::span<const int16_t> i, bool delayedCurrent)
{
    const std::size_t n = std::min(v.size(), i.size());
    double sum = 0.0;
    if (delayedCurrent) {
        const std::size_t end = std::min<std::size_t>(n, 8194);
        for (std::size_t k = 2; k < end; ++k)
            sum += static_cast<double>(v[k]) * i[k - 2];
        return static_cast<float>(sum / 8194.0);
    }
    if (n == 0)
        return 0.0f;
    for (std::size_t k = 0; k < n; ++k)
        sum += static_cast<double>(v[k]) * i[k];
    return static_cast<float>(sum / static_cast<double>(n));
}

} // namespace harlo
