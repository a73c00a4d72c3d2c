#pragma once

#include "ChirpZTransform.h"
#include "RealFft.h"

#include <array>
#include <complex>
#include <cstdint>
#include <span>
#include <vector>

namespace harlo {

inline constexpr int kHarmonicOrders = 50;

// The spectrum of one window at the harmonic orders 1 to 50 (index h for
// order h + 1).
struct order_amplitudes {
    std::array<double, kHarmonicOrders> amplitude{}; // peak amplitude in points
    std::array<std::complex<double>, kHarmonicOrders> line{}; // the transform's line of the order
};

// Harmonic orders of a window of N samples over the C mains cycles it spans:
// the transform spans the whole window, so order h lies on line h x C. A
// card's clock seldom divides the mains period, and C then has a fraction:
// each order is still read at its own frequency, on its fractional line.
// A window of whole cycles reads the whole lines of one real FFT. Lines that
// reach N/2 are beyond the window's reach and read 0. The transform is
// planned by plan(), once per session, from the session's wisdom.
class HarmonicOrders {
public:
    // Throws std::bad_alloc when the transform cannot be planned.
    void plan(int32_t windowSamples, double cycles, const FftWisdom& wisdom = {});
    bool planned() const { return fft_.planned() || chirp_.planned(); }
    int32_t windowSamples() const { return samples_; }

    // The amplitudes of the orders of the window's first N samples (fewer
    // samples are padded with 0). With grouping, an order takes in, as a
    // root sum of squares, the lines nearer to it than to the orders beside
    // it (the fundamental's and order 50's on both sides too): the harmonic
    // groups of currents. The orders lie C lines apart, so a group takes
    // the lines less than C/2 from its order's own whole and, when C is
    // even, the line C/2 away, midway between two orders, at half its
    // square in each of the two groups: 4 whole and the 5th halved on
    // either side in 10 cycles of 50 Hz, 5 and the 6th in 12 cycles of
    // 60 Hz. An odd C has no midway line and each line falls whole into
    // one group. A window whose cycles have a fraction groups as its whole
    // count of cycles does. The lines of a group lie whole lines from its
    // order's own, where a harmonic of the mains adds nothing. The result
    // is the fundamental's RMS value in points. Each line keeps the
    // transform's unit: sum x[n] exp(-2 pi i l n / N).
    double analyse(std::span<const int16_t> samples, bool grouping, order_amplitudes& out);

    // The transform line of order h + 1, with its fraction, or -1 when the
    // window cannot reach it.
    double lineOf(int h) const;

private:
    bool reaches(double line) const;
    int reachedOrders() const;
    void placeGroups();
    double groupWeight(int shift) const;
    void placeOrderLines();
    void transform(std::span<const int16_t> samples, bool grouping);
    std::complex<double> valueAt(int h, int shift) const;
    void measureLines(int side);

    FftWisdom wisdom_;        // the transform was planned from
    RealFft fft_;             // windows of whole cycles
    ChirpZTransform chirp_;   // all others
    std::span<const std::complex<double>> spectrum_; // of the last window, from fft_
    int32_t samples_ = 0;
    double cycles_ = 0.0;
    int orders_ = 0; // reached by the window
    // The lines on either side of an order that its harmonic group takes
    // in, and whether the outermost of them is shared with the next group.
    int groupLines_ = 0;
    bool sharesOutermost_ = false;
    // In a window of whole cycles, the line of each order reached and
    // whether all the lines of its harmonic group lie in reach: placed once
    // per session rather than worked out for every window.
    std::array<int32_t, kHarmonicOrders> orderLine_{};
    std::array<bool, kHarmonicOrders> groupInReach_{};
    // The lines the orders' amplitudes are made of, order by order, and their
    // magnitudes: taken together rather than one by one, in room made when
    // the window is planned.
    std::vector<std::complex<double>> lines_;
    std::vector<double> magnitudes_;
};

} // namespace harlo
