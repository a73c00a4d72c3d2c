#include "Measurements.h"

#include "AvxClones.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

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

namespace {

// How a window's rising crossings divide it: into cycles, each from one
// crossing to the next, of which those that had a signal throughout make
// its period.
struct CycleSurvey {
    int32_t cycles = 0;
    int32_t withSignal = 0;
    double signalSamples = 0.0; // the length of the cycles with a signal
    // Their samples, from the sample of each one's crossing to the next's,
    // in order, joined where one cycle follows another.
    std::vector<sample_span> spans;
};

// A cycle, from one rising crossing to the next, had a signal throughout
// when the five-sample sum falls through zero half-way in it (within a
// tenth of the cycle), and swings to at least half the window's largest
// sum in each of its halves and in the half-cycles on either side of it,
// each of which lasts half the cycle (within a tenth of it) where the
// window holds its other crossing (so that neither crossing is one where
// the signal went or came back: a crossing where it came back follows the
// zeros of the gap, which move it a few samples early); and,
// where two or more cycles did, when its length lies within 1 % of theirs
// (the middle one), which a cycle cut short by a gap does not. The crossings
// are those that estimate_frequency places.
CycleSurvey surveyCycles(std::span<const int16_t> s)
{
    struct Crossing {
        bool rising = false; // else falling
        int32_t index = 0;
        double position = 0.0;
    };
    const auto n = static_cast<int32_t>(s.size());
    CycleSurvey survey;
    if (n < 7)
        return survey;
    auto sumAround = [&s](int32_t j) {
        const auto k = static_cast<std::size_t>(j);
        return s[k - 2] + s[k - 1] + s[k] + s[k + 1] + s[k + 2];
    };
    // The crossings in order, and the largest |sum| of each stretch between
    // two of them: swings[c] is that before crossing c, swings.back() that
    // after the last.
    std::vector<Crossing> crossings;
    std::vector<int32_t> swings{0};
    int32_t before = sumAround(2);
    for (int32_t j = 3; j <= n - 4; ++j) {
        const int32_t sum = sumAround(j);
        const bool rising = sum > 0 && before <= 0;
        if (rising || (before > 0 && sum <= 0)) {
            crossings.push_back({rising, j, j + static_cast<double>(sum) / (before - sum)});
            swings.push_back(0);
        }
        swings.back() = std::max(swings.back(), std::abs(sum));
        before = sum;
    }
    const int32_t windowLargest = *std::max_element(swings.begin(), swings.end());
    auto swung = [&](std::size_t stretch) { return 2 * swings[stretch] >= windowLargest; };

    struct Cycle {
        const Crossing* start;
        const Crossing* end;
        double length;
    };
    // The sum's sign changes at every crossing, so rising and falling ones
    // take turns: a cycle is a rising crossing, a falling one and the next
    // rising one.
    std::vector<Cycle> whole;
    const std::size_t firstRising = !crossings.empty() && !crossings.front().rising ? 1 : 0;
    // Whether the half-cycle from crossing `from` to the next lasts half a
    // cycle of `length`; one the window cuts off passes.
    auto halfOf = [&crossings](std::size_t from, double length) {
        if (from + 1 >= crossings.size())
            return true;
        const double half = crossings[from + 1].position - crossings[from].position;
        return std::fabs(half / length - 0.5) <= 0.1;
    };
    for (std::size_t r = firstRising; r + 2 < crossings.size(); r += 2) {
        ++survey.cycles;
        const Crossing& start = crossings[r];
        const Crossing& end = crossings[r + 2];
        const double length = end.position - start.position;
        const double middle = (crossings[r + 1].index - start.position) / length;
        const bool halvesBeside = (r == 0 || halfOf(r - 1, length)) && halfOf(r + 2, length);
        if (std::fabs(middle - 0.5) <= 0.1 && swung(r) && swung(r + 1) && swung(r + 2) && swung(r + 3)
            && halvesBeside)
            whole.push_back({&start, &end, length});
    }
    if (whole.size() >= 2) {
        std::vector<double> lengths;
        for (const Cycle& cycle : whole)
            lengths.push_back(cycle.length);
        std::nth_element(lengths.begin(), lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2),
                         lengths.end());
        const double typical = lengths[lengths.size() / 2];
        std::erase_if(whole, [typical](const Cycle& cycle) { return std::fabs(cycle.length - typical) > 0.01 * typical; });
    }
    survey.withSignal = static_cast<int32_t>(whole.size());
    for (const Cycle& cycle : whole) {
        survey.signalSamples += cycle.length;
        if (!survey.spans.empty() && survey.spans.back().end == cycle.start->index)
            survey.spans.back().end = cycle.end->index;
        else
            survey.spans.push_back({cycle.start->index, cycle.end->index});
    }
    return survey;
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
    double shortest = std::numeric_limits<double>::max();
    double longest = 0.0;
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
        // Every crossing is placed, to see whether each follows the one
        // before it a period later; a run rarely holds more than one.
        auto risesAt = [&sums](int32_t i) { return sums[i + 1] > 0 && sums[i] <= 0; };
        for (int32_t i = 0; i < length; ++i) {
            if (!risesAt(i))
                continue;
            const double position = positionOf(from + i, sums[i], sums[i + 1]);
            if (count == 0) {
                firstIndex = from + i;
                firstPosition = position;
            } else {
                shortest = std::min(shortest, position - lastPosition);
                longest = std::max(longest, position - lastPosition);
            }
            lastIndex = from + i;
            lastPosition = position;
            ++count;
        }
    }
    const double spanSamples = lastPosition - firstPosition;
    const bool periodic = count >= 2 && spanSamples > 0.0;
    double period = periodic ? spanSamples / (count - 1) : static_cast<double>(std::max<int32_t>(n, 1));
    int32_t signalCycles = periodic ? count - 1 : 0;
    // Crossings that do not follow each other a period apart (the signal
    // went for a while, or noise crossed zero), or more than a period
    // without one at either end of the window (the signal went there): the
    // period is then that of the cycles that had a signal, unless every cycle
    // had one.
    const bool gap = periodic
        && (count == 2 || longest > 1.1 * period || shortest < 0.9 * period || firstPosition > 1.5 * period
            || n - lastPosition > 1.5 * period);
    if (gap) {
        const CycleSurvey survey = surveyCycles(s);
        if (survey.withSignal < survey.cycles) {
            signalCycles = survey.withSignal;
            if (survey.withSignal > 0)
                period = survey.signalSamples / survey.withSignal;
        }
    }
    if (crossings) {
        crossings->first_index = firstIndex;
        crossings->count = count;
        crossings->span = lastIndex - firstIndex;
        crossings->per_sample = periodic ? static_cast<float>((count - 1) / spanSamples) : 0.0f;
        crossings->signal_cycles = signalCycles;
        crossings->gap = gap;
    }
    return static_cast<float>(sampleRate / period);
}

std::optional<std::vector<sample_span>> signal_cycle_spans(std::span<const int16_t> s)
{
    crossings_record crossings;
    estimate_frequency(s, 1.0f, &crossings);
    if (crossings.signal_cycles == 0)
        return std::vector<sample_span>{};
    if (!crossings.gap)
        return std::nullopt;
    return surveyCycles(s).spans;
}

std::optional<float> signal_cycles_mean(std::span<const int16_t> s)
{
    const std::optional<std::vector<sample_span>> spans = signal_cycle_spans(s);
    if (!spans || spans->empty())
        return std::nullopt;
    int64_t sum = 0;
    int64_t count = 0;
    for (const sample_span& span : *spans) {
        for (int32_t k = span.first; k < span.end; ++k)
            sum += s[static_cast<std::size_t>(k)];
        count += span.end - span.first;
    }
    return static_cast<float>(static_cast<double>(sum) / static_cast<double>(count));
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
