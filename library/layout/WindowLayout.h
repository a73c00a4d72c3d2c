#pragma once

#include <cstdint>
#include <string_view>

namespace harlo {

// How the samples of a card's analysis window lie on the mains. A card's
// clock seldom divides the mains period exactly: its window holds the whole
// samples of a fractional count per window, and those span their mains
// cycles within a sample rather than exactly. The acquisition, the setup's
// acceptance and the analysis library all judge a window by these rules, so
// that a set-up the acceptance lets through is one the analysis takes.
struct window_span {
    int32_t samples = 0;      // samples per channel that a window holds
    double cycles = 0.0;      // mains cycles they span: samples x f / rate
    int32_t wholeCycles = 0;  // the whole number of cycles nearest to that
    double sampleRate = 0.0;  // per channel, S/s
    double mainsFrequency = 0.0;
};

// The samples a window of `samplesPerWindow` (which may have a fraction)
// holds: its whole part. A value a rounding error short of a whole number
// counts as that number, so that the single-precision copy the analysis
// settings keep gives the same count as the acquisition's double.
int32_t wholeWindowSamples(double samplesPerWindow);

window_span spanOf(double samplesPerWindow, double sampleRate, double mainsFrequency);

// True when the window spans its whole cycles within one sample.
bool spansWholeCycles(const window_span& span);

enum class WindowFault {
    None,
    NoWindow,            // no samples, no rate or no mains frequency
    NotWholeCycles,      // the samples miss every whole number of cycles by more than a sample
    OrdersOutOfReach,    // the highest judged order lies at or above half the sample rate
    NotFlickerMains,     // flicker on a supply other than 50 or 60 Hz
    NotOneSecond,        // a flicker block that does not span one second
    TooFewPerHalfCycle,  // a flicker half-cycle of fewer than kMinSamplesPerHalfCycle samples
    BlockTooLong,        // a flicker block of more than kMaxFlickerBlockSamples samples
};

// The harmonic orders judged at a mains frequency: 50 on a 400 Hz supply,
// else 40.
int judgedHarmonicOrders(double mainsFrequency);

WindowFault harmonicsWindowFault(const window_span& span);

// A flicker block: one second of samples, cut into the mains half-cycles
// of that second.
inline constexpr int kMinSamplesPerHalfCycle = 10;
inline constexpr int kMaxFlickerBlockSamples = 12500;

struct flicker_block {
    int32_t samples = 0;            // per channel
    int32_t halfCycles = 0;         // mains half-cycles in the block
    double samplesPerHalfCycle = 0; // samples / halfCycles, with its fraction
};

flicker_block flickerBlockOf(const window_span& span);
WindowFault flickerBlockFault(const window_span& span);

// Why a window with this fault cannot be analysed, as a sentence for the
// operator (empty for None).
std::string_view describe(WindowFault fault);

} // namespace harlo
