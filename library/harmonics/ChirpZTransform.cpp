#include "ChirpZTransform.h"

#include <algorithm>
#include <cmath>
#include <fftw3.h>
#include <limits>
#include <new>
#include <numbers>

namespace harlo {
namespace {

// FFTW's complex type is two doubles, laid out as std::complex<double>.
static_assert(sizeof(fftw_complex) == sizeof(std::complex<double>));

// The smallest length of at least n that is a power of two times a small
// odd number whose factors are 3, 5 and 7 only: the lengths FFTW's
// estimated plans transform fastest.
std::size_t fastLength(std::size_t n)
{
    std::size_t best = std::numeric_limits<std::size_t>::max();
    for (std::size_t odd : {1, 3, 5, 7, 9, 15, 21, 25, 27, 35}) {
        std::size_t length = odd;
        while (length < n)
            length *= 2;
        best = std::min(best, length);
    }
    return best;
}

// exp(2 pi i turns). A chirp's argument grows with the square of the sample
// index to some ten thousand turns, of which only the fraction counts: it
// is worked out in long double and the whole turns are taken off before
// the angle is formed, so that the chirps hold their phase to far below a
// double's rounding of the window's lines.
std::complex<double> turn(long double turns)
{
    const auto fraction = static_cast<double>(turns - std::floor(turns));
    return std::polar(1.0, 2.0 * std::numbers::pi * fraction);
}

// The product of two finite complex values, without the checks for
// infinities of the general product, so that the loops over whole
// transforms vectorise.
std::complex<double> times(std::complex<double> a, std::complex<double> b)
{
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

fftw_complex* asFftw(std::complex<double>* values) { return reinterpret_cast<fftw_complex*>(values); }

} // namespace

void ChirpZTransform::FftwRelease::operator()(std::complex<double>* buffer) const noexcept { fftw_free(buffer); }

void ChirpZTransform::PlanRelease::operator()(void* plan) const noexcept
{
    fftw_destroy_plan(static_cast<fftw_plan>(plan));
}

ChirpZTransform::ChirpZTransform(std::size_t size, double first, double step, int count, int maxShift,
                                 const FftWisdom& wisdom)
    : size_(size), count_(count), maxShift_(maxShift)
{
    if (size == 0 || count < 1 || maxShift < 0 || !(step > 0.0))
        throw std::bad_alloc();
    length_ = fastLength(size + static_cast<std::size_t>(count) - 1);
    planTransforms(wisdom);
    // p n = first n + step (n^2 + k'^2 - (k' - n)^2) / 2 with k' = k + shift / step:
    // the window is chirped on the way in, convolved with the chirp of its
    // shift and chirped again on the way out.
    const auto n = static_cast<long double>(size_);
    inputChirp_.resize(size_);
    for (std::size_t j = 0; j < size_; ++j) {
        const auto x = static_cast<long double>(j);
        inputChirp_[j] = turn(-(first * x + step * x * x / 2.0L) / n);
    }
    const auto shifts = static_cast<std::size_t>(2 * maxShift + 1);
    kernels_.resize(shifts * length_);
    outputChirps_.resize(shifts * static_cast<std::size_t>(count_));
    values_.resize(outputChirps_.size());
    for (int shift = -maxShift; shift <= maxShift; ++shift) {
        transformKernel(step, shift);
        const long double moved = shift / static_cast<long double>(step);
        std::complex<double>* chirp = outputChirps_.data() + valueOffset(shift);
        for (int k = 0; k < count_; ++k)
            chirp[k] = turn(-step * (k + moved) * (k + moved) / (2.0L * n));
    }
}

void ChirpZTransform::planTransforms(const FftWisdom& wisdom)
{
    work_.reset(reinterpret_cast<std::complex<double>*>(fftw_alloc_complex(length_)));
    spectrum_.reset(reinterpret_cast<std::complex<double>*>(fftw_alloc_complex(length_)));
    if (!work_ || !spectrum_)
        throw std::bad_alloc();
    const int length = static_cast<int>(length_);
    forward_.reset(wisdom.plan([&](unsigned flags) {
        return fftw_plan_dft_1d(length, asFftw(work_.get()), asFftw(spectrum_.get()), FFTW_FORWARD, flags);
    }));
    inverse_.reset(wisdom.plan([&](unsigned flags) {
        return fftw_plan_dft_1d(length, asFftw(work_.get()), asFftw(work_.get()), FFTW_BACKWARD, flags);
    }));
    if (!forward_ || !inverse_)
        throw std::bad_alloc();
}

// The transform of the chirp exp(i pi step (m + shift / step)^2 / N) for
// m = -(N - 1) to count - 1, laid out circularly over the convolution's
// length, divided by that length so that the inverse transform needs no
// scaling.
void ChirpZTransform::transformKernel(double step, int shift)
{
    const auto n = static_cast<long double>(size_);
    const long double moved = shift / static_cast<long double>(step);
    auto chirpAt = [&](long double m) { return turn(step * (m + moved) * (m + moved) / (2.0L * n)); };
    std::complex<double>* work = work_.get();
    std::fill(work, work + length_, std::complex<double>{});
    for (int m = 0; m < count_; ++m)
        work[m] = chirpAt(m);
    for (std::size_t m = 1; m < size_; ++m)
        work[length_ - m] = chirpAt(-static_cast<long double>(m));
    fftw_execute(static_cast<fftw_plan>(forward_.get()));
    const double scale = 1.0 / static_cast<double>(length_);
    std::complex<double>* kernel = kernels_.data() + kernelOffset(shift);
    for (std::size_t j = 0; j < length_; ++j)
        kernel[j] = spectrum_[j] * scale;
}

std::size_t ChirpZTransform::kernelOffset(int shift) const
{
    return static_cast<std::size_t>(shift + maxShift_) * length_;
}

std::size_t ChirpZTransform::valueOffset(int shift) const
{
    return static_cast<std::size_t>(shift + maxShift_) * static_cast<std::size_t>(count_);
}

void ChirpZTransform::execute(std::span<const int16_t> samples, int shifts)
{
    if (!planned())
        return;
    std::complex<double>* work = work_.get();
    const std::size_t taken = std::min(samples.size(), size_);
    for (std::size_t j = 0; j < taken; ++j)
        work[j] = static_cast<double>(samples[j]) * inputChirp_[j];
    std::fill(work + taken, work + length_, std::complex<double>{});
    fftw_execute(static_cast<fftw_plan>(forward_.get()));

    const int reach = std::clamp(shifts, 0, maxShift_);
    for (int shift = -reach; shift <= reach; ++shift) {
        const std::complex<double>* kernel = kernels_.data() + kernelOffset(shift);
        for (std::size_t j = 0; j < length_; ++j)
            work[j] = times(spectrum_[j], kernel[j]);
        fftw_execute(static_cast<fftw_plan>(inverse_.get()));
        const std::complex<double>* chirp = outputChirps_.data() + valueOffset(shift);
        std::complex<double>* out = values_.data() + valueOffset(shift);
        for (int k = 0; k < count_; ++k)
            out[k] = times(work[k], chirp[k]);
    }
}

std::span<const std::complex<double>> ChirpZTransform::at(int shift) const
{
    if (!planned() || shift < -maxShift_ || shift > maxShift_)
        return {};
    return {values_.data() + valueOffset(shift), static_cast<std::size_t>(count_)};
}

} // namespace harlo
