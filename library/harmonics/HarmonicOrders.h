#pragma once

#include "RealFft.h"

#include <array>
#include <complex>
#include <cstdint>
#include <span>

namespace harlo {

inline constexpr int kHarmonicOrders = 50;

// The spectrum of one window at the harmonic orders 1 to 50 (index h for
// order h + 1).
struct order_amplitudes {
    std::array<double, kHarmonicOrders> amplitude{}; // peak amplitude in points
    std::array<std::complex<double>, kHarmonicOrders> line{}; // the transform's line of the order
};

// Harmonic orders of synchronously sampled windows: the transform spans the
// whole window of N samples over C mains cycles, so order h lies on line
// h x C. Orders whose line reaches N/2 are beyond the window's reach and read
// 0. The transform is planned by plan(), once per session.
class HarmonicOrders {
public:
    // Throws std::bad_alloc when the transform cannot be planned.
    void plan(int32_t windowSamples, int32_t cyclesPerWindow);
    bool planned() const { return fft_.planned(); }
    int32_t windowSamples() const { return static_cast<int32_t>(fft_.size()); }

    // The amplitudes of the orders of the window's first N samples (fewer
    // samples are padded with 0). With grouping, an order takes in half of
    // each of the five lines on either side (none below the fundamental,
    // none above order 50): the harmonic groups of currents. The result is
    // the fundamental's RMS value in points.
    double analyse(std::span<const int16_t> samples, bool grouping, order_amplitudes& out);

    // The transform line of order h + 1, or -1 when the window cannot reach it.
    int32_t lineOf(int h) const;

private:
    RealFft fft_;
    int32_t cycles_ = 0;
};

} // namespace harlo
