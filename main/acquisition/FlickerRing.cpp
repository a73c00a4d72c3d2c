#include "FlickerRing.h"

#include "AcquisitionMessages.h"
#include "Nearest.h"
#include "NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace harlo {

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
// quarter period after it and is back near zero half a period after it.
bool FlickerRing::confirmed(int channel, int64_t p0) const
{
    const int32_t lo = nearest(halfPeriod_ * 0.5);
    float largest = 0.0f;
    for (int64_t q = p0; q <= p0 + halfPeriod_; ++q) {
        const float magnitude = std::abs(float(at(channel, q)));
        if (magnitude < largest)
            continue;
        largest = magnitude;
        const float back = (float(at(channel, q + lo)) + float(at(channel, q + lo - 1))) / 2.0f;
        if (std::abs(q - p0 - lo) <= 1 && std::abs(back) <= 0.03f * largest)
            return true;
    }
    return false;
}

int32_t FlickerRing::defaultLength() const
{
    return nearest(float(2.0f * float(halfPeriod_) * settings_.NominalFrequency));
}

int32_t FlickerRing::FindZeroCrossing(int32_t& length, int16_t countFlag, int channel, int32_t count,
                                      int32_t readPosition) const
{
    const int32_t hp = halfPeriod_;
    const int32_t hi = nearest(hp * 0.8);
    length = defaultLength();
    const int64_t start = readPosition <= 1 ? 1 : readPosition < hp ? readPosition : int64_t(readPosition) - 5;
    const int64_t last = int64_t(count) + start - 1;

    // Only a crossing among the scans searched is confirmed. Without a
    // signal there is none, and the block starts at the read position: never
    // on what the ring held before (its start holds the test's first seconds,
    // which would be cut again as if the signal were still there).
    int64_t s = start;
    int64_t p0 = 0;
    bool found = false;
    do {
        int64_t p = s;
        while (p <= last && !crossingAt(channel, p))
            ++p;
        if (p > last)
            break; // a later pass searches fewer of the same scans
        p0 = p;
        found = confirmed(channel, p0);
        s += hp;
    } while (!found && s < last);
    if (!found)
        return readPosition;

    // Count half periods from the crossing: a crossing is taken a full half
    // period after the last one (one sample early when the next sample is no
    // crossing), and where none shows, the half period is counted anyway.
    const int32_t wanted = nearest(2.0 * settings_.NominalFrequency);
    int32_t halfPeriods = 0;
    int64_t lastCounted = p0;
    if (countFlag != 0) {
        int32_t k = 0;
        for (int64_t q = p0 + 1; q < last - 1; ++q) {
            ++k;
            const bool here = crossingAt(channel, q);
            const bool next = crossingAt(channel, q + 1);
            const bool counts = (k == hp - 1 && here && !next) || (k == hp && (here || !next)) || k > hp;
            if (!counts)
                continue;
            ++halfPeriods;
            lastCounted = q;
            if (halfPeriods >= 2.0 * settings_.NominalFrequency)
                break;
            k = hi;
            q += hi;
        }
    }
    if (halfPeriods == wanted)
        length = static_cast<int32_t>(lastCounted - p0);
    // A crossing found late in the read (the signal came back after a gap)
    // leaves too few samples after it for a block: one cut there would run
    // past the newest sample, and every block after it would take samples
    // the card has not delivered yet. The block starts at the read position
    // instead, as one without a crossing does, and the next finds the
    // crossing at its start.
    const int64_t newest = int64_t(readPosition) + unread(channel, readPosition);
    if (p0 + length > newest && int64_t(readPosition) + defaultLength() <= newest) {
        length = defaultLength();
        return readPosition;
    }
    return static_cast<int32_t>(p0);
}

int32_t FlickerRing::unread(int channel, int32_t readPosition) const
{
    const int64_t written = FlickerWritePos[std::size_t(channel)];
    return static_cast<int32_t>(((written - readPosition) % length_ + length_) % length_);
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

int32_t FlickerRing::findStarts(int32_t scans)
{
    int32_t L = 0;
    int32_t other = 0;
    auto from = [&](int channel, int32_t& length) {
        return FindZeroCrossing(length, -1, channel, scans - 1, FlickerReadPos[std::size_t(channel)]);
    };
    const int C = settings_.ChannelCount;
    if (C == 1) {
        CrossingPos[0] = from(0, L);
    } else if (C == 3 && settings_.inrushOrDmax) {
        CrossingPos[0] = from(0, L);
        CrossingPos[1] = CrossingPos[0] + 1;
        CrossingPos[2] = CrossingPos[0] + 2;
    } else if (C == 3) {
        CrossingPos[0] = from(0, L);
        CrossingPos[1] = from(1, other);
        CrossingPos[2] = from(2, other);
    } else {
        CrossingPos[0] = from(0, L);
        CrossingPos[1] = from(3, other);
        CrossingPos[2] = from(6, other);
    }
    return L;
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
    const int32_t L = findStarts(scans);

    const int channels = std::min(C, int(CrossingPos.size()));
    for (int32_t n = 0; n < scans; ++n) {
        if (n == L) {
            for (int j = 0; j < channels; ++j)
                FlickerReadPos[std::size_t(j)] = (CrossingPos[std::size_t(j)] + L) % length_;
            break;
        }
        if (std::size_t(n + 1) * std::size_t(C) > destination.size())
            break;
        for (int j = 0; j < channels; ++j)
            destination[std::size_t(n) * std::size_t(C) + std::size_t(j)] =
                at(j, int64_t(n) + CrossingPos[std::size_t(j)]);
    }
    const int32_t written = L * C;
    if (wasReset)
        checkFrequency(destination, written, L > 0);
    return written;
}

// The frequency from the rising crossings of the five-scan moving sum of
// channel 0 over the block.
void FlickerRing::checkFrequency(std::span<const int16_t> block, int32_t written, bool found) const
{
    const int C = settings_.ChannelCount;
    const float f = settings_.NominalFrequency;
    if (!found)
        endProgramAfter("Unable to detect a signal frequency in the 2.0% range of " + formatGeneral(f)
                            + "Hz. The program will end.",
                        PromptIcon::Critical);
    const int64_t end = std::min<int64_t>(written, int64_t(block.size()));
    auto x = [&](int64_t i) { return double(block[std::size_t(i)]); };
    double first = 0.0;
    double last = 0.0;
    int crossings = 0;
    for (int64_t i = 3 * C; i <= end - 3 * C; i += C) {
        const double s0 = x(i - 3 * C) + x(i - 2 * C) + x(i - C) + x(i) + x(i + C);
        const double s1 = s0 - x(i - 3 * C) + x(i + 2 * C);
        if (s0 <= 0 && s1 > 0) {
            const double crossing = double(i) + s1 / (s0 - s1);
            (crossings == 0 ? first : last) = crossing;
            ++crossings;
        }
    }
    float detected = 0.0f;
    if (crossings >= 2) {
        const double period = (last - first) / (crossings - 1);
        detected = toSingle(formatNumber(C * double(settings_.SampleRate) / period, "0.00")).value_or(0.0f);
    }
    if (detected < f - 0.1f || detected > f + 0.1f)
        endProgramAfter("The detected signal frequency: " + formatGeneral(detected) + "Hz is out of 0.1Hz range of "
                            + formatGeneral(f) + "Hz. The program will end.",
                        PromptIcon::Critical);
}

} // namespace harlo
