/*
 * Turns a card's fractional samples-per-window count into a span of whole samples and mains
 * cycles, then decides whether the harmonics or the flicker analysis can take it. spanOf builds
 * the span, the two fault functions test it and stop at the first fault, and describe puts that
 * fault into words for the operator. A span without samples, rate or mains frequency keeps its
 * cycles at zero, and the checks turn it away before they divide by its fields.
 */
#include "WindowLayout.h"

#include <cmath>

namespace harlo {
namespace {

// Far below a sample, far above the rounding of a single-precision count of
// up to some ten thousand samples.
constexpr double kCountTolerance = 1e-3;

bool usable(const window_span& span)
{
    return span.samples > 0 && span.sampleRate > 0.0 && span.mainsFrequency > 0.0;
}

} // namespace

int32_t wholeWindowSamples(double samplesPerWindow)
{
    // The negated comparison also catches NaN, and the upper bound keeps the cast below within
    // int32_t.
    if (!(samplesPerWindow > 0.0) || samplesPerWindow > 1e9)
        return 0;
    // A count of 2047.9995 becomes 2048, while 2047.9 stays 2047.
    return static_cast<int32_t>(std::floor(samplesPerWindow + kCountTolerance));
}

window_span spanOf(double samplesPerWindow, double sampleRate, double mainsFrequency)
{
    window_span span;
    span.samples = wholeWindowSamples(samplesPerWindow);
    span.sampleRate = sampleRate;
    span.mainsFrequency = mainsFrequency;
    if (!usable(span))
        return span;
    span.cycles = span.samples * mainsFrequency / sampleRate;
    span.wholeCycles = static_cast<int32_t>(std::lround(span.cycles));
    return span;
}

bool spansWholeCycles(const window_span& span)
{
    // A window shorter than half a cycle rounds to 0 whole cycles; without this test a single
    // sample would pass, lying within one sample of 0.
    if (!usable(span) || span.wholeCycles < 1)
        return false;
    // At 10000 S/s and 60 Hz, 10 cycles take 1666.67 samples: a window of 1666 passes, one of 1665
    // does not.
    const double exact = span.wholeCycles * span.sampleRate / span.mainsFrequency;
    return std::fabs(span.samples - exact) <= 1.0;
}

int judgedHarmonicOrders(double mainsFrequency) { return mainsFrequency == 400.0 ? 50 : 40; }

// At 50 Hz the bound is 40 x 50 x 2 = 4000 S/s, and a rate of exactly that is refused; at 400 Hz
// it is 50 x 400 x 2 = 40000 S/s.
WindowFault harmonicsWindowFault(const window_span& span)
{
    if (!usable(span))
        return WindowFault::NoWindow;
    if (!spansWholeCycles(span))
        return WindowFault::NotWholeCycles;
    // The highest judged order must lie below half the sample rate.
    if (judgedHarmonicOrders(span.mainsFrequency) * span.mainsFrequency * 2.0 >= span.sampleRate)
        return WindowFault::OrdersOutOfReach;
    return WindowFault::None;
}

flicker_block flickerBlockOf(const window_span& span)
{
    flicker_block block;
    block.samples = span.samples;
    block.halfCycles = 2 * span.wholeCycles;
    // With no whole cycle the quotient stays 0 rather than dividing by zero.
    if (block.halfCycles > 0)
        block.samplesPerHalfCycle = static_cast<double>(block.samples) / block.halfCycles;
    return block;
}

WindowFault flickerBlockFault(const window_span& span)
{
    if (!usable(span))
        return WindowFault::NoWindow;
    if (span.mainsFrequency != 50.0 && span.mainsFrequency != 60.0)
        return WindowFault::NotFlickerMains;
    if (!spansWholeCycles(span))
        return WindowFault::NotWholeCycles;
    // The flicker statistics count blocks as seconds.
    if (span.wholeCycles != std::lround(span.mainsFrequency))
        return WindowFault::NotOneSecond;
    if (span.samples > kMaxFlickerBlockSamples)
        return WindowFault::BlockTooLong;
    // The one-second test has already fixed the half-cycles at 100 or 120, so this asks for at
    // least 1000 samples at 50 Hz and 1200 at 60 Hz.
    if (flickerBlockOf(span).samplesPerHalfCycle < kMinSamplesPerHalfCycle)
        return WindowFault::TooFewPerHalfCycle;
    return WindowFault::None;
}

std::string_view describe(WindowFault fault)
{
    switch (fault) {
    case WindowFault::None: return {};
    case WindowFault::NoWindow: return "the card gives no window of samples at this rate.";
    case WindowFault::NotWholeCycles:
        return "its window of samples does not span a whole number of mains cycles within one sample.";
    case WindowFault::OrdersOutOfReach:
        return "its sample rate is too low for the highest harmonic order that the limits judge.";
    case WindowFault::NotFlickerMains: return "flicker is measured on 50 Hz and 60 Hz supplies only.";
    case WindowFault::NotOneSecond: return "its flicker block does not span one second of mains cycles.";
    case WindowFault::TooFewPerHalfCycle:
        return "it takes fewer than 10 samples in a mains half-cycle, too few for the half-cycle values of flicker.";
    case WindowFault::BlockTooLong: return "its flicker block holds more samples than the flickermeter takes.";
    }
    return {};
}

} // namespace harlo
