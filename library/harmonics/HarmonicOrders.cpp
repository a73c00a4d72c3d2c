#include "HarmonicOrders.h"

#include "AvxClones.h"
#include "LineMagnitudes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace harlo {
namespace {

// The window's samples as the transform's input: a sample widens exactly in
// any instruction set.
HARLO_AVX2_CLONES void widen(const int16_t* samples, double* input, std::size_t count)
{
    for (std::size_t k = 0; k < count; ++k)
        input[k] = samples[k];
}

} // namespace

void HarmonicOrders::plan(int32_t windowSamples, double cycles, const FftWisdom& wisdom)
{
    const bool sameWisdom = wisdom == wisdom_;
    wisdom_ = wisdom;
    samples_ = windowSamples;
    cycles_ = cycles;
    const auto size = static_cast<std::size_t>(std::max(windowSamples, 0));
    orders_ = reachedOrders();
    placeGroups();
    if (cycles == std::trunc(cycles)) {
        chirp_ = ChirpZTransform();
        if (!fft_.planned() || fft_.size() != size || !sameWisdom)
            fft_ = RealFft(size, wisdom);
        placeOrderLines();
        return;
    }
    fft_ = RealFft();
    chirp_ = ChirpZTransform();
    if (orders_ > 0)
        chirp_ = ChirpZTransform(size, cycles, cycles, orders_, groupLines_, wisdom);
}

bool HarmonicOrders::reaches(double line) const { return line > 0.0 && line < static_cast<double>(samples_ / 2); }

double HarmonicOrders::lineOf(int h) const
{
    const double line = (h + 1) * cycles_;
    return reaches(line) ? line : -1.0;
}

int HarmonicOrders::reachedOrders() const
{
    int orders = 0;
    while (orders < kHarmonicOrders && lineOf(orders) > 0.0)
        ++orders;
    return orders;
}

// A group reaches halfway to the orders on either side of it, as many
// lines away as the window has cycles; a fraction of a cycle, from a card's
// clock, moves no line from one group into the next.
void HarmonicOrders::placeGroups()
{
    const long cycles = orders_ > 0 ? std::lround(cycles_) : 0;
    groupLines_ = static_cast<int>(cycles / 2);
    sharesOutermost_ = cycles > 0 && cycles % 2 == 0;
    const auto room = static_cast<std::size_t>(orders_) * static_cast<std::size_t>(2 * groupLines_ + 1);
    lines_.assign(room, {});
    magnitudes_.assign(room, 0.0);
}

// The share of its square that a line `shift` lines from an order gives
// that order's group: half for the line midway to the next order, which
// the next group takes the other half of.
double HarmonicOrders::groupWeight(int shift) const
{
    return sharesOutermost_ && std::abs(shift) == groupLines_ ? 0.5 : 1.0;
}

void HarmonicOrders::placeOrderLines()
{
    orderLine_ = {};
    groupInReach_ = {};
    for (int h = 0; h < orders_; ++h) {
        const double centre = lineOf(h);
        orderLine_[h] = static_cast<int32_t>(centre);
        groupInReach_[h] = reaches(centre - groupLines_) && reaches(centre + groupLines_);
    }
}

void HarmonicOrders::transform(std::span<const int16_t> samples, bool grouping)
{
    if (chirp_.planned()) {
        chirp_.execute(samples, grouping ? groupLines_ : 0);
        return;
    }
    std::span<double> input = fft_.input();
    const std::size_t taken = std::min(samples.size(), input.size());
    widen(samples.data(), input.data(), taken);
    std::fill(input.begin() + static_cast<std::ptrdiff_t>(taken), input.end(), 0.0);
    spectrum_ = fft_.execute();
}

std::complex<double> HarmonicOrders::valueAt(int h, int shift) const
{
    if (chirp_.planned())
        return chirp_.at(shift)[static_cast<std::size_t>(h)];
    return spectrum_[static_cast<std::size_t>(orderLine_[h] + shift)];
}

// The lines `side` on either side of each order and its own, at
// (h x width + side + shift), and their magnitudes; a line beyond reach
// counts as 0.
void HarmonicOrders::measureLines(int side)
{
    const int width = 2 * side + 1;
    std::size_t count = 0;
    for (int h = 0; h < orders_; ++h) {
        // Every order reached has its own line in reach.
        if (!chirp_.planned() && (side == 0 || groupInReach_[h])) {
            // In a window of whole cycles an order's lines lie side by side.
            const auto first = static_cast<std::size_t>(orderLine_[h] - side);
            for (std::size_t k = 0; k < static_cast<std::size_t>(width); ++k)
                lines_[count++] = spectrum_[first + k];
            continue;
        }
        const double centre = lineOf(h);
        for (int shift = -side; shift <= side; ++shift)
            lines_[count++] = reaches(centre + shift) ? valueAt(h, shift) : std::complex<double>{};
    }
    line_magnitudes(std::span<const std::complex<double>>(lines_.data(), count), magnitudes_);
}

double HarmonicOrders::analyse(std::span<const int16_t> samples, bool grouping, order_amplitudes& out)
{
    out = order_amplitudes{};
    if (!planned())
        return 0.0;
    transform(samples, grouping);
    const int side = grouping ? groupLines_ : 0;
    measureLines(side);

    const auto n = static_cast<double>(samples_);
    const int width = 2 * side + 1;
    // A line beyond reach has a magnitude of 0 and adds 0.
    auto amplitudeAt = [&](int h, int shift) {
        return 2.0 * magnitudes_[static_cast<std::size_t>(h * width + side + shift)] / n;
    };
    // The lines of a group carry powers, not one amplitude: they add as
    // squares, a line midway shared with the next group at half its square,
    // so that no group exceeds the RMS of what it holds.
    auto squareAt = [&](int h, int shift) {
        const double amplitude = amplitudeAt(h, shift);
        return groupWeight(shift) * amplitude * amplitude;
    };
    for (int h = 0; h < orders_; ++h) {
        out.line[h] = lines_[static_cast<std::size_t>(h * width + side)];
        double amplitude = amplitudeAt(h, 0);
        if (grouping) {
            double squares = amplitude * amplitude;
            // The fundamental's group takes the lines below it and order
            // 50's the lines above it as every other group does: a
            // fluctuating fundamental puts its side lines on both sides.
            for (int d = 1; d <= groupLines_; ++d)
                squares += squareAt(h, -d) + squareAt(h, d);
            amplitude = std::sqrt(squares);
        }
        out.amplitude[h] = amplitude;
    }
    return out.amplitude[0] / std::numbers::sqrt2;
}

} // namespace harlo
