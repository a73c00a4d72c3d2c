#pragma once

#include "ChannelSeparation.h"
#include "Measurements.h"

#include <cstdint>
#include <span>

namespace harlo {

// The waveform test of Class C equipment at or below 25 W: over every mains
// half-cycle of the session, where the current peaks (in degrees after the
// voltage zero crossing) and how much current flows at 60 and at 90 degrees.
// The limit evaluation forms its verdict from these values.
class ClassCWaveformTest {
public:
    // The half-cycle of the session's windows: `windowSamples` over the
    // `cycles` mains cycles they span (with their fraction).
    void start(int32_t windowSamples, double cycles);

    // Measures the half-cycles that begin and end within the block (n scans)
    // for one phase.
    void measure(std::span<const int16_t> data, int32_t n, int phase, const scan_settings& settings);

    magnitude_mean angle_mean;
    magnitude_mean i60_mean;
    magnitude_mean i90_mean;
    float largest_peak = 0.0f; // A
    int16_t max_angle = 0;     // degrees
    float ref_60 = 15.0f;      // A
    float ref_90 = 16.0f;      // A
    int16_t ref_negated = 0;
    int16_t peak_late = 0;
    int16_t low_at_60 = 0;
    int16_t low_at_90 = 0;

private:
    void measureHalfCycle(std::span<const int16_t> data, int32_t n, int32_t start, int32_t peakIndex, int position,
                          int16_t offset, float scale);

    int32_t halfCycle_ = 307; // samples
    int32_t at60_ = 102;      // samples after the start of a half-cycle
    int32_t at90_ = 154;
    int32_t channels_ = 0;
};

} // namespace harlo
