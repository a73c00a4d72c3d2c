/*
 * Measures a card's timebase by following one zero crossing of the sampled signal from block to
 * block. FindBaseFrequency starts the card and reads a block per second; scanBlock takes a
 * reference from the first and turns the drift in later ones into a frequency. The state of one
 * run lives in Tracking, the latest value in result_.
 */
#include "BaseClockSeek.h"

#include <cmath>
#include <cstdlib>

namespace harlo {
namespace {

constexpr uint32_t ReadMomentMs = 100;
constexpr uint32_t BlockMs = 1000;
constexpr int SmoothedPoints = 5;
// The sum starting here reaches index 1994, so a block needs at least 1995 points.
constexpr int LastStart = 1990;
constexpr int TrackingWindow = 120;
constexpr double EndOfTracking = 1980.0;

} // namespace

SeekClock seekClockOf(int32_t cardCode)
{
    switch (cardCode) {
    case DataqCard: return {500, 16000000};
    // The DAQCard-700 counts a 1 MHz timebase.
    case NiDaqIntervalCard: return {31, 1000000};
    default: return {625, 20000000};
    }
}

// Where the tracked crossing stood: block k, the reference position of block
// 0, the index in the last block that matched.
struct BaseClockSeek::Tracking {
    int32_t block = 0;
    double ref = 0.0;
    int last = 0;
    bool success = false;
};

bool BaseClockSeek::SeekBaseFrequency(double minutes)
{
    stopRequested_ = false;
    return FindBaseFrequency(minutes);
}

void BaseClockSeek::readBlock()
{
    ServiceCard& card = access_.card();
    // SamplesPerBuffer carries the sample rate for the read and goes back to BlockPoints before
    // the plot.
    card.SamplesPerBuffer = seekClockOf(card.CardCode).rate();
    access_.read(BlockPoints);
    card.SamplesPerBuffer = BlockPoints;
    if (chart_)
        PlotBuffer(access_, *chart_, 0, false);
}

void BaseClockSeek::scanBlock(Tracking& t, const SeekClock& seek)
{
    const std::vector<int16_t>& points = access_.SampleBuffer;
    int crossings = 0;
    int32_t previous = 0;
    for (int h = 0; h <= LastStart; ++h) {
        int32_t sum = 0;
        for (int j = 0; j < SmoothedPoints; ++j)
            sum += points[h + j];
        const bool crossing = h > 0 && ((previous < 0 && sum >= 0) || (previous > 0 && sum <= 0));
        // Interpolates between two sums: with previous -30 and sum 10, the crossing lies 10 / 40 =
        // 0.25 before h.
        const double position = crossing ? h - double(sum) / double(sum - previous) : 0.0;
        previous = sum;
        if (!crossing)
            continue;
        ++crossings;
        if (t.block == 0) {
            if (crossings == 2) {
                t.ref = position;
                t.last = h;
                return;
            }
        } else if (std::abs(t.last - h) < TrackingWindow) {
            // The drift since block 0 is added to the samples expected in that time and scaled to
            // ticks per second. A drift of 3 points by block 2 with divisor 500 adds 3 * 500 / 2 =
            // 750 ticks. Dividing by the block number makes an error in position count for less as
            // the run goes on.
            const double ticks = (position - t.ref + double(seek.rate()) * t.block) * seek.divisor / t.block;
            result_ = static_cast<int32_t>(std::nearbyint(ticks));
            readout_.show(*result_, ++iterations_);
            // Succeeds when one more step of the same size would pass the end: from 1915 to 1950
            // predicts 1985. last must still be the previous block's index here.
            t.success = position + (position - t.last) > EndOfTracking;
            t.last = h;
            return;
        }
    }
}

bool BaseClockSeek::FindBaseFrequency(double minutes)
{
    ServiceCard& card = access_.card();
    const SeekClock seek = seekClockOf(card.CardCode);
    card.ClockDivisor = seek.divisor;
    card.Card700Channel = 0;
    result_.reset();
    iterations_ = 0;
    readout_.clear();
    access_.start(0, seek.rate());

    const uint32_t t0 = clock_.tickCount();
    uint32_t mark = t0;
    Tracking tracking;
    const double limitMs = minutes * 60000.0;
    do {
        // The mark runs ahead of the clock while a block is awaited.
        if (static_cast<int32_t>(clock_.tickCount() - mark) <= int32_t(ReadMomentMs)) {
            pump_.pump();
            clock_.sleep(1);
            // In a do-while, continue goes to the condition, so a stop request also works during
            // the wait.
            continue;
        }
        try {
            readBlock();
        } catch (const CardReadTimeout&) {
            // The card is stopped and the operator told; the seek has no value.
            result_.reset();
            readout_.clear();
            return false;
        }
        scanBlock(tracking, seek);
        // Raised after the scan, so that block 0 sets the reference and later blocks never divide
        // by 0.
        ++tracking.block;
        // Advances by a fixed second instead of rereading the clock, so that delays do not add up;
        // the time limit is measured on this mark.
        mark += BlockMs;
    } while (Clock::elapsed(t0, mark) <= limitMs && !tracking.success && !stopRequested_);
    access_.release();
    // After a stop or the time limit this is false, while result_ keeps the last value found, if
    // any.
    return tracking.success;
}

} // namespace harlo
