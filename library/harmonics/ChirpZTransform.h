#pragma once

#include "FftWisdom.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace harlo {

// The discrete Fourier transform of a real window of N samples at lines that
// need not be whole: X(p) = sum x[n] exp(-2 pi i p n / N) at the `count`
// lines p = first + k x step, and at those lines moved by a whole number of
// lines (up to `maxShift` either way), in the units of a whole-line
// transform. Bluestein's chirp-z form turns each set of lines into one
// convolution of the chirped window, done with FFTW's complex transforms;
// the window's forward transform serves every shift, so that a shift costs
// one inverse transform. The chirps are worked out and the transforms
// planned once, from the wisdom given or else by estimate (see FftWisdom);
// executing allocates nothing. Planning is not thread-safe; a
// session plans at its start.
class ChirpZTransform {
public:
    ChirpZTransform() = default;
    // Throws std::bad_alloc when the plans or their buffers cannot be made,
    // or when there is no window or no line to plan them for.
    ChirpZTransform(std::size_t size, double first, double step, int count, int maxShift,
                    const FftWisdom& wisdom = {});

    bool planned() const { return forward_ != nullptr; }
    std::size_t size() const { return size_; }
    int count() const { return count_; }

    // Transforms a window (fewer samples are padded with 0) at the lines
    // moved by up to `shifts` lines either way (at most the planned ones).
    void execute(std::span<const int16_t> samples, int shifts);

    // X at first + k x step + shift for k < count, from the last execute.
    std::span<const std::complex<double>> at(int shift) const;

private:
    struct FftwRelease {
        void operator()(std::complex<double>* buffer) const noexcept;
    };
    struct PlanRelease {
        void operator()(void* plan) const noexcept;
    };
    using Buffer = std::unique_ptr<std::complex<double>[], FftwRelease>;

    void planTransforms(const FftWisdom& wisdom);
    void transformKernel(double step, int shift);
    std::size_t kernelOffset(int shift) const;
    std::size_t valueOffset(int shift) const;

    std::size_t size_ = 0;   // N
    std::size_t length_ = 0; // of the convolution's transforms, at least N + count - 1
    int count_ = 0;
    int maxShift_ = 0;
    std::vector<std::complex<double>> inputChirp_;  // N values
    std::vector<std::complex<double>> kernels_;     // per shift: L values, the transformed chirp / L
    std::vector<std::complex<double>> outputChirps_; // per shift: count values
    std::vector<std::complex<double>> values_;      // per shift: count values
    Buffer work_;
    Buffer spectrum_;
    std::unique_ptr<void, PlanRelease> forward_;
    std::unique_ptr<void, PlanRelease> inverse_;
};

} // namespace harlo
