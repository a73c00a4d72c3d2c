#include "Measurements.h"

#include "AvxClones.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace harlo {

void add_to_magnitude_mean(magnitude_mean& record, double x)
{
    record.sum += std::fabs(x);
    record.count += 1;
    record.mean = static_cast<float>(record.sum / record.count);
}

namespace {

// True when some sample at or below zero is followed by one above it.
bool risesAboveZero(std::span<const int16_t> samples)
{
    int16_t rises = 0;
    for (std::size_t k = 1; k < samples.size(); ++k)
        rises |= static_cast<int16_t>(int{samples[k - 1] <= 0} & int{samples[k] > 0});
    return rises != 0;
}

} // namespace

HARLO_AVX2_CLONES float estimate_frequency(std::span<const int16_t> s, float sampleRate, crossings_record* crossings)
{
    const auto n = static_cast<int32_t>(s.size());
    int32_t count = 0;
    int32_t firstIndex = 0;
    int32_t lastIndex = 0;
    double firstPosition = 0.0;
    double lastPosition = 0.0;
    auto positionOf = [](int32_t j, int32_t a, int32_t b) { return j + static_cast<double>(b) / (a - b); };
    // The five-sample sum around each sample j, from j - 2 to j + 2, worked
    // out a run of samples at a time in a loop the compiler vectorises; a
    // run is searched only where a sum rises above zero from the one before.
    // Such a rise needs a sample at or below zero followed by one above it
    // among the six samples of the two sums (were they all above zero
    // before all at or below it, the later sum could not exceed the earlier
    // one across zero), so a run whose sums, and the one before it, take no
    // such pair of samples holds no crossing and is passed over: all runs of
    // a mains wave but those where it rises through zero.
    constexpr int32_t kRun = 64;
    std::array<int32_t, kRun + 1> sums{};
    const int16_t* const x = s.data();
    auto fiveSum = [x](int32_t j) { return x[j - 2] + x[j - 1] + x[j] + x[j + 1] + x[j + 2]; };
    int32_t before = n >= 7 ? fiveSum(2) : 0;
    for (int32_t from = 3; from <= n - 4; from += kRun) {
        const int32_t length = std::min(kRun, n - 3 - from);
        if (!risesAboveZero(std::span<const int16_t>(x + from - 3, static_cast<std::size_t>(length) + 5))) {
            before = fiveSum(from + length - 1);
            continue;
        }
        sums[0] = before;
        for (int32_t i = 0; i < length; ++i) {
            const int16_t* const around = x + from + i - 2;
            sums[i + 1] = around[0] + around[1] + around[2] + around[3] + around[4];
        }
        int32_t rising = 0;
        for (int32_t i = 0; i < length; ++i)
            rising += static_cast<int32_t>(sums[i + 1] > 0) & static_cast<int32_t>(sums[i] <= 0);
        before = sums[length];
        if (rising == 0)
            continue;
        // Only the window's first crossing and its last are placed: a run's
        // first is looked for only in the run that holds the window's first,
        // its last from the run's end.
        auto risesAt = [&sums](int32_t i) { return sums[i + 1] > 0 && sums[i] <= 0; };
        if (count == 0) {
            int32_t first = 0;
            while (!risesAt(first))
                ++first;
            firstIndex = from + first;
            firstPosition = positionOf(from + first, sums[first], sums[first + 1]);
        }
        int32_t last = length - 1;
        while (!risesAt(last))
            --last;
        lastIndex = from + last;
        lastPosition = positionOf(from + last, sums[last], sums[last + 1]);
        count += rising;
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
    // Exact integer sums: below 2^23 samples every partial sum of the squares
    // stays below 2^53, where a double adding them one by one holds exactly
    // the same values, and the compiler may vectorise the loop.
    int64_t squares = 0;
    int64_t sum = 0;
    for (const int16_t x : s) {
        squares += int32_t{x} * x;
        sum += x;
    }
    return level_of_sums(squares, sum, s.size());
}

window_level level_of_sums(int64_t squares, int64_t sum, std::size_t count)
{
    if (count == 0)
        return {};
    const auto n = static_cast<double>(count);
    return {static_cast<float>(std::sqrt(static_cast<double>(squares) / n)),
            static_cast<float>(static_cast<double>(sum) / n)};
}

float mean_of_product(int64_t product, std::size_t n)
{
    return n == 0 ? 0.0f : static_cast<float>(static_cast<double>(product) / static_cast<double>(n));
}

product_pairing pairing_of(std::size_t n, bool delayedCurrent)
{
    if (!delayedCurrent)
        return {0, n, static_cast<double>(n)};
    constexpr std::size_t currentBehind = 2;
    constexpr std::size_t products = 8192;
    return {currentBehind, std::min(n, currentBehind + products), static_cast<double>(currentBehind + products)};
}

float window_active_power(std::span<const int16_t> v, std::span<const int16_t> i, bool delayedCurrent)
{
    const product_pairing pairing = pairing_of(std::min(v.size(), i.size()), delayedCurrent);
    // Exact integer sums, as window_rms takes them.
    int64_t sum = 0;
    for (std::size_t k = pairing.first; k < pairing.end; ++k)
        sum += int32_t{v[k]} * i[k - pairing.first];
    return pairing.divisor > 0.0 ? static_cast<float>(static_cast<double>(sum) / pairing.divisor) : 0.0f;
}

namespace {

// Samples looked at together for the largest magnitude.
constexpr std::size_t kMagnitudeRun = 64;

// The largest |sample| of a run: its extreme values found in a loop without
// a carried branch, which the compiler vectorises in 16 bits.
int32_t largestOfRun(std::span<const int16_t> samples)
{
    int16_t lowest = 0;
    int16_t highest = 0;
    for (const int16_t sample : samples) {
        lowest = std::min(lowest, sample);
        highest = std::max(highest, sample);
    }
    return std::max(-static_cast<int32_t>(lowest), static_cast<int32_t>(highest));
}

} // namespace

// The place is searched for only in the first run of samples that reaches
// the largest magnitude.
HARLO_AVX2_CLONES largest_magnitude first_largest_magnitude(std::span<const int16_t> samples)
{
    largest_magnitude largest;
    std::size_t runOfLargest = 0;
    for (std::size_t from = 0; from < samples.size(); from += kMagnitudeRun) {
        const int32_t ofRun = largestOfRun(samples.subspan(from, std::min(kMagnitudeRun, samples.size() - from)));
        if (ofRun > largest.magnitude) {
            largest.magnitude = ofRun;
            runOfLargest = from;
        }
    }
    for (std::size_t k = runOfLargest; k < samples.size(); ++k) {
        if (std::abs(static_cast<int32_t>(samples[k])) == largest.magnitude) {
            largest.index = static_cast<int32_t>(k);
            break;
        }
    }
    return largest;
}

} // namespace harlo
