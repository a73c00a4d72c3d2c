#pragma once

#include "Beeper.h"
#include "CardAccess.h"

#include <cstdint>
#include <span>

namespace harlo {

// Where a buffer is drawn: the window's chart, which takes 1000 points.
class ChartSink {
public:
    static constexpr std::size_t Points = 1000;
    virtual ~ChartSink() = default;
    virtual void setSeries(std::span<const float> volts) = 0;
};

// The volts one point of the card stands for: the NI-DAQmx channel's own,
// else 10 V over the 16-bit range.
double voltsPerPoint(const ServiceCard& card);

// Draws SampleBuffer: mode 1 (a channel measurement) every `step`-th point of
// the buffer, step 16 over the entire buffer (4 on a DAQCard-700 pick) or 1;
// mode 0 (the seek's block) the points one by one.
void PlotBuffer(const CardAccess& access, ChartSink& chart, int mode, bool entireBuffer);

// The two measurements of one channel (1-based) that calibrate it: each
// starts the card on the channel, reads one buffer, stops the card and draws
// the buffer.
class ChannelMeasurements {
public:
    ChannelMeasurements(CardAccess& access, ChartSink& chart, Beeper& beeper)
        : access_(access), chart_(chart), beeper_(beeper)
    {
    }

    // The mean point, rounded with halves to even.
    int16_t MeasureDcOffset(int channel);
    // Volts at the A/D input, the offset included; fewer than two upward
    // zero crossings beep.
    double MeasureRms(int channel);

    // The window's "Entire buffer" check box.
    bool EntireBuffer = true;

private:
    void acquire(int channel);
    int32_t pointsOfBuffer() const;

    CardAccess& access_;
    ChartSink& chart_;
    Beeper& beeper_;
};

} // namespace harlo
