#pragma once

#include "CardAccess.h"
#include "ChannelMeasurements.h"
#include "Clock.h"
#include "EventPump.h"

#include <cstdint>
#include <optional>

namespace harlo {

// Where a seek shows its values: the base-frequency readout of the
// calibration program, the result labels of the tuning tool.
class SeekReadout {
public:
    virtual ~SeekReadout() = default;
    virtual void clear() = 0;
    virtual void show(int32_t baseFrequency, int iterations) = 0;
};

// The divisor of the base clock that gives about 32000 points a second, and
// the card's nominal base clock.
struct SeekClock {
    int16_t divisor;
    int32_t nominal;
    int32_t rate() const { return nominal / divisor; }
};
SeekClock seekClockOf(int32_t cardCode);

// Measures the card's true base clock against the 50 Hz of the source: the
// card samples channel 0 continuously at a nominal 32000 points a second,
// the seek looks at the first 2000 points of each one-second block, and the
// drift of one zero crossing from block to block counts the clock ticks of
// a second. It lets the window process events between blocks, so a stop
// request ends it after the current block; the card is stopped on every
// way out.
class BaseClockSeek {
public:
    static constexpr int32_t BlockPoints = 2000;

    // chart: where each block is drawn; null draws nothing.
    BaseClockSeek(CardAccess& access, SeekReadout& readout, ChartSink* chart = nullptr,
                  Clock& clock = Clock::instance(), EventPump& pump = EventPump::instance())
        : access_(access), readout_(readout), chart_(chart), clock_(clock), pump_(pump)
    {
    }

    // Clears the stop request, then seeks for at most `minutes`. True when
    // the tracked crossing ran out of the block; the value that counts is
    // result().
    bool SeekBaseFrequency(double minutes);
    bool FindBaseFrequency(double minutes);
    void requestStop() { stopRequested_ = true; }

    // The last value shown; nothing when the seek found no crossing pair.
    std::optional<int32_t> result() const { return result_; }
    int iterations() const { return iterations_; }

private:
    struct Tracking;
    void readBlock();
    void scanBlock(Tracking& tracking, const SeekClock& seek);

    CardAccess& access_;
    SeekReadout& readout_;
    ChartSink* chart_;
    Clock& clock_;
    EventPump& pump_;
    bool stopRequested_ = false;
    std::optional<int32_t> result_;
    int iterations_ = 0;
};

} // namespace harlo
