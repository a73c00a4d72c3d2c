/*
 * Measures one channel at a time: acquire() starts the card, reads a buffer, stops the card and
 * draws the points, and the mean or RMS is then worked out from what is left in SampleBuffer.
 * Volts come from voltsPerPoint(), which on NI-DAQmx depends on the read having run first.
 */
#include "ChannelMeasurements.h"

#include <cmath>
#include <vector>

namespace harlo {
namespace {

constexpr double SixteenBitVoltsPerPoint = 10.0 / 65536.0;

int32_t rounded(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

} // namespace

double voltsPerPoint(const ServiceCard& card)
{
    return isDaqmxFamily(card.CardCode) ? card.DaqmxVoltsPerPoint : SixteenBitVoltsPerPoint;
}

void PlotBuffer(const CardAccess& access, ChartSink& chart, int mode, bool entireBuffer)
{
    const ServiceCard& card = access.card();
    int step = 1;
    int32_t computed = rounded(card.SamplesPerBuffer / 2.0 - 1) + 1;
    if (mode == 1) {
        step = entireBuffer ? 16 : 1;
        // A picked channel has a quarter of the points, so a quarter of the step spans the same
        // time.
        if (step == 16 && card.Card700Channel > 0)
            step = 4;
        // 32000 samples give 1000 points, the chart's full width; with fewer, the rest stay 0.
        computed = rounded(card.SamplesPerBuffer / 32.0 - 1) + 1;
    }
    std::vector<float> points(ChartSink::Points, 0.0f);
    const double volts = voltsPerPoint(card);
    for (int32_t i = 0; i < computed && i < int32_t(points.size()); ++i)
        points[i] = static_cast<float>(access.SampleBuffer[std::size_t(i) * step] * volts);
    chart.setSeries(points);
}

void ChannelMeasurements::acquire(int channel)
{
    ServiceCard& card = access_.card();
    // Must be set before start(), which then scans all four channels.
    if (card.CardCode == NiDaqIntervalCard)
        card.Card700Channel = static_cast<int16_t>(channel);
    access_.start(static_cast<int16_t>(channel - 1), card.SamplesPerBuffer);
    access_.read(card.SamplesPerBuffer);
    access_.stop();
    PlotBuffer(access_, chart_, 1, EntireBuffer);
}

int32_t ChannelMeasurements::pointsOfBuffer() const
{
    const ServiceCard& card = access_.card();
    // Relies on the order of the codes: from ExacqCard up, the start function sets the block
    // length itself.
    return card.CardCode >= ExacqCard ? card.BufferSamples : card.SamplesPerBuffer;
}

int16_t ChannelMeasurements::MeasureDcOffset(int channel)
{
    acquire(channel);
    const int32_t count = pointsOfBuffer();
    int64_t sum = 0;
    for (int32_t i = 0; i < count; ++i)
        sum += access_.SampleBuffer[i];
    return static_cast<int16_t>(std::nearbyint(double(sum) / count));
}

double ChannelMeasurements::MeasureRms(int channel)
{
    acquire(channel);
    const ServiceCard& card = access_.card();
    int32_t count = pointsOfBuffer();
    if (card.CardCode == NiDaqIntervalCard)
        count = rounded(card.SamplesPerBuffer / 4.0);
    const double volts = voltsPerPoint(card);
    double squares = 0.0;
    int crossings = 0;
    for (int32_t i = 0; i < count; ++i) {
        const double v = access_.SampleBuffer[i] * volts;
        squares += v * v;
        // The sequence -3, 0, 5 counts once, at the step from 0 to 5.
        if (i > 0 && access_.SampleBuffer[i - 1] <= 0 && access_.SampleBuffer[i] > 0)
            ++crossings;
    }
    if (crossings < 2)
        beeper_.beep();
    return std::sqrt(squares / count);
}

} // namespace harlo
