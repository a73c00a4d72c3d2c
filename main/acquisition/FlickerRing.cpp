#include "FlickerRing.h"

#include "AcquisitionMessages.h"
#include "Measurements.h"
#include "Nearest.h"
#include "NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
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
    int64_t s = start;
    do {
        int64_t p = s;
        while (p <= last && !crossingAt(channel, p))
            ++p;
        if (p > last)
            return std::nullopt; // a later pass searches fewer of the same scans
        if (confirmed(channel, p))
            return p;
        s += hp;
    } while (s < last);
    return std::nullopt;
}

// The scans from `start` to the 2 f-th half period after it; -1 when not all
// are there. A half period ends on a crossing a full half period after the
// last (one sample early when the next sample is no crossing); where none
// shows, it is counted anyway, so that a stretch without a signal counts as
// long as it lasts. After a half period without a signal (no crossing in
// it) the next ends on the first crossing confirmed wherever it falls: the
// block follows the mains again as soon as the signal is back, and ends on
// a crossing, where the next begins.
int32_t FlickerRing::countHalfPeriods(int channel, int64_t start, int64_t last, bool onCrossing) const
{
    const int32_t hp = halfPeriod_;
    const int32_t wanted = nearest(2.0 * settings_.NominalFrequency);
    // A crossing is confirmed on the half period and a half after it.
    const int64_t confirmable = last - hp - nearest(hp * 0.5) - 1;
    auto confirmedAt = [&](int64_t q) { return q <= confirmable && crossingAt(channel, q) && confirmed(channel, q); };
    int32_t halfPeriods = 0;
    int32_t k = 0;
    bool lost = !onCrossing;
    for (int64_t q = start + 1; q < last - 1; ++q) {
        ++k;
        const bool here = crossingAt(channel, q);
        const bool next = crossingAt(channel, q + 1);
        const bool onTime = (k == hp - 1 && here && !next) || (k == hp && (here || !next)) || k > hp;
        const bool found = lost && here && confirmedAt(q);
        if (!onTime && !found)
            continue;
        if (++halfPeriods >= 2.0 * settings_.NominalFrequency)
            return halfPeriods == wanted ? static_cast<int32_t>(q - start) : -1;
        // Counted without a crossing: lost when the half period had none
        // at all. A supply off its frequency crosses in every half period,
        // on time or not, and its blocks keep counting on.
        lost = !here;
        for (int64_t p = q - k + 1; p < q && lost; ++p)
            lost = !crossingAt(channel, p);
        k = 0;
    }
    return -1;
}

int32_t FlickerRing::FindZeroCrossing(int32_t& length, int16_t countFlag, int channel, int32_t count,
                                      int32_t readPosition, bool* onCrossing) const
{
    const std::optional<int64_t> crossing = firstConfirmedCrossing(channel, count, readPosition);
    // A block that follows another starts on the first crossing from where
    // that one ended. A half period without one means that the signal was
    // missing at the read position (a supply gap): the block then starts at
    // the read position, so that every sample the card delivered is
    // analysed and the gap reads as long as it was.
    const bool signalThere = crossing && *crossing < int64_t(readPosition) + halfPeriod_;
    int64_t start = crossing && (signalThere || !followsBlock_) ? *crossing : readPosition;
    const int64_t last = int64_t(count) + searchStart(readPosition) - 1;
    auto lengthFrom = [&](int64_t from) {
        const int32_t counted = countFlag != 0 ? countHalfPeriods(channel, from, last, crossing && from == *crossing) : -1;
        return counted >= 0 ? counted : defaultLength();
    };
    length = lengthFrom(start);
    // A crossing found late in the first read of a test (the signal came
    // back after a gap) leaves too few samples after it for a block: one cut
    // there would run past the newest sample. The block starts at the read
    // position instead, as one without a crossing does.
    const int64_t newest = int64_t(readPosition) + unread(channel, readPosition);
    if (start != readPosition && start + length > newest && int64_t(readPosition) + defaultLength() <= newest) {
        start = readPosition;
        length = lengthFrom(start);
    }
    if (onCrossing)
        *onCrossing = crossing.has_value();
    return static_cast<int32_t>(start);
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

int32_t FlickerRing::findStarts(int32_t scans, bool& signal)
{
    int32_t L = 0;
    int32_t other = 0;
    auto from = [&](int channel, int32_t& length, bool* found = nullptr) {
        return FindZeroCrossing(length, -1, channel, scans - 1, FlickerReadPos[std::size_t(channel)], found);
    };
    const int C = settings_.ChannelCount;
    CrossingPos[0] = from(0, L, &signal);
    if (C == 3 && settings_.inrushOrDmax) {
        CrossingPos[1] = CrossingPos[0] + 1;
        CrossingPos[2] = CrossingPos[0] + 2;
    } else if (C == 3) {
        CrossingPos[1] = from(1, other);
        CrossingPos[2] = from(2, other);
    } else if (C != 1) {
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
    bool signal = false;
    const int32_t L = findStarts(scans, signal);

    const int channels = std::min(C, int(CrossingPos.size()));
    for (int32_t n = 0; n < scans; ++n) {
        if (n == L) {
            for (int j = 0; j < channels; ++j)
                FlickerReadPos[std::size_t(j)] = (CrossingPos[std::size_t(j)] + L) % length_;
            followsBlock_ = true;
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
        checkFrequency(destination, written, L > 0, signal);
    return written;
}

// The frequency of channel 0 over the block, measured as the analysis
// measures a window's. A block without a signal, or without a whole cycle
// of it, has no frequency to judge: the analysis tells it as a block
// without a signal.
void FlickerRing::checkFrequency(std::span<const int16_t> block, int32_t written, bool found, bool signal) const
{
    const int C = settings_.ChannelCount;
    const float f = settings_.NominalFrequency;
    if (!found)
        endProgramAfter("Unable to detect a signal frequency in the 2.0% range of " + formatGeneral(f)
                            + "Hz. The program will end.",
                        PromptIcon::Critical);
    const std::size_t scans = std::size_t(std::min<int64_t>(written, int64_t(block.size()))) / std::size_t(C);
    std::vector<int16_t> channel0(scans);
    for (std::size_t n = 0; n < scans; ++n)
        channel0[n] = block[n * std::size_t(C)];
    crossings_record crossings;
    const float measured = estimate_frequency(channel0, settings_.SampleRate, &crossings);
    if (!signal || crossings.signal_cycles == 0)
        return;
    const float detected = toSingle(formatNumber(measured, "0.00")).value_or(0.0f);
    if (detected < f - 0.1f || detected > f + 0.1f)
        endProgramAfter("The detected signal frequency: " + formatGeneral(detected) + "Hz is out of 0.1Hz range of "
                            + formatGeneral(f) + "Hz. The program will end.",
                        PromptIcon::Critical);
}

} // namespace harlo
