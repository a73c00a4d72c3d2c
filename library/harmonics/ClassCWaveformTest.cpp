/*
 * Splits a phase's voltage into half-cycles and records where the current peaks in each and how
 * much flows at 60 and 90 degrees. start clears the results and sets the sample distances, so it
 * comes before a session's blocks. measure then finds the zero crossings of one block and hands
 * each completed half-cycle to measureHalfCycle, which updates the means, flags and reference
 * pair. These results carry over from block to block.
 */
#include "ClassCWaveformTest.h"

#include <cmath>
#include <cstdlib>

namespace harlo {
namespace {

enum class HalfCycle { None, Positive, Negative };

} // namespace

void ClassCWaveformTest::start(int32_t windowSamples, double cycles)
{
    *this = ClassCWaveformTest{};
    if (windowSamples <= 0 || !(cycles > 0.0))
        return;
    // 307, 102 and 154 samples for 10 cycles in 6144 samples; 256, 85 and
    // 128 for 12.
    const double half = static_cast<double>(windowSamples) / (2.0 * cycles);
    halfCycle_ = static_cast<int32_t>(half);
    at60_ = static_cast<int32_t>(std::lround(half / 3.0));
    at90_ = static_cast<int32_t>(std::lround(half / 2.0));
}

void ClassCWaveformTest::measure(std::span<const int16_t> data, int32_t n, int phase, const scan_settings& settings)
{
    channels_ = settings.channels;
    const bool allRanges = settings.currentRanges == 0;
    const int voltagePosition = allRanges ? settings.channelsPerPhase * phase : 2 * phase;
    const int currentPosition = voltagePosition + 1;
    // The current's own calibration: the low range when all three are
    // scanned, else the one range scanned.
    const int calibration = 4 * phase + (allRanges ? 1 : settings.fixedRange());
    const int16_t offset = settings.offset[allRanges ? settings.channelsPerPhase * phase + 1 : calibration];
    const float scale = settings.scale[calibration];

    auto at = [&](int32_t k, int position) { return data[static_cast<std::size_t>(k) * channels_ + position]; };
    auto fiveSum = [&](int32_t k) {
        int32_t sum = 0;
        for (int32_t j = k; j < k + 5; ++j)
            sum += at(j, voltagePosition);
        return sum;
    };

    HalfCycle open = HalfCycle::None;
    int32_t start = 0;
    int32_t peakMagnitude = 0;
    int32_t peakIndex = 0;
    // The sum at k + 1 reads up to sample k + 5, so ending at n - 7 keeps the reads inside the
    // block.
    for (int32_t k = 0; k <= n - 7; ++k) {
        const int32_t c = at(k, currentPosition) - offset;
        if (std::abs(c) > peakMagnitude) {
            peakMagnitude = std::abs(c);
            peakIndex = k;
            const float peakValue = static_cast<float>(c) * scale;
            // A peak of 20 A or more still sets the half-cycle's peak position but is kept out of
            // largest_peak, which retains its sign.
            if (std::fabs(peakValue) > std::fabs(largest_peak) && std::fabs(peakValue) < 20.0f)
                largest_peak = peakValue;
        }
        const int32_t now = fiveSum(k);
        const int32_t next = fiveSum(k + 1);
        const bool rising = now <= 0 && next >= 1;
        const bool falling = now > 0 && next <= 0;
        if (!rising && !falling)
            continue;
        const HalfCycle ending = rising ? HalfCycle::Negative : HalfCycle::Positive;
        // Before the first crossing open is None, so the partial half-cycle there is not measured;
        // one still open at the block's end is dropped too.
        if (open == ending)
            measureHalfCycle(data, n, start, peakIndex, currentPosition, offset, scale);
        open = rising ? HalfCycle::Positive : HalfCycle::Negative;
        // The five samples from k are centred on k + 2, which is taken as the crossing.
        start = k + 2;
        peakMagnitude = 0;
        peakIndex = start;
    }

    // Truncation means a mean of 65.9 counts as 65 and leaves peak_late unset.
    const auto meanAngle = static_cast<int16_t>(std::trunc(angle_mean.mean));
    if (std::abs(meanAngle) > std::abs(max_angle)) {
        max_angle = meanAngle;
        if (std::abs(max_angle) > 65)
            peak_late = 1;
    }
}

void ClassCWaveformTest::measureHalfCycle(std::span<const int16_t> data, int32_t n, int32_t start, int32_t peakIndex,
                                          int position, int16_t offset, float scale)
{
    const int32_t index60 = start + at60_;
    const int32_t index90 = start + at90_;
    // A short spurious half-cycle at the end of the block would read past it.
    if (index60 >= n || index90 >= n)
        return;
    // Integer division drops the fraction: a peak 102 samples after the start of a 307-sample
    // half-cycle gives 18360 / 307 = 59 degrees.
    add_to_magnitude_mean(angle_mean, (peakIndex - start) * 180 / halfCycle_);

    auto amperes = [&](int32_t k) {
        return static_cast<float>(data[static_cast<std::size_t>(k) * channels_ + position] - offset) * scale;
    };
    add_to_magnitude_mean(i60_mean, amperes(index60));
    if (std::fabs(i60_mean.mean) < 0.05f * std::fabs(largest_peak))
        low_at_60 = 1;
    add_to_magnitude_mean(i90_mean, amperes(index90));
    if (std::fabs(i90_mean.mean) < 0.05f * std::fabs(largest_peak))
        low_at_90 = 1;

    const float i60 = i60_mean.mean;
    const float i90 = i90_mean.mean;
    // The smaller magnitude must exceed the stored one at its own angle. From 15 and 16, i60 = 18
    // with i90 = 17 is stored as it stands, while 16 with 18 is stored as -16 and -18 and marked
    // negated.
    if (std::fabs(i90) <= std::fabs(i60) && std::fabs(i90) > std::fabs(ref_90)) {
        ref_60 = i60;
        ref_90 = i90;
        ref_negated = 0;
    } else if (std::fabs(i90) > std::fabs(i60) && std::fabs(i60) > std::fabs(ref_60)) {
        ref_60 = -i60;
        ref_90 = -i90;
        ref_negated = 1;
    }
}

} // namespace harlo
