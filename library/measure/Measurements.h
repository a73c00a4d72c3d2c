#pragma once

// Small measurements of one window of 16-bit samples that the harmonics and
// the flicker analyses share. Samples are A/D points with their zero already
// removed; results are in points unless said otherwise.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace harlo {

// A running mean of magnitudes.
struct magnitude_mean {
    double sum = 0.0;
    float mean = 0.0f;
    // Wider than the 16 bits it once had: a session adds a value every mains
    // half-cycle, which would wrap a 16-bit count within minutes.
    int32_t count = 0;
};

void add_to_magnitude_mean(magnitude_mean& record, double x);

// Where the rising zero crossings of a window lie.
struct crossings_record {
    int32_t first_index = 0; // sample index of the first crossing
    int32_t count = 0;
    int32_t span = 0;         // index of the last crossing minus that of the first
    float per_sample = 0.0f;  // crossings per sample between the first and the last
    // The cycles between crossings that had a signal throughout, from which
    // the frequency comes: count - 1 unless the signal went for a while.
    int32_t signal_cycles = 0;
    // Whether the signal went for a while: the crossings do not follow each
    // other a period apart, or more than a period passes without one at
    // either end of the window.
    bool gap = false;
};

// The frequency in Hz of the waveform, from its rising zero crossings
// (found on a five-sample running sum and placed between samples); a window
// with fewer than two crossings counts as one period long. Where the
// crossings do not follow each other a period apart (the signal went for a
// while, or noise crossed zero), the period is the mean length of the
// cycles that had a signal throughout; without any such cycle, that of the
// span from the first crossing to the last.
float estimate_frequency(std::span<const int16_t> samples, float sampleRate, crossings_record* crossings = nullptr);

// A stretch of a window's samples: from `first` up to `end` (not included).
struct sample_span {
    int32_t first = 0;
    int32_t end = 0;
};

// The stretches of samples that the whole cycles with a signal cover, in
// order, joined where one cycle follows another (as signal_cycles_mean takes
// them): the samples that tell the supply's level. Nothing for a window
// without a gap, whose every sample tells it; no stretch for a window
// without a whole cycle that had a signal, or whose cycles the gap left
// none to tell from the rest.
std::optional<std::vector<sample_span>> signal_cycle_spans(std::span<const int16_t> samples);

// The mean of the samples over the whole cycles that had a signal, where
// the supply went for a while (some cycle had no signal, or more than a
// cycle passed before the first crossing or after the last): the DC part of
// a window with a gap, which the cycles cut short by the gap would shift.
// Nothing for a window without such a gap, or without a cycle that had a
// signal.
std::optional<float> signal_cycles_mean(std::span<const int16_t> samples);

// The largest |sample| and the first place it occurs; 0 and 0 for no samples.
struct largest_magnitude {
    int32_t magnitude = 0;
    int32_t index = 0;
};
largest_magnitude first_largest_magnitude(std::span<const int16_t> samples);

struct window_level {
    float rms = 0.0f;
    float mean = 0.0f; // the DC part
};

// Sums are exact integers for windows of fewer than 2^23 samples (a block of
// the session holds at most a million).
window_level window_rms(std::span<const int16_t> samples);

// The integer sums of a window of voltage and current, from which its RMS
// values and mean product come as window_rms and window_active_power give
// them, for a caller that sums them while it reads the window anyway.
struct window_sums {
    int64_t voltageSquares = 0;
    int64_t voltageSum = 0;
    int64_t currentSquares = 0;
    int64_t currentSum = 0;
    int64_t product = 0;

    void add(int32_t v, int32_t i)
    {
        voltageSquares += v * v;
        voltageSum += v;
        addCurrent(v, i);
    }
    void addCurrent(int32_t v, int32_t i)
    {
        currentSquares += i * i;
        currentSum += i;
        product += v * i;
    }
};

// The RMS value and mean of n samples from their sums.
window_level level_of_sums(int64_t squares, int64_t sum, std::size_t n);
// The mean product of n samples from its sum.
float mean_of_product(int64_t product, std::size_t n);

// Which products of voltage and current the active power of a window of n
// samples sums: those of the voltage samples `first` to `end` (not
// included), each with the current `first` samples before it, the sum
// divided by `divisor`. With `delayedCurrent` the current is taken two
// samples earlier over samples 2 to 8193, divided by 8194, as the
// single-phase acquisition of 10- and 12-cycle windows longer than 8000
// samples asks, never past the window; else every sample with its own,
// divided by n.
struct product_pairing {
    std::size_t first = 0;
    std::size_t end = 0;
    double divisor = 0.0;
};
product_pairing pairing_of(std::size_t n, bool delayedCurrent);

// The mean product of voltage and current (points squared), paired as
// pairing_of says.
float window_active_power(std::span<const int16_t> v, std::span<const int16_t> i, bool delayedCurrent = false);

} // namespace harlo
