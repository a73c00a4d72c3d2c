/*
 * Computes a card's samples on demand, without a thread or timer. start() fixes the timing and the
 * ring, catchUp() turns the time since then into a count of whole scans and writes the samples now
 * due, and sample() works out each from the signal by its number alone.
 */
#include "SampleStream.h"

#include "Clock.h"

#include <algorithm>
#include <cmath>

namespace harlo {

void SampleStream::start(const ScanTiming& timing, std::span<int16_t> ring, uint32_t startTick, bool twelveBit)
{
    timing_ = timing;
    twelveBit_ = twelveBit;
    ring_ = ring;
    startTick_ = startTick;
    // The signal runs on; each start samples it from where the clock is.
    startSeconds_ = startTick / 1000.0;
    delivered_ = 0;
    running_ = !timing_.entries.empty() && timing_.scanSeconds > 0.0;
}

uint64_t SampleStream::catchUp(uint32_t nowTick)
{
    if (!running_)
        return delivered_;
    const double seconds = Clock::elapsed(startTick_, nowTick) / 1000.0;
    // The small addend keeps a scan that ends exactly now: 300 ms of 0.1 s scans divides to
    // 2.9999999999999996, which would floor to 2.
    const auto scans = static_cast<uint64_t>(std::floor(seconds / timing_.scanSeconds + 1e-9));
    const uint64_t target = scans * timing_.entries.size();
    if (target <= delivered_ || ring_.empty()) {
        delivered_ = std::max(delivered_, target);
        return delivered_;
    }
    // Only the last ring's worth can still be in the ring.
    const uint64_t from = std::max<uint64_t>(delivered_, target > ring_.size() ? target - ring_.size() : 0);
    for (uint64_t k = from; k < target; ++k)
        ring_[k % ring_.size()] = sample(k);
    delivered_ = target;
    return delivered_;
}

int16_t SampleStream::sample(uint64_t k) const
{
    const std::size_t count = timing_.entries.size();
    const ScanTiming::Entry& entry = timing_.entries[k % count];
    const auto position = static_cast<std::size_t>(entry.position);
    const double lag = position < lags_.size() ? lags_[position] : 0.0;
    // The integer division gives the scan number: with 4 entries, sample 9 is entry 1 of scan 2,
    // and a lag of 0.25 reads it at 1.75 scan periods.
    const double readAt = (double(k / count) - lag) * timing_.scanSeconds;
    double sum = 0.0;
    for (int a = 0; a < entry.conversions; ++a)
        sum += signal_.value(entry.channel, startSeconds_ + readAt + a * timing_.conversionSeconds);
    return coding_.code(entry.channel, sum / entry.conversions, twelveBit_, noise_.points(k));
}

double SampleStream::millisecondsFor(uint64_t samples) const
{
    // Rounds up to whole scans, as catchUp() delivers no part of one: 10 samples of 4 entries take
    // 3 scans.
    const double scans = std::ceil(double(samples) / double(std::max<std::size_t>(1, timing_.entries.size())));
    return scans * timing_.scanSeconds * 1000.0;
}

} // namespace harlo
