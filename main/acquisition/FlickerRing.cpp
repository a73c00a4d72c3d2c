#include "FlickerRing.h"

#include "AcquisitionMessages.h"
#include "Measurements.h"
#include "Nearest.h"
#include "NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <string>

namespace harlo {
namespace {

// The voltage's DC part, as the analysis takes it off a block's voltage:
// the mean of the cycles that had a signal where the supply went for a
// while, else the mean of every sample.
float dcPart(std::span<const int16_t> voltage)
{
    const int64_t sum = std::accumulate(voltage.begin(), voltage.end(), int64_t {0});
    return signal_cycles_mean(voltage).value_or(float(sum) / float(voltage.size()));
}

// Takes the voltage's DC part off and returns the peak left.
int32_t peakWithoutDcPart(std::vector<int16_t>& voltage)
{
    const float mean = dcPart(voltage);
    for (int16_t& x : voltage)
        x = int16_t(int32_t(std::clamp(float(x) - mean, -32768.0f, 32767.0f)));
    return std::min(first_largest_magnitude(voltage).magnitude, int32_t {32767});
}

} // namespace

void FlickerRing::configure(const FlickerCutSettings& settings)
{
    settings_ = settings;
    const double f = settings.NominalFrequency;
    halfPeriod_ = f > 0 ? std::max(2, nearest(settings.SampleRate / (2.0 * f))) : 100;
}

int16_t FlickerRing::at(int channel, int64_t position) const
{
    const std::vector<int16_t>& ring = rings_[std::size_t(channel)];
    if (ring.empty())
        return 0;
    int64_t p = position % length_;
    if (p < 0)
        p += length_;
    return ring[std::size_t(p)];
}

bool FlickerRing::crossingAt(int channel, int64_t p) const
{
    const int16_t before = at(channel, p - 1);
    const int16_t here = at(channel, p);
    const int16_t after = at(channel, p + 1);
    return (before < 0 && here >= 0 && after > 0) || (before > 0 && here <= 0 && after < 0);
}

// A crossing is confirmed when the signal reaches its largest magnitude a
// quarter period after it and is back near zero half a period after it,
// both among the samples written up to `end`: beyond them the ring holds
// nothing of this signal.
bool FlickerRing::confirmed(int channel, int64_t p0, int64_t end) const
{
    const int32_t lo = nearest(halfPeriod_ * 0.5);
    if (p0 + 2 * int64_t(lo) + 1 >= end)
        return false;
    float largest = 0.0f;
    auto backNearZero = [&](int64_t q) {
        const float back = (float(at(channel, q + lo)) + float(at(channel, q + lo - 1))) / 2.0f;
        return std::abs(back) <= 0.03f * largest;
    };
    for (int64_t q = p0; q <= p0 + halfPeriod_; ++q) {
        const float magnitude = std::abs(float(at(channel, q)));
        if (magnitude < largest)
            continue;
        largest = magnitude;
        if (std::abs(q - p0 - lo) <= 1 && backNearZero(q))
            return true;
    }
    // Converter noise moves the largest sample of a flat crest by a few
    // samples: a crest whose middle sample comes within 3 % of its largest
    // one lies a quarter period on all the same.
    const int64_t middle = p0 + lo;
    return std::abs(float(at(channel, middle))) >= 0.97f * largest && backNearZero(middle);
}

int32_t FlickerRing::defaultLength() const
{
    return nearest(float(2.0f * float(halfPeriod_) * settings_.NominalFrequency));
}

int64_t FlickerRing::searchStart(int32_t readPosition) const
{
    return readPosition <= 1 ? 1 : readPosition < halfPeriod_ ? readPosition : int64_t(readPosition) - 5;
}

// The first crossing confirmed from `readPosition` - 5 on (1 at the ring's
// start) over `count` + 1 positions: only crossings among the scans searched
// are confirmed. Without a signal there is none.
std::optional<int64_t> FlickerRing::firstConfirmedCrossing(int channel, int32_t count, int32_t readPosition) const
{
    const int32_t hp = halfPeriod_;
    const int64_t start = searchStart(readPosition);
    const int64_t last = int64_t(count) + start - 1;
    const int64_t end = newest(channel, readPosition);
    int64_t s = start;
    do {
        int64_t p = s;
        while (p <= last && !crossingAt(channel, p))
            ++p;
        if (p > last)
            return std::nullopt; // a later pass searches fewer of the same scans
        if (confirmed(channel, p, end))
            return p;
        s += hp;
    } while (s < last);
    return std::nullopt;
}

// The scans from `start` to the 2 f-th half period after it, counted as the
// analysis counts a block's half-cycles; nothing when not all are there. A
// half period ends on a crossing a full half period after the last (one
// sample early when the next sample is no crossing, one late when the
// crossing comes there); where none shows, it ends a half period on all the
// same, so that each half period is counted once, a supply a few percent
// off its frequency keeps its blocks a second long and a stretch without a
// signal counts as long as it lasts. A half period in which the voltage
// never reached the signal level had no signal, whatever the converter's
// noise crossed zero in it: from there the next ends on the first crossing
// with the signal on both sides, wherever it falls (the last one, where it
// falls less than a quarter period after that one's end), so that the count
// follows the mains again as soon as the signal is back.
std::optional<int32_t> FlickerRing::countHalfPeriods(int channel, int64_t start) const
{
    const int32_t hp = halfPeriod_;
    const int32_t quarter = hp / 2;
    const double wanted = 2.0 * double(settings_.NominalFrequency);
    const int32_t level = settings_.MinimumPeak;
    const int64_t end = newest(channel, start);
    // The channel's zero: the DC part of a second from here.
    std::vector<int16_t> second(std::size_t(std::clamp<int64_t>(end - start, 0, defaultLength())));
    for (std::size_t n = 0; n < second.size(); ++n)
        second[n] = at(channel, start + int64_t(n));
    const double zero = second.empty() ? 0.0 : dcPart(second);
    auto reaches = [&](int64_t from, int64_t to) {
        for (int64_t k = std::max(from, start); k < std::min(to, end); ++k)
            if (std::abs(double(at(channel, k)) - zero) >= level)
                return true;
        return false;
    };

    int32_t halfPeriods = 0;
    int32_t k = 0;
    int64_t from = start;
    bool searching = false;
    for (int64_t q = start + 1; q + 2 < end; ++q) {
        ++k;
        const bool here = crossingAt(channel, q);
        bool border = false;
        if (searching) {
            const bool resumes = here && reaches(q - quarter, q) && reaches(q, q + quarter);
            if (resumes && k < quarter) {
                // The signal's crossing a moment after the last half
                // period ended: that one ends here instead, so that the
                // half period is not counted twice.
                from = q;
                k = 0;
                searching = false;
                continue;
            }
            border = resumes || k >= hp;
            searching = !resumes;
        } else {
            const bool next = crossingAt(channel, q + 1);
            border = (k == hp - 1 && here && !next) || (k == hp && (here || !next)) || k > hp;
            searching = border && level > 0 && !reaches(from, q);
        }
        if (!border)
            continue;
        if (++halfPeriods >= wanted) {
            if (halfPeriods != nearest(wanted))
                return std::nullopt;
            return static_cast<int32_t>(q - start);
        }
        from = q;
        k = 0;
    }
    return std::nullopt;
}

int32_t FlickerRing::FindZeroCrossing(int32_t& length, int16_t countFlag, int channel, int32_t count,
                                      int32_t readPosition) const
{
    const std::optional<int64_t> crossing = firstConfirmedCrossing(channel, count, readPosition);
    int64_t start = crossing.value_or(readPosition);
    auto lengthFrom = [&](int64_t from) {
        const std::optional<int32_t> counted = countFlag != 0 ? countHalfPeriods(channel, from) : std::nullopt;
        return counted.value_or(defaultLength());
    };
    length = lengthFrom(start);
    const int64_t fitting = fittedStart(channel, start, readPosition, length);
    if (fitting != start) {
        start = fitting;
        length = lengthFrom(start);
    }
    return static_cast<int32_t>(start);
}

// A crossing found late in the first read of a test (none confirmed before
// it, or the signal came on late) leaves too few samples after it for a
// block: one cut there would run past the newest sample. The block starts
// whole half periods earlier, where a steady signal crossed zero as well, or,
// the signal coming on late, in the stretch without it, which the count
// passes as half periods until it finds the signal's crossings.
int64_t FlickerRing::fittedStart(int channel, int64_t start, int32_t readPosition, int32_t length) const
{
    const int64_t room = newest(channel, readPosition) - length;
    while (start > room && start - halfPeriod_ >= readPosition)
        start -= halfPeriod_;
    return start;
}

int64_t FlickerRing::newest(int channel, int64_t position) const
{
    const int64_t written = FlickerWritePos[std::size_t(channel)];
    return position + ((written - position) % length_ + length_) % length_;
}

void FlickerRing::reset()
{
    const int channels = std::min<int>(settings_.ChannelCount, Channels);
    for (int j = 0; j < channels; ++j) {
        FlickerReadPos[std::size_t(j)] = 0;
        FlickerWritePos[std::size_t(j)] = 0;
        // An emptied ring: a crossing looked for near the newest sample must
        // not find the samples of an earlier test.
        rings_[std::size_t(j)].assign(std::size_t(length_), 0);
    }
    followsBlock_ = false;
}

int32_t FlickerRing::append(std::span<const int16_t> read, int32_t count)
{
    const int C = settings_.ChannelCount;
    const int channels = std::min<int>(C, Channels);
    int32_t scans = 0;
    for (int32_t i = 0; i + C <= count && std::size_t(i + C) <= read.size(); i += C, ++scans) {
        for (int j = 0; j < channels; ++j) {
            int32_t& position = FlickerWritePos[std::size_t(j)];
            if (!rings_[std::size_t(j)].empty())
                rings_[std::size_t(j)][std::size_t(position)] = read[std::size_t(i + j)];
            position = (position + 1) % length_;
        }
    }
    return scans;
}

// The first block of a test starts on a crossing of each channel (phases B
// and C on their own), its length that of channel 0's.
int32_t FlickerRing::firstStarts(int32_t scans)
{
    int32_t L = 0;
    int32_t other = 0;
    auto from = [&](int channel, int32_t& length) {
        return FindZeroCrossing(length, -1, channel, scans - 1, FlickerReadPos[std::size_t(channel)]);
    };
    const int C = settings_.ChannelCount;
    CrossingPos[0] = from(0, L);
    if (C == 3 && settings_.inrushOrDmax) {
        CrossingPos[1] = CrossingPos[0] + 1;
        CrossingPos[2] = CrossingPos[0] + 2;
    } else if (C == 3) {
        for (int j = 1; j < 3; ++j) {
            const int32_t readPosition = FlickerReadPos[std::size_t(j)];
            const int64_t crossing = firstConfirmedCrossing(j, scans - 1, readPosition).value_or(readPosition);
            CrossingPos[std::size_t(j)] = int32_t(fittedStart(j, crossing, readPosition, L));
        }
    } else if (C != 1) {
        CrossingPos[1] = from(3, other);
        CrossingPos[2] = from(6, other);
    }
    return L;
}

// Every block after the first starts where the last one of its channel
// ended, whatever the signal there: the blocks leave no sample out and take
// none twice.
int32_t FlickerRing::followingStarts()
{
    const int channels = std::min<int>(settings_.ChannelCount, int(CrossingPos.size()));
    for (int j = 0; j < channels; ++j)
        CrossingPos[std::size_t(j)] = FlickerReadPos[std::size_t(j)];
    return countHalfPeriods(0, CrossingPos[0]).value_or(defaultLength());
}

int32_t FlickerRing::fitted(int32_t length, int32_t capacity) const
{
    int64_t L = std::min(length, capacity);
    const int channels = std::min<int>(settings_.ChannelCount, int(CrossingPos.size()));
    for (int j = 0; j < channels; ++j) {
        const int32_t start = CrossingPos[std::size_t(j)];
        L = std::min(L, newest(j, start) - start);
    }
    return static_cast<int32_t>(std::max<int64_t>(L, 0));
}

int32_t FlickerRing::CheckSignalFrequency(std::span<const int16_t> read, int32_t count,
                                          std::span<int16_t> destination)
{
    const int C = settings_.ChannelCount;
    if (!settings_.flicker) {
        const auto n = std::min({std::size_t(std::max(count, 0)), read.size(), destination.size()});
        std::copy_n(read.begin(), n, destination.begin());
        return count;
    }
    const bool wasReset = FlickerRingReset != 0;
    if (wasReset) {
        FlickerRingReset = 0;
        reset();
    }
    const int32_t scans = append(read, count);
    const int32_t counted = followsBlock_ ? followingStarts() : firstStarts(scans);
    const int32_t L = fitted(counted, int32_t(destination.size() / std::size_t(std::max(C, 1))));

    const int channels = std::min(C, int(CrossingPos.size()));
    for (int32_t n = 0; n < L; ++n)
        for (int j = 0; j < channels; ++j)
            destination[std::size_t(n) * std::size_t(C) + std::size_t(j)] =
                at(j, int64_t(n) + CrossingPos[std::size_t(j)]);
    if (L > 0) {
        for (int j = 0; j < channels; ++j)
            FlickerReadPos[std::size_t(j)] = (CrossingPos[std::size_t(j)] + L) % length_;
        followsBlock_ = true;
    }
    const int32_t written = L * C;
    if (wasReset)
        checkFrequency(destination, written);
    return written;
}

// The frequency of channel 0 over the first block of a test, measured as
// the analysis measures a window's, whatever it is. A block whose voltage,
// its DC part taken off, stays below the analysis's minimum peak has no
// signal, and a block without a whole cycle of signal no frequency: the
// analysis tells the first as a block without a signal.
void FlickerRing::checkFrequency(std::span<const int16_t> block, int32_t written) const
{
    const int C = settings_.ChannelCount;
    const float f = settings_.NominalFrequency;
    const std::size_t scans = std::size_t(std::min<int64_t>(written, int64_t(block.size()))) / std::size_t(C);
    if (scans == 0)
        return;
    std::vector<int16_t> voltage(scans);
    for (std::size_t n = 0; n < scans; ++n)
        voltage[n] = block[n * std::size_t(C)];
    if (peakWithoutDcPart(voltage) < settings_.MinimumPeak)
        return;
    crossings_record crossings;
    const float measured = estimate_frequency(voltage, settings_.SampleRate, &crossings);
    if (crossings.signal_cycles == 0)
        return;
    const float detected = toSingle(formatNumber(measured, "0.00")).value_or(0.0f);
    if (detected < f - 0.1f || detected > f + 0.1f)
        endProgramAfter("The detected signal frequency: " + formatGeneral(detected) + "Hz is out of 0.1Hz range of "
                            + formatGeneral(f) + "Hz. The program will end.",
                        PromptIcon::Critical);
}

} // namespace harlo
